// The cases that only POSIX systems have: symbolic links made by anyone,
// permissions that bind an unprivileged user, the TZ variable.

#include "fileservices.h"
#include "filestore.h"
#include "savedselections.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using WriteWholeFileTest = InTemporaryFolder;

// A symbolic link of either name is neither followed nor replaced: nothing
// outside the folder is ever written.
TEST_F(WriteWholeFileTest, WhoeverRunsSymbolicLinksAreLeftAsTheyAre)
{
    const TemporaryFolder home;
    const std::string target = (home.Path() / "notes.txt").string();
    WriteRaw(target.c_str(), "the user's own file");
    ASSERT_EQ(::symlink(target.c_str(), "usercfg.txt"), 0);
    ASSERT_EQ(::symlink(target.c_str(), "Save Config.txt"), 0);
    EXPECT_EQ(FailureOfWritingBoth(Here()),
              "Cannot write usercfg.txt: Permission denied.\n"
              "Cannot write Save Config.txt: Permission denied.\n"
              "Neither file was changed: the camera keeps its old settings.\n"
              "A folder or a link has the file's name: move or rename it, then press Create configuration file again.");
    EXPECT_EQ(ReadAll(target.c_str()), "the user's own file");
    for (const char *link : {"usercfg.txt", "Save Config.txt"})
        EXPECT_EQ(std::filesystem::read_symlink(link).string(), target) << link;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"}));
}

// Nor where a file of the new size would be overwritten in place: the
// link's target, of that size, keeps its bytes.
TEST_F(WriteWholeFileTest, WhoeverRunsALinkToAFileOfTheNewSizeIsNotWrittenThroughOnExfat)
{
    const TemporaryFolder home;
    const std::string target = (home.Path() / "notes.txt").string();
    WriteRaw(target.c_str(), "the user's own file");
    ASSERT_EQ(::symlink(target.c_str(), "usercfg.txt"), 0);
    InPlaceVolumes::SetEverywhere(true);
    const auto failure = WriteWholeFile(Here(), "usercfg.txt", "nineteen new bytes!");
    InPlaceVolumes::SetEverywhere(false);
    EXPECT_EQ(failure ? failure->reason : "", "Permission denied");
    EXPECT_EQ(ReadAll(target.c_str()), "the user's own file");
    EXPECT_EQ(std::filesystem::read_symlink("usercfg.txt").string(), target);
}

using SavedSelectionsFile = InTemporaryFolder;

// Only writing refuses a link: the saved choices are read through one, as
// any file the user points the name at.
TEST_F(SavedSelectionsFile, IsReadThroughASymbolicLink)
{
    const TemporaryFolder home;
    const std::string target = (home.Path() / "choices.txt").string();
    WriteRaw(target.c_str(), "VideoSize=3\r\nColor=2");
    ASSERT_EQ(::symlink(target.c_str(), "Save Config.txt"), 0);
    const auto lines = ReadSavedSelectionsFile(Here());
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->Count(), 2U);
    EXPECT_EQ(lines->Get(0), "VideoSize=3");
    EXPECT_EQ(lines->Get(1), "Color=2");
}

TEST_F(WriteWholeFileTest, UnprivilegedReadOnlyFolderGetsNoFile)
{
    ASSERT_NE(::geteuid(), 0U) << "run as an unprivileged user";
    WriteRaw("Save Config.txt", "old");
    ASSERT_EQ(::chmod(Path().c_str(), 0555), 0);
    for (const char *name : {"usercfg.txt", "Save Config.txt"}) {
        const auto failure = WriteWholeFile(Here(), name, "new");
        ASSERT_TRUE(failure.has_value()) << name;
        EXPECT_EQ(failure->Message(), std::string("Cannot write ") + name + ": Permission denied");
    }
    EXPECT_EQ(ReadAll("Save Config.txt"), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"Save Config.txt"});

    // Not the file but the folder refuses: no advice rather than wrong advice.
    EXPECT_EQ(FailureOfWritingBoth(Here()), "Cannot write usercfg.txt: Permission denied.\n"
                                            "Cannot write Save Config.txt: Permission denied.\n"
                                            "Neither file was changed: the camera keeps its old settings.");
    EXPECT_EQ(ReadAll("Save Config.txt"), "old");
}

