#pragma once

#include <string>

// The program writes its files into the working folder. Started from a
// download folder rather than on the camera's card, it first asks for the
// card's folder; these are the pieces of that question.

// Whether the working folder looks like the card (LooksLikeCard): the
// program was started on it. A few system calls, made on every start.
[[nodiscard]] bool StartedOnCard();

// Asks whether folder, which does not look like a card, is to be taken all
// the same, in the page's words: "Use this folder anyway" (true) or "Choose
// another folder", the default (false). Throws an Exception when the
// question cannot be shown.
[[nodiscard]] bool UseAnyway(const std::wstring &folder);

// The root of the one removable drive that looks like a card ("E:\"), or ""
// with none or several. Drives without a medium are passed over without the
// system's "insert a disk" box.
[[nodiscard]] std::wstring FindCardDrive();

// Before the window is built: unless the program was started on the card,
// asks for the card's folder until one is chosen that can be entered and
// looks like a card or is taken anyway (UseAnyway), and makes it the
// working folder. False when the user cancelled.
[[nodiscard]] bool EnterCardFolder();
