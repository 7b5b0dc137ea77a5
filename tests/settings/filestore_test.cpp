#include "errors.h"
#include "fileservices.h"
#include "filestore.h"
#include "platform.h"
#include "stringlist.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

using WriteWholeFileTest = InTemporaryFolder;

TEST_F(WriteWholeFileTest, CreatesTheFileWithExactlyTheBytes)
{
    const std::string bytes = "a\r\nb\0c"s;
    EXPECT_EQ(WriteWholeFile("usercfg.txt", bytes), std::nullopt);
    EXPECT_EQ(ReadAll("usercfg.txt"), bytes);
    EXPECT_EQ(WriteWholeFile("empty.txt", ""), std::nullopt);
    EXPECT_EQ(ReadAll("empty.txt"), "");
}

TEST_F(WriteWholeFileTest, ReplacesALongerFileEntirely)
{
    WriteRaw("usercfg.txt", std::string(1000, 'x'));
    EXPECT_EQ(WriteWholeFile("usercfg.txt", "new"), std::nullopt);
    EXPECT_EQ(ReadAll("usercfg.txt"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"}); // no temporary file left behind
}

TEST_F(WriteWholeFileTest, WriteSavedSelectionsUsesItsName)
{
    EXPECT_EQ(WriteSavedSelections(DefaultSelection), std::nullopt);
    EXPECT_EQ(ReadAll("Save Config.txt"), "VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0");
}

TEST_F(WriteWholeFileTest, FolderOfThatNameIsNotReplaced)
{
    ASSERT_TRUE(std::filesystem::create_directories("usercfg.txt/inside"));
    const auto failure = WriteWholeFile("usercfg.txt", "new");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Message(), "Cannot write usercfg.txt: " + FolderReason());
    EXPECT_TRUE(std::filesystem::is_directory("usercfg.txt/inside"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"});
}

TEST_F(WriteWholeFileTest, ConfigurationFilesAreBothWritten)
{
    WriteConfigurationFiles(DefaultSelection, {2016, 6, 5, 9, 7, 3});
    EXPECT_EQ(ReadAll("usercfg.txt").size(), 203U);
    EXPECT_TRUE(ReadAll("usercfg.txt").ends_with("DateTime=2016/06/05-09:07:03\r\ndelete=1"));
    EXPECT_EQ(ReadAll("Save Config.txt").size(), 60U);
}

TEST_F(WriteWholeFileTest, AFailedConfigurationFileStillLetsTheSavedSelectionsBeWritten)
{
    ASSERT_TRUE(std::filesystem::create_directory("usercfg.txt"));
    EXPECT_EQ(FailureOfWritingBoth(), "Cannot write usercfg.txt: " + FolderReason());
    EXPECT_EQ(ReadAll("Save Config.txt").size(), 60U);
}

// The cases named Whoever run twice on Linux: as the user running the suite
// (root in CI) and, through CTest, as an unprivileged user.

// A file whose write permission is off (on Windows: whose read-only
// attribute is on) is kept, even by root or an administrator, who could
// write it; the other file is still written.
TEST_F(WriteWholeFileTest, WhoeverRunsReadOnlyFileIsLeftAsItWas)
{
    WriteRaw("usercfg.txt", "old content, longer than the new");
    ASSERT_TRUE(MakeReadOnly("usercfg.txt"));
    EXPECT_EQ(FailureOfWritingBoth(), "Cannot write usercfg.txt: " + AccessDeniedReason());
    EXPECT_EQ(ReadAll("usercfg.txt"), "old content, longer than the new");
    EXPECT_EQ(ReadAll("Save Config.txt").size(), 60U);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"}));
}

// A temporary file that a pull of the card left during an earlier write
// goes at the next write of its file that succeeds; names that only look
// like one (other length, other letters, another file's) and a folder of
// such a name stay, and so does the temporary of a file not written.
TEST_F(WriteWholeFileTest, TemporaryFilesLeftByAnEarlierWriteGoWhenTheirFileIsWritten)
{
    const std::vector<std::string> others = {
        ".Save Config.txt.abc12", ".Save Config.txt.abc1234", ".Save Config.txt.abc-12",
        "Save Config.txt.abc123", ".Save Config.txt-abc123",  ".usercfg.txt.Q7z0Aa",
    };
    for (const std::string &name : others)
        WriteRaw(name.c_str(), "not ours to remove");
    ASSERT_TRUE(std::filesystem::create_directory(".Save Config.txt.Folder"));
    WriteRaw(".Save Config.txt.Zz0912", "VideoSize=0");
    // usercfg.txt is not written (a folder has its name): its own stays.
    ASSERT_TRUE(std::filesystem::create_directory("usercfg.txt"));

    EXPECT_EQ(FailureOfWritingBoth(), "Cannot write usercfg.txt: " + FolderReason());
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {".Save Config.txt.Folder", "Save Config.txt", "usercfg.txt"});
    std::ranges::sort(expected);
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ReadAll(".usercfg.txt.Q7z0Aa"), "not ours to remove");
}

// Sets what the read-back of each new file finds, for the lifetime of the
// object.
class ReadBackFilter
{
public:
    explicit ReadBackFilter(ReadBack::Filter filter) { ReadBack::SetFilter(std::move(filter)); }
    ~ReadBackFilter() { ReadBack::SetFilter({}); }
    ReadBackFilter(const ReadBackFilter &) = delete;
    ReadBackFilter &operator=(const ReadBackFilter &) = delete;
};

// Each new file is read back whole from the storage before it replaces the
// old one: the bytes read are those written, over more than one block, and
// the old file is still in place while they are read.
TEST_F(WriteWholeFileTest, TheNewFileIsReadBackBeforeItReplacesTheOldOne)
{
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += static_cast<char>(i * 7);
    WriteRaw("usercfg.txt", "old");
    std::vector<std::string> readBack;
    {
        const ReadBackFilter filter([&](std::string &bytes) {
            readBack.push_back(bytes);
            EXPECT_EQ(ReadAll("usercfg.txt"), "old");
        });
        EXPECT_EQ(WriteWholeFile("usercfg.txt", content), std::nullopt);
    }
    EXPECT_EQ(readBack, std::vector<std::string>{content});
    EXPECT_EQ(ReadAll("usercfg.txt"), content);
}

struct ReadBackCase
{
    const char *name;
    void (*change)(std::string &bytes); // what the card gave back instead
    friend void PrintTo(const ReadBackCase &c, std::ostream *os) { *os << c.name; }
};

class ReadBackDiffers : public InTemporaryFolder, public testing::WithParamInterface<ReadBackCase>
{
};

// A file that reads back other than written is not used: the old files
// stay byte for byte, no temporary file is left, and each file is named
// with what happened.
TEST_P(ReadBackDiffers, KeepsTheOldFilesAndSaysTheCardDidNotKeepThem)
{
    WriteRaw("usercfg.txt", "old settings");
    WriteRaw("Save Config.txt", "old choices");
    {
        const ReadBackFilter filter(GetParam().change);
        EXPECT_EQ(FailureOfWritingBoth(),
                  "Cannot write usercfg.txt: the card did not keep what was written (it may be failing or "
                  "counterfeit).\nCannot write Save Config.txt: the card did not keep what was written (it may be "
                  "failing or counterfeit)");
    }
    EXPECT_EQ(ReadAll("usercfg.txt"), "old settings");
    EXPECT_EQ(ReadAll("Save Config.txt"), "old choices");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"}));
}

INSTANTIATE_TEST_SUITE_P(WriteWholeFile, ReadBackDiffers,
                         testing::Values(ReadBackCase{"OneByteChanged", [](std::string &bytes) { bytes[10] ^= 1; }},
                                         ReadBackCase{"Shorter", [](std::string &bytes) { bytes.pop_back(); }},
                                         ReadBackCase{"Zeros",
                                                      [](std::string &bytes) { bytes.assign(bytes.size(), '\0'); }},
                                         ReadBackCase{"Longer", [](std::string &bytes) { bytes += '\0'; }}),
                         [](const auto &info) { return std::string(info.param.name); });

// Names are UTF-8 on every platform: Windows gets them as UTF-16, not in
// its ANSI code page.
TEST_F(WriteWholeFileTest, NamesAreUtf8)
{
    const std::string name = "Gr\xC3\xB6\xC3\x9F"
                             "e \xE2\x82\xAC \xE6\x97\xA5.txt"; // "Größe € 日.txt"
    EXPECT_EQ(WriteWholeFile(name, "bytes"), std::nullopt);
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(StringList::LoadFromFile(name).Get(0), "bytes");
    EXPECT_EQ(WriteWholeFile(name, "new"), std::nullopt);
    EXPECT_EQ(StringList::LoadFromFile(name).Get(0), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

} // namespace
