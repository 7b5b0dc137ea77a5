#include "writefailures.h"

#include <array>
#include <cerrno>

namespace {

// Each kind of trouble: what to do about it, and which errors of each
// platform are that kind. The advice is what to do, then (where the owner
// writes again) ", then " and how they do that on their front end; a
// read-only file's says how to make it writable on the owner's system. A
// list ends at its first zero or empty entry.
struct KindRow
{
    FailureKind kind;
    const char *todo;
    const char *todoOnCommandLine; // nullptr: as todo
    bool writeAgain;               // ", then press ... again" follows
    std::array<int, 3> posixErrors;
    std::array<unsigned long, 4> windowsErrors;
    std::array<std::string_view, 2> browserErrors;
};

// ERROR_HANDLE_DISK_FULL 39, ERROR_DISK_FULL 112; ERROR_WRITE_PROTECT 19;
// ERROR_DIRECTORY_NOT_SUPPORTED 336; ERROR_SHARING_VIOLATION 32,
// ERROR_LOCK_VIOLATION 33, and StillHeld (heldfile.h), the wait for a hold
// over; ERROR_PATH_NOT_FOUND 3, ERROR_NOT_READY 21, ERROR_DEV_NOT_EXIST 55,
// ERROR_FILE_INVALID 1006, the card pulled while its files were open.
constexpr std::array<KindRow, 8> Kinds = {{
    {FailureKind::CardFull,
     "The card is full: delete a video or other files on it",
     nullptr,
     true,
     {ENOSPC},
     {39, 112},
     {"QuotaExceededError"}},
    {FailureKind::CardLocked,
     "The card is locked: slide the lock switch on its side towards the contacts",
     nullptr,
     true,
     {EROFS},
     {19},
     {"NoModificationAllowedError", "InvalidModificationError"}},
    {FailureKind::ReadOnlyFile, "The file is read-only: ", nullptr, true, {}, {}, {}},
    {FailureKind::NotAFile,
     "A folder or a link has the file's name: move or rename it",
     nullptr,
     true,
     {EISDIR},
     {336},
     {"TypeMismatchError"}},
    {FailureKind::NotKept,
     "Copy your videos off this card and do not use it in the camera again: test its real size with a "
     "card-testing program",
     nullptr,
     false,
     {},
     {},
     {}},
    {FailureKind::HeldOpen, "Close the program that has the file open", nullptr, true, {}, {32, 33, 0x20000002}, {}},
    {FailureKind::CardMissing,
     "Put the card back in and open it in the utility again",
     "Put the card back in",
     true,
     {ENODEV, ENXIO, ENOENT},
     {3, 21, 55, 1006},
     {"NotFoundError", "InvalidStateError"}},
    {FailureKind::NotAllowed,
     "Let the browser save changes to the card when it asks",
     nullptr,
     true,
     {},
     {},
     {"NotAllowedError", "SecurityError"}},
}};

// How a read-only file is made writable, by system (in OwnersSystem's
// order): where the desktop shows it (FAT's read-only attribute is
// Windows' Read-only, the Finder's Locked), and the command for it.
constexpr std::array<std::string_view, 3> MakeWritableSteps = {{
    "right-click it, choose Properties and untick Read-only",
    "select it in the Finder, choose File > Get Info, untick Locked and give yourself Read & Write",
    "in the file manager, give yourself Read and Write under Properties > Permissions, or run chmod u+w on it",
}};

FrontEnd Words = FrontEnd::Window;

// Windows' own words for the codes the program names, which not every
// system has (Wine lacks some, and words others its own way): the utility's
// texts are English, so these are too.
struct WindowsWords
{
    unsigned long error;
    std::string_view words;
};
constexpr std::array<WindowsWords, 21> WindowsTexts = {{
    {2, "The system cannot find the file specified"},
    {3, "The system cannot find the path specified"},
    {5, "Access is denied"},
    {19, "The media is write protected"},
    {21, "The device is not ready"},
    {23, "Data error (cyclic redundancy check)"},
    {29, "The system cannot write to the specified device"},
    {31, "A device attached to the system is not functioning"},
    {32, "The process cannot access the file because it is being used by another process"},
    {33, "The process cannot access the file because another process has locked a portion of the file"},
    {38, "Reached the end of the file"},
    {39, "The disk is full"},
    {55, "The specified network resource or device is no longer available"},
    {80, "The file exists"},
    {112, "There is not enough space on the disk"},
    {123, "The filename, directory name, or volume label syntax is incorrect"},
    {303, "The file cannot be opened because it is in the process of being deleted"},
    {336, "An operation is not supported on a directory"},
    {1006, "The volume for a file has been externally altered so that the opened file is no longer valid"},
    {1112, "No media in drive"},
    {1113, "No mapping for the Unicode character exists in the target multi-byte code page"},
}};

// The page's words for what the browser reports (Chromium's file system
// backend: a full card is a quota error, a card it may not write a
// modification error, a permission refused or withdrawn NotAllowedError, a
// folder gone NotFoundError, a handle whose card went InvalidStateError).
struct BrowserWords
{
    std::string_view name;
    std::string_view words;
};
constexpr std::array<BrowserWords, 9> BrowserTexts = {{
    {"QuotaExceededError", "the card is full"},
    {"NoModificationAllowedError", "the card is locked or cannot be written"},
    {"InvalidModificationError", "the card is locked or cannot be written"},
    {"NotAllowedError", "the browser was not allowed to write to the card"},
    {"SecurityError", "the browser was not allowed to write to the card"},
    {"NotFoundError", "the card or its folder was removed"},
    {"InvalidStateError", "the card was removed or changed while the page was using it"},
    {"TypeMismatchError", "a folder has that name"},
    {"NotReadableError", "the card could not be read"},
}};

template <typename Key, std::size_t Size> bool Lists(const std::array<Key, Size> &list, const Key &key)
{
    for (const Key &entry : list) {
        if (entry == Key{})
            return false;
        if (entry == key)
            return true;
    }
    return false;
}

} // namespace

