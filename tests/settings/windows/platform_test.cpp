// The cases that Windows has in its own way: links that need a privilege
// to make, files that another program holds open, the computer's time zone.

#include "filestore.h"
#include "heldopen.h"
#include "savedselections.h"
#include "systemerror.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WriteWholeFileTest = InTemporaryFolder;
using SavedSelectionsFile = InTemporaryFolder;

bool IsReparsePoint(const wchar_t *name)
{
    const DWORD attributes = ::GetFileAttributesW(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A symbolic link of either name, to a file or to a folder, is neither
// followed nor replaced: nothing outside the folder is ever written. Links
// take a privilege or developer mode to make, and Wine makes none; without
// them the case cannot be set up.
TEST_F(WriteWholeFileTest, SymbolicLinksAreLeftAsTheyAre)
{
    const TemporaryFolder home;
    const std::filesystem::path target = home.Path() / "notes.txt";
    WriteRaw(target.string().c_str(), "the user's own file");
    const DWORD unprivileged = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (!::CreateSymbolicLinkW(L"usercfg.txt", target.c_str(), unprivileged) || !IsReparsePoint(L"usercfg.txt") ||
        !::CreateSymbolicLinkW(L"Save Config.txt", home.Path().c_str(), unprivileged | SYMBOLIC_LINK_FLAG_DIRECTORY) ||
        !IsReparsePoint(L"Save Config.txt"))
        GTEST_SKIP() << "this system made no symbolic link";

    // The link to a folder is refused as a link, not as a folder.
    EXPECT_EQ(FailureOfWritingBoth(Here()),
              "Cannot write usercfg.txt: Access is denied.\n"
              "Cannot write Save Config.txt: Access is denied.\n"
              "Neither file was changed: the camera keeps its old settings.\n"
              "A folder or a link has the file's name: move or rename it, then press Create configuration file again.");
    EXPECT_EQ(ReadAll(target.string().c_str()), "the user's own file");
    EXPECT_TRUE(IsReparsePoint(L"usercfg.txt"));
    EXPECT_TRUE(IsReparsePoint(L"Save Config.txt"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"}));
    EXPECT_EQ(EntriesOf(home.Path()), std::vector<std::string>{"notes.txt"});
}

// Every reason the program names is in Windows' own words, whatever words
// the system at hand has (Wine has other words for some, none for others);
// a code without words anywhere is still told in words.
TEST(SystemErrorText, IsWindowsOwnWordsNeverABareNumber)
{
    EXPECT_EQ(SystemErrorText(ERROR_ACCESS_DENIED), "Access is denied");
    EXPECT_EQ(SystemErrorText(ERROR_DISK_FULL), "There is not enough space on the disk");
    EXPECT_EQ(SystemErrorText(ERROR_WRITE_PROTECT), "The media is write protected");
    EXPECT_EQ(SystemErrorText(336), "An operation is not supported on a directory");
    EXPECT_EQ(SystemErrorText(ERROR_NOT_READY), "The device is not ready");
    EXPECT_EQ(SystemErrorText(0x2000ABCD), "Windows gave no words for this failure (code 536914893)");
}

// Held open by another program that lets others read and write it, the
// saved selections are read as on any other system. (Held open without any
// sharing, they cannot be read: the shared unreadable-file case.)
TEST_F(SavedSelectionsFile, FileHeldOpenBySharingHolderIsRead)
{
    WriteRaw("Save Config.txt", "VideoSize=3");
    const HeldOpen editor(L"Save Config.txt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(editor.IsOpen());
    const auto lines = ReadSavedSelectionsFile(Here());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->Get(0), "VideoSize=3");
}

// The system clock gives the local wall-clock time, not UTC. The zone is
// the computer's (make windows-test runs Wine in India's, UTC+5:30); in UTC
// itself the two cannot be told apart.
TEST(Clock, SystemClockIsLocalTime)
{
    TIME_ZONE_INFORMATION zone = {};
    const DWORD mode = ::GetTimeZoneInformation(&zone);
    if (zone.Bias + (mode == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias) == 0)
        GTEST_SKIP() << "the computer's clock runs in UTC";
    const auto local = [](const SYSTEMTIME &utc) {
        SYSTEMTIME t = {};
        EXPECT_TRUE(::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &t));
        return LocalDateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    };
    SYSTEMTIME before = {};
    SYSTEMTIME after = {};
    ::GetSystemTime(&before);
    const LocalDateTime now = Clock::Now();
    ::GetSystemTime(&after);
    EXPECT_TRUE(now == local(before) || now == local(after)) << FormatCameraDateTime(now);
}

} // namespace
