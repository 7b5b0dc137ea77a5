#pragma once

#include <string>

// The program writes its files into the working folder. Started from a
// download folder rather than on the camera's card, it first asks for the
// card's folder; these are the pieces of that question.

// Whether folder holds what the camera leaves on its card: usercfg.txt or
// Save Config.txt as files, or a DCIM folder. folder is "" for the working
// folder or ends in "\".
[[nodiscard]] bool LooksLikeCard(const std::wstring &folder);

// Whether the program was started on the card: the working folder is on a
// removable drive or already holds the camera's files. A few system calls,
// made on every start.
[[nodiscard]] bool StartedOnCard();

// The root of the one removable drive that looks like a card ("E:\"), or ""
// with none or several. Drives without a medium are passed over without the
// system's "insert a disk" box.
[[nodiscard]] std::wstring FindCardDrive();

// Before the window is built: unless the program was started on the card,
// asks for the card's folder until one is chosen that can be entered, and
// makes it the working folder. False when the user cancelled.
[[nodiscard]] bool EnterCardFolder();