FailureKind KindOfPosixError(int error)
{
    for (const KindRow &row : Kinds)
        if (error != 0 && Lists(row.posixErrors, error))
            return row.kind;
    return FailureKind::Other;
}

FailureKind KindOfWindowsError(unsigned long error)
{
    for (const KindRow &row : Kinds)
        if (error != 0 && Lists(row.windowsErrors, error))
            return row.kind;
    return FailureKind::Other;
}

std::string_view WindowsWordsFor(unsigned long error)
{
    for (const WindowsWords &text : WindowsTexts)
        if (text.error == error)
            return text.words;
    return {};
}

FailureKind KindOfBrowserError(std::string_view name)
{
    for (const KindRow &row : Kinds)
        if (!name.empty() && Lists(row.browserErrors, name))
            return row.kind;
    return FailureKind::Other;
}

std::string_view BrowserWordsFor(std::string_view name)
{
    for (const BrowserWords &text : BrowserTexts)
        if (text.name == name)
            return text.words;
    return {};
}

std::string AdviceFor(FailureKind kind, FrontEnd frontEnd, OwnersSystem system)
{
    for (const KindRow &row : Kinds) {
        if (row.kind != kind)
            continue;
        std::string advice =
            frontEnd == FrontEnd::CommandLine && row.todoOnCommandLine != nullptr ? row.todoOnCommandLine : row.todo;
        if (kind == FailureKind::ReadOnlyFile)
            advice += MakeWritableSteps.at(static_cast<std::size_t>(system));
        if (row.writeAgain)
            advice += frontEnd == FrontEnd::CommandLine ? ", then run the command again"
                                                        : ", then press Create configuration file again";
        return advice + '.';
    }
    return {};
}

void UseWordsOf(FrontEnd frontEnd)
{
    Words = frontEnd;
}

FrontEnd WordsInUse()
{
    return Words;
}