// A card in the working folder: a small tmpfs, in a mount namespace of this
// test program's own, which only root may make.
class Card : public InTemporaryFolder
{
protected:
    void SetUp() override
    {
        InTemporaryFolder::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "a card is a tmpfs, which only root may mount";
        // Made once for the program; its error kept, since errno changes.
        static const int namespaceError = [] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return errno;
            return 0;
        }();
        if (namespaceError != 0)
            GTEST_SKIP() << "no mount namespace of our own here: " << std::strerror(namespaceError);
        ASSERT_EQ(::mkdir("card", 0755), 0);
        ASSERT_EQ(::mount("tmpfs", "card", "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
        mounted_ = true;
        Enter("card");
        WriteRaw("usercfg.txt", "old settings");
        WriteRaw("Save Config.txt", "old choices");
    }
    void TearDown() override
    {
        InTemporaryFolder::TearDown();
        if (mounted_) {
            EXPECT_EQ(::umount2((Path() + "/card").c_str(), MNT_DETACH), 0);
        }
    }

    // The card's entries, as Entries() gives the folder's.
    [[nodiscard]] static std::vector<std::string> CardEntries() { return EntriesOf("."); }

private:
    bool mounted_ = false;
};

// A card that recording in a loop has filled: neither file fits, and the
// box says to make room.
TEST_F(Card, FullGetsNeitherFileAndSaysToMakeRoom)
{
    std::ofstream video("VIDEO001.MOV", std::ios::binary);
    const std::string block(4096, 'v');
    while (video.write(block.data(), static_cast<std::streamsize>(block.size())) && video.flush()) {
    }
    video.close();
    EXPECT_EQ(FailureOfWritingBoth(Here()),
              "Cannot write usercfg.txt: No space left on device.\n"
              "Cannot write Save Config.txt: No space left on device.\n"
              "Neither file was changed: the camera keeps its old settings.\n"
              "The card is full: delete a video or other files on it, then press Create configuration file again.");
    EXPECT_EQ(ReadAll("usercfg.txt"), "old settings");
    EXPECT_EQ(ReadAll("Save Config.txt"), "old choices");
    EXPECT_EQ(CardEntries(), (std::vector<std::string>{"Save Config.txt", "VIDEO001.MOV", "usercfg.txt"}));
}

// The lock switch makes the card read-only: the box says to slide it.
TEST_F(Card, LockedGetsNeitherFileAndSaysToSlideTheSwitch)
{
    ASSERT_EQ(::mount(nullptr, Path().append("/card").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
        << std::strerror(errno);
    EXPECT_EQ(FailureOfWritingBoth(Here()),
              "Cannot write usercfg.txt: Read-only file system.\n"
              "Cannot write Save Config.txt: Read-only file system.\n"
              "Neither file was changed: the camera keeps its old settings.\n"
              "The card is locked: slide the lock switch on its side towards the contacts, "
              "then press Create configuration file again.");
    EXPECT_EQ(ReadAll("usercfg.txt"), "old settings");
}

// The card's folder gone from under the program (the card pulled and its
// mount point removed): the box says to put the card back.
TEST_F(WriteWholeFileTest, WhoeverRunsAFolderThatIsGoneSaysToPutTheCardBack)
{
    ASSERT_EQ(::mkdir("card", 0755), 0);
    Enter("card");
    ASSERT_EQ(::rmdir((Path() + "/card").c_str()), 0);
    const std::string box = FailureOfWritingBoth(Here());
    Enter(Path());
    EXPECT_EQ(box,
              "Cannot write usercfg.txt: No such file or directory.\n"
              "Cannot write Save Config.txt: No such file or directory.\n"
              "Neither file was changed: the camera keeps its old settings.\n"
              "Put the card back in and open it in the utility again, then press Create configuration file again.");
}

// The system clock gives the local wall-clock time, not UTC: in a zone five
// and a half hours east of Greenwich, it reads UTC plus 5:30.
TEST(Clock, SystemClockIsLocalTime)
{
    const char *const zone = std::getenv("TZ");
    const std::string previous = zone != nullptr ? zone : "";
    ::setenv("TZ", "IST-05:30", 1);
    ::tzset();
    const auto at = [](std::time_t t) {
        std::tm utc = {};
        t += 5 * 3600 + 30 * 60;
        ::gmtime_r(&t, &utc);
        return LocalDateTime{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
    };
    const std::time_t before = std::time(nullptr);
    const LocalDateTime now = Clock::Now();
    const std::time_t after = std::time(nullptr);
    if (previous.empty())
        ::unsetenv("TZ");
    else
        ::setenv("TZ", previous.c_str(), 1);
    ::tzset();
    EXPECT_TRUE(now == at(before) || now == at(after)) << FormatCameraDateTime(now);
}

} // namespace
