#include "errors.h"
#include "savedselections.h"
#include "workingfolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

using SavedSelectionsFile = InTemporaryFolder;

struct LoadCase
{
    const char *name;
    std::string bytes;
    Selection expected;
    const char *error; // empty when all five steps run
    friend void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }
};

// The defaults with each given line text put in its group's place.
Selection With(std::initializer_list<std::string_view> lines)
{
    Selection s = DefaultSelection;
    for (const std::string_view line : lines)
        s.*GroupByKey(line.substr(0, line.find('=')))->field = line;
    return s;
}

// A function, not a global: DefaultSelection lives in another translation
// unit and may not be initialised yet while this one's globals are.
Selection Written()
{
    return With({"VideoSize=3", "Color=2", "TimeStamp=3", "VideoQuality=1", "Flicker=1"});
}

class LoadingSavedSelections : public testing::TestWithParam<LoadCase>
{
};

TEST_P(LoadingSavedSelections, SelectByLineIndexFromDefaults)
{
    const LoadCase &c = GetParam();
    Selection selection = DefaultSelection;
    std::string error;
    try {
        ApplySavedSelections(StringList::FromBytes(c.bytes), [&](const SettingGroup &group, const std::string &line) {
            SelectByLine(selection, group, line);
        });
    } catch (const EStringListError &e) {
        error = e.Message();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(selection, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadingSavedSelections,
    testing::Values(
        LoadCase{"AsWritten", "VideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1", Written(), ""},
        LoadCase{"LfEnds", "VideoSize=3\nColor=2\nTimeStamp=3\nVideoQuality=1\nFlicker=1", Written(), ""},
        LoadCase{"CrEnds", "VideoSize=3\rColor=2\rTimeStamp=3\rVideoQuality=1\rFlicker=1", Written(), ""},
        LoadCase{"FinalCrLf", "VideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1\r\n", Written(),
                 ""},
        LoadCase{"FurtherLines",
                 "VideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1\r\n\r\nVideoSize=1\r\nColor=0",
                 Written(), ""},
        LoadCase{"LfCrLeavesEmptyLinesBetween", "VideoSize=3\n\rColor=2\n\rTimeStamp=3\n\rVideoQuality=1\n\rFlicker=1",
                 With({"VideoSize=3"}), ""},
        LoadCase{"MismatchingLinesKeepDefaults",
                 "videosize=3\r\nColor=2 \r\nTimeStamp = 3\r\nVideoQuality=01\r\n Flicker=1", DefaultSelection, ""},
        LoadCase{"Utf8BomSpoilsFirstLine",
                 "\xEF\xBB\xBFVideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1",
                 With({"Color=2", "TimeStamp=3", "VideoQuality=1", "Flicker=1"}), ""},
        LoadCase{"OtherGroupsLineInPlace", "Color=1\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1",
                 With({"Color=2", "TimeStamp=3", "VideoQuality=1", "Flicker=1"}), ""},
        LoadCase{"EmptyFirstLine", "\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1",
                 With({"Color=2", "TimeStamp=3", "VideoQuality=1", "Flicker=1"}), ""}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ShortFiles, LoadingSavedSelections,
    testing::Values(LoadCase{"Empty", "", DefaultSelection, "List index out of bounds (0)"},
                    LoadCase{"OneLine", "VideoSize=2", With({"VideoSize=2"}), "List index out of bounds (2)"},
                    LoadCase{"TwoLines", "VideoSize=2\r\nColor=1", With({"VideoSize=2"}),
                             "List index out of bounds (2)"},
                    LoadCase{"ThreeLines", "VideoSize=2\r\nColor=1\r\nTimeStamp=3",
                             With({"VideoSize=2", "TimeStamp=3"}), "List index out of bounds (3)"},
                    LoadCase{"FourLines", "VideoSize=2\r\nColor=1\r\nTimeStamp=3\r\nVideoQuality=1",
                             With({"VideoSize=2", "TimeStamp=3", "VideoQuality=1"}), "List index out of bounds (4)"},
                    LoadCase{"Utf16Le", "V\0i\0d\0e\0o\0S\0i\0z\0e\0=\0\x33\0\r\0\n\0"s, DefaultSelection,
                             "List index out of bounds (2)"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SavedSelectionsFile, AbsentOrFolderIsNoFile)
{
    EXPECT_FALSE(ReadSavedSelectionsFile().has_value());
    ASSERT_TRUE(QDir().mkdir("Save Config.txt"));
    EXPECT_FALSE(ReadSavedSelectionsFile().has_value());
}

TEST_F(SavedSelectionsFile, ReadsTheLines)
{
    std::ofstream("Save Config.txt", std::ios::binary) << "VideoSize=3\r\nColor=2";
    const auto lines = ReadSavedSelectionsFile();
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->Count(), 2U);
    EXPECT_EQ(lines->Get(1), "Color=2");
}

TEST_F(SavedSelectionsFile, UnprivilegedUnreadableFileRaisesTheOpenError)
{
    ASSERT_NE(::geteuid(), 0U) << "run as an unprivileged user";
    std::ofstream("Save Config.txt", std::ios::binary) << "VideoSize=3";
    ASSERT_EQ(::chmod("Save Config.txt", 0200), 0);
    try {
        (void)ReadSavedSelectionsFile();
        FAIL() << "an unreadable file was read";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(), "Cannot open file Save Config.txt");
    }
}

} // namespace
