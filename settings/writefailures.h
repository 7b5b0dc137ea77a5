#pragma once

#include <string>
#include <string_view>

// What the utility can tell a camera owner about a file it could not write:
// the kind of trouble, from the errors the file layers meet, and one
// sentence of what to do about it. The platforms' errors (POSIX errno,
// Windows error codes, the browser's DOMException names) are sorted into
// kinds by one table, writefailures.cpp.

// The kinds of trouble the utility has advice for; Other has none.
enum class FailureKind {
    Other,
    CardFull,     // no room left on the card
    CardLocked,   // the card's lock switch, or a file system mounted read-only
    ReadOnlyFile, // the file itself is read-only
    NotAFile,     // a folder or a link has the file's name
    NotKept,      // the card did not keep what was written
    HeldOpen,     // another program holds the file (Windows)
    CardMissing,  // the card, or its folder, is gone
    NotAllowed,   // the browser was not allowed to write (the page)
};

// What a failed write left of the file.
enum class FileLeft {
    AsItWas, // the old file, or none, byte for byte
    New,     // the new file in place, its last flush failed
    Damaged, // neither the new content nor the old read back
};

// The kind of a POSIX errno; Other for one without advice (EIO, EACCES: a
// refused file is sorted by the layer that refused it).
[[nodiscard]] FailureKind KindOfPosixError(int error);

// The kind of a Windows error code, and Windows' own words (in English,
// without the closing period) for it; empty for a code the program does
// not name.
[[nodiscard]] FailureKind KindOfWindowsError(unsigned long error);
[[nodiscard]] std::string_view WindowsWordsFor(unsigned long error);

// The kind of an error the browser reports by its DOMException name, and
// the page's words for it, as the owner of a Mac or a Chromebook would say
// it; empty words for a name the page does not know.
[[nodiscard]] FailureKind KindOfBrowserError(std::string_view name);
[[nodiscard]] std::string_view BrowserWordsFor(std::string_view name);

// Who reads the advice: the owner of a window, whose button writes again,
// or of the command line, who runs the command again.
enum class FrontEnd {
    Window,
    CommandLine,
};

// The owner's system, whose own steps the advice names (a read-only file is
// made writable differently on each). The page is used on Macs and
// Chromebooks: macOS's.
enum class OwnersSystem {
    Windows,
    MacOS,
    Linux,
};
#if defined(_WIN32)
inline constexpr OwnersSystem ThisSystem = OwnersSystem::Windows;
#elif defined(__APPLE__) || defined(__EMSCRIPTEN__)
inline constexpr OwnersSystem ThisSystem = OwnersSystem::MacOS;
#else
inline constexpr OwnersSystem ThisSystem = OwnersSystem::Linux;
#endif

// One sentence of what to do about a failure of that kind, in the words of
// that front end and system; empty for Other.
[[nodiscard]] std::string AdviceFor(FailureKind kind, FrontEnd frontEnd, OwnersSystem system = ThisSystem);

// The front end whose words the composed texts use (ComposeWriteFailures):
// the window's, unless the front end says otherwise once at start.
void UseWordsOf(FrontEnd frontEnd);
[[nodiscard]] FrontEnd WordsInUse();
