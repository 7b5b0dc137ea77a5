#include "writefailures.h"

#include "translation.h"

#include <array>
#include <cerrno>

namespace {

// Each kind of trouble: what to do about it, and which errors of each
// platform are that kind. The advice is what to do, then (where the owner
// writes again) ", then " and how they do that on their front end; a
// read-only file's says how to make it writable on the owner's system. A
// list ends at its first zero or empty entry. The texts are the catalogue's
// (translation.h), translated where the advice is made.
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
     // TRANSLATORS: what to do, the first part of advice that goes on ", then press ... again" (or "run the command
     // again").
     N_("The card is full: delete a video or other files on it"),
     nullptr,
     true,
     {ENOSPC},
     {39, 112},
     {"QuotaExceededError"}},
    {FailureKind::CardLocked,
     // TRANSLATORS: an SD card's write-protect switch; ", then press ... again" follows.
     N_("The card is locked: slide the lock switch on its side towards the contacts"),
     nullptr,
     true,
     {EROFS},
     {19},
     {"NoModificationAllowedError", "InvalidModificationError"}},
    // TRANSLATORS: {steps} is how to make the file writable on the owner's system (the next messages); ", then press
    // ... again" follows.
    {FailureKind::ReadOnlyFile, N_("The file is read-only: {steps}"), nullptr, true, {}, {}, {}},
    {FailureKind::NotAFile,
     // TRANSLATORS: ", then press ... again" follows.
     N_("A folder or a link has the file's name: move or rename it"),
     nullptr,
     true,
     {EISDIR},
     {336},
     {"TypeMismatchError"}},
    {FailureKind::NotKept,
     // TRANSLATORS: a card that loses what is written to it (failing, or fake: smaller than it says).
     N_("Copy your videos off this card and do not use it in the camera again: test its real size with a "
        "card-testing program."),
     nullptr,
     false,
     {},
     {},
     {}},
    // TRANSLATORS: ", then press ... again" follows.
    {FailureKind::HeldOpen,
     N_("Close the program that has the file open"),
     nullptr,
     true,
     {},
     {32, 33, 0x20000002},
     {}},
    {FailureKind::CardMissing,
     // TRANSLATORS: the card was pulled out; ", then press ... again" follows.
     N_("Put the card back in and open it in the utility again"),
     // TRANSLATORS: the same on the command line; ", then run the command again" follows.
     N_("Put the card back in"),
     true,
     {ENODEV, ENXIO, ENOENT},
     {3, 21, 55, 1006},
     {"NotFoundError", "InvalidStateError"}},
    {FailureKind::NotAllowed,
     // TRANSLATORS: the web page's advice; ", then press ... again" follows.
     N_("Let the browser save changes to the card when it asks"),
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
    // TRANSLATORS: Windows: Properties and Read-only as Windows names them in your language.
    N_("right-click it, choose Properties and untick Read-only"),
    // TRANSLATORS: macOS: File > Get Info, Locked and Read & Write as the Finder names them in your language.
    N_("select it in the Finder, choose File > Get Info, untick Locked and give yourself Read & Write"),
    // TRANSLATORS: Linux: "chmod u+w" is a command: keep it as it is.
    N_("in the file manager, give yourself Read and Write under Properties > Permissions, or run chmod u+w on it"),
}};

FrontEnd Words = FrontEnd::Window;

// Windows' own words for the codes the program names, which not every
// system has (Wine lacks some, and words others its own way): the
// catalogue's, in the language of the program's other texts.
struct WindowsWords
{
    unsigned long error;
    std::string_view words;
};
constexpr std::array<WindowsWords, 21> WindowsTexts = {{
    // TRANSLATORS: this and the next are Windows' own words for an error: as Windows says them in your language,
    // without the closing full stop.
    {2, N_("The system cannot find the file specified")},
    {3, N_("The system cannot find the path specified")},
    {5, N_("Access is denied")},
    {19, N_("The media is write protected")},
    {21, N_("The device is not ready")},
    {23, N_("Data error (cyclic redundancy check)")},
    {29, N_("The system cannot write to the specified device")},
    {31, N_("A device attached to the system is not functioning")},
    {32, N_("The process cannot access the file because it is being used by another process")},
    {33, N_("The process cannot access the file because another process has locked a portion of the file")},
    {38, N_("Reached the end of the file")},
    {39, N_("The disk is full")},
    {55, N_("The specified network resource or device is no longer available")},
    {80, N_("The file exists")},
    {112, N_("There is not enough space on the disk")},
    {123, N_("The filename, directory name, or volume label syntax is incorrect")},
    {303, N_("The file cannot be opened because it is in the process of being deleted")},
    {336, N_("An operation is not supported on a directory")},
    {1006, N_("The volume for a file has been externally altered so that the opened file is no longer valid")},
    {1112, N_("No media in drive")},
    {1113, N_("No mapping for the Unicode character exists in the target multi-byte code page")},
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
    // TRANSLATORS: this and the next are why the web page could not write a file, after "Cannot write usercfg.txt: ".
    {"QuotaExceededError", N_("the card is full")},
    {"NoModificationAllowedError", N_("the card is locked or cannot be written")},
    {"InvalidModificationError", N_("the card is locked or cannot be written")},
    {"NotAllowedError", N_("the browser was not allowed to write to the card")},
    {"SecurityError", N_("the browser was not allowed to write to the card")},
    {"NotFoundError", N_("the card or its folder was removed")},
    {"InvalidStateError", N_("the card was removed or changed while the page was using it")},
    {"TypeMismatchError", N_("a folder has that name")},
    {"NotReadableError", N_("the card could not be read")},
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
            return Tr(text.words);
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
            return Tr(text.words);
    return {};
}

std::string AdviceFor(FailureKind kind, FrontEnd frontEnd, OwnersSystem system)
{
    for (const KindRow &row : Kinds) {
        if (row.kind != kind)
            continue;
        const bool commandLine = frontEnd == FrontEnd::CommandLine;
        std::string todo =
            Format(Tr(commandLine && row.todoOnCommandLine != nullptr ? row.todoOnCommandLine : row.todo),
                   {{"steps", Tr(MakeWritableSteps.at(static_cast<std::size_t>(system)))}});
        if (!row.writeAgain)
            return todo;
        if (commandLine)
            // TRANSLATORS: {todo} is what to do (the messages before), for the command line's owner.
            return Format(Tr("{todo}, then run the command again."), {{"todo", todo}});
        // TRANSLATORS: {todo} is what to do (the messages before); {button} is the window's button "Create
        // configuration file" as translated.
        return Format(Tr("{todo}, then press {button} again."),
                      {{"todo", todo}, {"button", Tr("Create configuration file")}});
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
