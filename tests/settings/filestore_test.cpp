#include "composition.h"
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
    EXPECT_EQ(WriteWholeFile(Here(), "usercfg.txt", bytes), std::nullopt);
    EXPECT_EQ(ReadAll("usercfg.txt"), bytes);
    EXPECT_EQ(WriteWholeFile(Here(), "empty.txt", ""), std::nullopt);
    EXPECT_EQ(ReadAll("empty.txt"), "");
}

TEST_F(WriteWholeFileTest, ReplacesALongerFileEntirely)
{
    WriteRaw("usercfg.txt", std::string(1000, 'x'));
    EXPECT_EQ(WriteWholeFile(Here(), "usercfg.txt", "new"), std::nullopt);
    EXPECT_EQ(ReadAll("usercfg.txt"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"}); // no temporary file left behind
}

TEST_F(WriteWholeFileTest, WriteSavedSelectionsUsesItsName)
{
    EXPECT_EQ(WriteSavedSelections(Here(), DefaultSelection), std::nullopt);
    EXPECT_EQ(ReadAll("Save Config.txt"), "VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0");
}

TEST_F(WriteWholeFileTest, FolderOfThatNameIsNotReplaced)
{
    ASSERT_TRUE(std::filesystem::create_directories("usercfg.txt/inside"));
    const auto failure = WriteWholeFile(Here(), "usercfg.txt", "new");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Message(), "Cannot write usercfg.txt: " + FolderReason());
    EXPECT_TRUE(std::filesystem::is_directory("usercfg.txt/inside"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"});
}

TEST_F(WriteWholeFileTest, ConfigurationFilesAreBothWritten)
{
    WriteConfigurationFiles(Here(), DefaultSelection, {2016, 6, 5, 9, 7, 3});
    EXPECT_EQ(ReadAll("usercfg.txt").size(), 203U);
    EXPECT_TRUE(ReadAll("usercfg.txt").ends_with("DateTime=2016/06/05-09:07:03\r\ndelete=1"));
    EXPECT_EQ(ReadAll("Save Config.txt").size(), 60U);
}

// The cases named Whoever run twice on Linux: as the user running the suite
// (root in CI) and, through CTest, as an unprivileged user.

// The error box's sentences, spelt out once: what became of the files, and
// what to do for each kind of failure.
const std::string configurationKept =
    "usercfg.txt was left as it was: the camera keeps its old settings. Save Config.txt was written.";
const std::string savedSelectionsKept = "usercfg.txt was written. Save Config.txt was left as it was.";
const std::string neitherChanged = "Neither file was changed: the camera keeps its old settings.";
#ifdef _WIN32
const std::string makeItWritable = "The file is read-only: right-click it, choose Properties and untick Read-only, "
                                   "then press Create configuration file again.";
#else
const std::string makeItWritable = "The file is read-only: in the file manager, give yourself Read and Write under "
                                   "Properties > Permissions, or run chmod u+w on it, then press Create "
                                   "configuration file again.";
#endif
const std::string moveWhatHasItsName =
    "A folder or a link has the file's name: move or rename it, then press Create configuration file again.";
const std::string stopUsingTheCard = "Copy your videos off this card and do not use it in the camera again: test "
                                     "its real size with a card-testing program.";
const std::string notKept = "the card did not keep what was written (it may be failing or counterfeit)";

// A failure made for real on every platform, and the box's whole text.
struct FailureBoxCase
{
    const char *name;
    void (*make)(); // in the working folder, before both files are written
    std::string box;
    friend void PrintTo(const FailureBoxCase &c, std::ostream *os) { *os << c.name; }
};

class FailureBox : public InTemporaryFolder, public testing::WithParamInterface<FailureBoxCase>
{
protected:
    void TearDown() override
    {
        ReadBack::SetFilter({});
        InTemporaryFolder::TearDown();
    }
};

// Each file that failed is named with the reason, then what became of each
// file, then what to do; a file that could be written is, and a file that
// could not keeps its old bytes.
TEST_P(FailureBox, SaysWhatBecameOfEachFileAndWhatToDo)
{
    WriteRaw("usercfg.txt", "old settings");
    WriteRaw("Save Config.txt", "old choices");
    GetParam().make();
    EXPECT_EQ(FailureOfWritingBoth(Here()), GetParam().box);
    struct File
    {
        const char *name;
        const char *oldBytes;
        std::size_t newSize;
    };
    for (const File &file : {File{"usercfg.txt", "old settings", 203}, File{"Save Config.txt", "old choices", 60}}) {
        const bool failed = GetParam().box.find(std::string("Cannot write ") + file.name + ":") != std::string::npos;
        if (!failed) {
            EXPECT_EQ(ReadAll(file.name).size(), file.newSize) << file.name;
        } else if (std::filesystem::is_regular_file(file.name)) {
            EXPECT_EQ(ReadAll(file.name), file.oldBytes) << file.name;
        }
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"})); // nothing left beside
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

void ReplaceWithFolder(const char *name)
{
    std::filesystem::remove(name);
    ASSERT_TRUE(std::filesystem::create_directories(std::string(name) + "/inside"));
}

// A file whose write permission is off (on Windows: whose read-only
// attribute is on) is kept, even by root or an administrator, who could
// write it; the other file is still written.
INSTANTIATE_TEST_SUITE_P(
    WhoeverRuns, FailureBox,
    testing::Values(FailureBoxCase{"ReadOnlyConfiguration", [] { ASSERT_TRUE(MakeReadOnly("usercfg.txt")); },
                                   "Cannot write usercfg.txt: " + AccessDeniedReason() + ".\n" + configurationKept +
                                       "\n" + makeItWritable},
                    FailureBoxCase{"ReadOnlySavedSelections", [] { ASSERT_TRUE(MakeReadOnly("Save Config.txt")); },
                                   "Cannot write Save Config.txt: " + AccessDeniedReason() + ".\n" +
                                       savedSelectionsKept + "\n" + makeItWritable},
                    FailureBoxCase{"BothReadOnly",
                                   [] {
                                       ASSERT_TRUE(MakeReadOnly("usercfg.txt"));
                                       ASSERT_TRUE(MakeReadOnly("Save Config.txt"));
                                   },
                                   "Cannot write usercfg.txt: " + AccessDeniedReason() +
                                       ".\nCannot write Save Config.txt: " + AccessDeniedReason() + ".\n" +
                                       neitherChanged + "\n" + makeItWritable},
                    FailureBoxCase{"FolderInPlace", [] { ReplaceWithFolder("usercfg.txt"); },
                                   "Cannot write usercfg.txt: " + FolderReason() + ".\n" + configurationKept + "\n" +
                                       moveWhatHasItsName},
                    FailureBoxCase{"FolderAndReadOnlyFile",
                                   [] {
                                       ReplaceWithFolder("usercfg.txt");
                                       ASSERT_TRUE(MakeReadOnly("Save Config.txt"));
                                   },
                                   "Cannot write usercfg.txt: " + FolderReason() +
                                       ".\nCannot write Save Config.txt: " + AccessDeniedReason() + ".\n" +
                                       neitherChanged + "\n" + moveWhatHasItsName + "\n" + makeItWritable},
                    FailureBoxCase{
                        "CardDidNotKeepIt", [] { ReadBack::SetFilter([](std::string &bytes) { bytes.pop_back(); }); },
                        "Cannot write usercfg.txt: " + notKept + ".\nCannot write Save Config.txt: " + notKept + ".\n" +
                            neitherChanged + "\n" + stopUsingTheCard}),
    [](const auto &info) { return std::string(info.param.name); });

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

    EXPECT_TRUE(FailureOfWritingBoth(Here()).starts_with("Cannot write usercfg.txt: " + FolderReason() + ".\n"));
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {".Save Config.txt.Folder", "Save Config.txt", "usercfg.txt"});
    std::ranges::sort(expected);
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ReadAll(".usercfg.txt.Q7z0Aa"), "not ours to remove");
}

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
        EXPECT_EQ(WriteWholeFile(Here(), "usercfg.txt", content), std::nullopt);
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
        EXPECT_EQ(FailureOfWritingBoth(Here()), "Cannot write usercfg.txt: " + notKept +
                                                    ".\nCannot write Save Config.txt: " + notKept + ".\n" +
                                                    neitherChanged + "\n" + stopUsingTheCard);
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

// Every volume taken for exFAT, for the lifetime of the object.
class AllVolumesExfat
{
public:
    AllVolumesExfat() { InPlaceVolumes::SetEverywhere(true); }
    ~AllVolumesExfat() { InPlaceVolumes::SetEverywhere(false); }
    AllVolumesExfat(const AllVolumesExfat &) = delete;
    AllVolumesExfat &operator=(const AllVolumesExfat &) = delete;
};

// Files as the utility writes them, of the defaults (spelt out: another
// file's constant may not be set up yet) and of other choices.
const Selection otherChoices{"VideoSize=3", "TimeStamp=3", "VideoQuality=1", "Flicker=1", "Color=2"};
const Selection defaultChoices{"VideoSize=0", "TimeStamp=1", "VideoQuality=0", "Flicker=0", "Color=0"};
const std::string oldConfig = ComposeDeviceConfiguration(defaultChoices, {2016, 6, 5, 9, 7, 3});
const std::string newConfig = ComposeDeviceConfiguration(otherChoices, {2026, 12, 17, 12, 0, 0});

class InPlace : public InTemporaryFolder
{
    AllVolumesExfat exfat_;
};

// On exFAT a file of the new size is overwritten where it is: while the new
// bytes are read back the name holds them already and no other entry is
// there; a temporary an earlier write left goes once it is written.
TEST_F(InPlace, AFileOfTheNewSizeIsOverwrittenWhereItIs)
{
    ASSERT_EQ(oldConfig.size(), newConfig.size());
    WriteRaw("usercfg.txt", oldConfig);
    WriteRaw(".usercfg.txt.a1B2c3", "left by a pull");
    std::vector<std::string> readBack;
    {
        const ReadBackFilter filter([&](std::string &bytes) {
            readBack.push_back(bytes);
            EXPECT_EQ(ReadAll("usercfg.txt"), newConfig);
            EXPECT_EQ(Entries(), (std::vector<std::string>{".usercfg.txt.a1B2c3", "usercfg.txt"}));
        });
        EXPECT_EQ(WriteWholeFile(Here(), "usercfg.txt", newConfig), std::nullopt);
    }
    EXPECT_EQ(readBack, std::vector<std::string>{newConfig});
    EXPECT_EQ(ReadAll("usercfg.txt"), newConfig);
    EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"});
}

// A new file, or an old one of another size, is replaced as everywhere
// else: the old one, or none, is still in place while the new bytes are
// read back.
TEST_F(InPlace, OtherSizesAndNewFilesAreReplacedAsUsual)
{
    for (const std::string &old : {std::string(), oldConfig + "\r\n", oldConfig.substr(1)}) {
        SCOPED_TRACE(old.size());
        if (!old.empty())
            WriteRaw("usercfg.txt", old);
        {
            const ReadBackFilter filter([&](std::string & /*bytes*/) {
                EXPECT_EQ(FileExists(Here(), "usercfg.txt"), !old.empty());
                EXPECT_EQ(ReadAll("usercfg.txt"), old);
            });
            EXPECT_EQ(WriteWholeFile(Here(), "usercfg.txt", newConfig), std::nullopt);
        }
        EXPECT_EQ(ReadAll("usercfg.txt"), newConfig);
        EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"});
        std::filesystem::remove("usercfg.txt");
    }
}

TEST_F(InPlace, WhoeverRunsReadOnlyFileOfTheNewSizeIsLeftAsItWas)
{
    WriteRaw("usercfg.txt", oldConfig);
    ASSERT_TRUE(MakeReadOnly("usercfg.txt"));
    const auto failure = WriteWholeFile(Here(), "usercfg.txt", newConfig);
    EXPECT_EQ(failure ? failure->reason : "", AccessDeniedReason());
    EXPECT_EQ(ReadAll("usercfg.txt"), oldConfig);
}

// A card that does not keep the new bytes gets the old ones back, read back
// in their turn, and the file is named as today; one that keeps neither is
// named as having lost the old content.
TEST_F(InPlace, NewBytesNotKeptAreUndone)
{
    WriteRaw("usercfg.txt", oldConfig);
    std::vector<std::string> readBack;
    {
        const ReadBackFilter filter([&](std::string &bytes) {
            readBack.push_back(bytes);
            if (bytes == newConfig)
                bytes[10] ^= 1;
        });
        const auto failure = WriteWholeFile(Here(), "usercfg.txt", newConfig);
        EXPECT_EQ(failure ? failure->reason : "", NotKeptReason);
    }
    EXPECT_EQ(readBack, (std::vector<std::string>{newConfig, oldConfig}));
    EXPECT_EQ(ReadAll("usercfg.txt"), oldConfig);
    EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"});
}

TEST_F(InPlace, NeitherNewNorOldBytesKeptIsNamed)
{
    WriteRaw("usercfg.txt", oldConfig);
    WriteRaw("Save Config.txt", ComposeSavedSelections(otherChoices));
    std::vector<std::string> readBack;
    {
        const ReadBackFilter filter([&](std::string &bytes) {
            readBack.push_back(bytes);
            bytes.assign(bytes.size(), '\0');
        });
        // Neither file is as it was: both are named as damaged.
        EXPECT_EQ(FailureOfWritingBoth(Here()),
                  "Cannot write usercfg.txt: the card kept neither what was written nor the old content (it may be "
                  "failing or counterfeit).\nCannot write Save Config.txt: the card kept neither what was written "
                  "nor the old content (it may be failing or counterfeit).\nusercfg.txt may be damaged on the card. "
                  "Save Config.txt may be damaged on the card.\n" +
                      stopUsingTheCard);
    }
    ASSERT_EQ(readBack.size(), 4U);
    EXPECT_EQ(readBack[1], oldConfig); // the old bytes were written back and read
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"}));
}

// Names are UTF-8 on every platform: Windows gets them as UTF-16, not in
// its ANSI code page.
TEST_F(WriteWholeFileTest, NamesAreUtf8)
{
    const std::string name = "Gr\xC3\xB6\xC3\x9F"
                             "e \xE2\x82\xAC \xE6\x97\xA5.txt"; // "Größe € 日.txt"
    EXPECT_EQ(WriteWholeFile(Here(), name, "bytes"), std::nullopt);
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
    EXPECT_TRUE(FileExists(Here(), name));
    EXPECT_EQ(StringList::LoadFromFile(Here(), name).Get(0), "bytes");
    EXPECT_EQ(WriteWholeFile(Here(), name, "new"), std::nullopt);
    EXPECT_EQ(StringList::LoadFromFile(Here(), name).Get(0), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

} // namespace

namespace {

// At start, a file a pull left whole under its temporary name only is put in
// place; anything short of that stays as it is, for the next write to clear.
struct LeftTemporaryCase
{
    const char *name;
    std::string temporaryName;
    std::string temporaryBytes;
    bool realFilePresent;
    bool takenInPlace;
    friend void PrintTo(const LeftTemporaryCase &c, std::ostream *os) { *os << c.name; }
};

const Selection picked{"VideoSize=3", "TimeStamp=3", "VideoQuality=1", "Flicker=1", "Color=2"};
const std::string wholeConfig = ComposeDeviceConfiguration(picked, {2026, 12, 16, 21, 34, 46});
const std::string wholeSaved = ComposeSavedSelections(picked);

class InterruptedWrite : public InTemporaryFolder, public testing::WithParamInterface<LeftTemporaryCase>
{
};

TEST_P(InterruptedWrite, IsCompletedOnlyFromAWholeFileOfItsKind)
{
    const LeftTemporaryCase &c = GetParam();
    const std::string realName = c.temporaryName.starts_with(".usercfg.txt") ? "usercfg.txt" : "Save Config.txt";
    WriteRaw(c.temporaryName.c_str(), c.temporaryBytes);
    if (c.realFilePresent)
        WriteRaw(realName.c_str(), "the file the last write left");

    CompleteInterruptedWrites(Here());

    if (c.takenInPlace) {
        EXPECT_EQ(ReadAll(realName.c_str()), c.temporaryBytes);
        EXPECT_EQ(Entries(), std::vector<std::string>{realName});
    } else if (c.realFilePresent) {
        EXPECT_EQ(ReadAll(realName.c_str()), "the file the last write left");
        EXPECT_EQ(ReadAll(c.temporaryName.c_str()), c.temporaryBytes);
    } else {
        EXPECT_EQ(Entries(), std::vector<std::string>{c.temporaryName}); // nothing written
        EXPECT_EQ(ReadAll(c.temporaryName.c_str()), c.temporaryBytes);
    }
}

std::string WithByte(std::string bytes, std::size_t at, char byte)
{
    bytes[at] = byte;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    AtStart, InterruptedWrite,
    testing::Values(
        LeftTemporaryCase{"WholeConfiguration", ".usercfg.txt.a1B2c3", wholeConfig, false, true},
        LeftTemporaryCase{"WholeSavedSelections", ".Save Config.txt.Zz0912", wholeSaved, false, true},
        LeftTemporaryCase{"ConfigurationCutShort", ".usercfg.txt.a1B2c3", wholeConfig.substr(0, 200), false, false},
        LeftTemporaryCase{"SavedSelectionsCutShort", ".Save Config.txt.Zz0912", wholeSaved.substr(0, 59), false, false},
        LeftTemporaryCase{"ConfigurationWithAZeroByte", ".usercfg.txt.a1B2c3", WithByte(wholeConfig, 100, '\0'), false,
                          false},
        LeftTemporaryCase{"SavedSelectionsWithAZeroByte", ".Save Config.txt.Zz0912", WithByte(wholeSaved, 30, '\0'),
                          false, false},
        LeftTemporaryCase{"TheOtherFilesBytes", ".usercfg.txt.a1B2c3", wholeSaved, false, false},
        LeftTemporaryCase{"NameOnlyLikeATemporary", ".usercfg.txt.a1B2c", wholeConfig, false, false},
        LeftTemporaryCase{"RealFilePresent", ".usercfg.txt.a1B2c3", wholeConfig, true, false},
        LeftTemporaryCase{"RealSavedFilePresent", ".Save Config.txt.Zz0912", wholeSaved, true, false}),
    [](const testing::TestParamInfo<LeftTemporaryCase> &info) { return std::string(info.param.name); });

} // namespace
