#pragma once

// The notice the window gives once both files are written: where they are,
// in the words the owner knows the card by (its name, its drive). The
// platform gives the facts (placeof.cpp in posix/ and windows/); the words
// are made here, the same on every system.

#include "translation.h"

#include <string>
#include <string_view>

// Where a folder is, as the system knows it.
struct WrittenPlace
{
    std::string folder;     // absolute, in the system's own form: "E:\Settings", "/media/me/CAMERA"
    std::string root;       // the root of its volume: "E:\" on Windows, the mount folder on POSIX
    std::string label;      // the volume's name; "" without one
    bool removable = false; // on a drive that can be taken out: a card's reader, a USB stick
};

// The notice's title: the product's name, as its desktop entry has it;
// shown through Tr().
// TRANSLATORS: the notice's title after the files are written: the menu entry's name (as the desktop entry's Name).
inline constexpr std::string_view WrittenNoticeTitle = N_("Vantrel Setup");

// The notice's text: that both files are written and where, and, on a
// removable drive, that the card can come out.
[[nodiscard]] std::string WrittenNoticeText(const WrittenPlace &place);

// The place of folder, an absolute path, from the system. Whatever cannot be
// learnt is left empty (or false), never an error.
[[nodiscard]] WrittenPlace PlaceOf(const std::string &folder);
// The place of the working folder, where the window writes.
[[nodiscard]] WrittenPlace PlaceOfWorkingFolder();
