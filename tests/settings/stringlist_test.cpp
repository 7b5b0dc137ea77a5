#include "errors.h"
#include "fileservices.h"
#include "stringlist.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const StringList &list)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.Count(); ++i)
        lines.push_back(list.Get(i));
    return lines;
}

struct SplitCase
{
    const char *name;
    std::string bytes;
    std::vector<std::string> lines;
    friend void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }
};

class LineSplitting : public testing::TestWithParam<SplitCase>
{
};

TEST_P(LineSplitting, FollowsTheLineRule)
{
    EXPECT_EQ(Lines(StringList::FromBytes(GetParam().bytes)), GetParam().lines);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Bytes, LineSplitting,
    testing::Values(SplitCase{"CrLf", "a\r\nb\r\nc", {"a", "b", "c"}}, SplitCase{"LoneCr", "a\rb\rc", {"a", "b", "c"}},
                    SplitCase{"LoneLf", "a\nb\nc", {"a", "b", "c"}},
                    SplitCase{"LfCrIsTwoEnds", "a\n\rb\n\rc", {"a", "", "b", "", "c"}},
                    SplitCase{"LfCrLf", "a\n\r\nb", {"a", "", "b"}}, SplitCase{"CrCr", "a\r\rb", {"a", "", "b"}},
                    SplitCase{"TrailingCrLfAddsNoLine", "a\r\nb\r\n", {"a", "b"}},
                    SplitCase{"TrailingLf", "a\n", {"a"}}, SplitCase{"TrailingBlankLine", "a\r\n\r\n", {"a", ""}},
                    SplitCase{"LeadingBreak", "\r\nb", {"", "b"}}, SplitCase{"EmptyFile", "", {}},
                    SplitCase{"OnlyBreak", "\r\n", {""}},
                    SplitCase{"BlanksAndTabsKept", " a \r\n\tb\t", {" a ", "\tb\t"}},
                    SplitCase{"NulEndsText", "a\r\nb\0c\r\nd"s, {"a", "b"}}, SplitCase{"NulFirst", "\0a\r\nb"s, {}},
                    SplitCase{"Utf16Le", "V\0i\0d\0\r\0\n\0"s, {"V"}},
                    SplitCase{"Utf16LeWithBom", "\xFF\xFEV\0i\0"s, {"\xFF\xFEV"}},
                    SplitCase{"Utf8Bom", "\xEF\xBB\xBFVideoSize=0\r\nColor=0", {"\xEF\xBB\xBFVideoSize=0", "Color=0"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct IndexCase
{
    const char *name;
    std::string bytes;
    std::size_t index;
    const char *message;
    friend void PrintTo(const IndexCase &c, std::ostream *os) { *os << c.name; }
};

class LineIndexErrors : public testing::TestWithParam<IndexCase>
{
};

TEST_P(LineIndexErrors, NameTheIndex)
{
    const StringList list = StringList::FromBytes(GetParam().bytes);
    try {
        (void)list.Get(GetParam().index);
        FAIL() << "no error for index " << GetParam().index;
    } catch (const EStringListError &e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, LineIndexErrors,
                         testing::Values(IndexCase{"EmptyList", "", 0, "List index out of bounds (0)"},
                                         IndexCase{"OneLine", "a", 2, "List index out of bounds (2)"},
                                         IndexCase{"ThreeLines", "a\nb\nc\n", 3, "List index out of bounds (3)"},
                                         IndexCase{"Huge", "a", 123456789, "List index out of bounds (123456789)"}),
                         [](const auto &info) { return std::string(info.param.name); });

using LoadFromFile = InTemporaryFolder;

TEST_F(LoadFromFile, ReadsBytesWithoutTranslation)
{
    std::ofstream("Save Config.txt", std::ios::binary) << "VideoSize=3\r\nColor=2\rTimeStamp=3\n";
    ASSERT_TRUE(FileExists("Save Config.txt"));
    EXPECT_EQ(Lines(StringList::LoadFromFile("Save Config.txt")),
              (std::vector<std::string>{"VideoSize=3", "Color=2", "TimeStamp=3"}));
}

TEST_F(LoadFromFile, FolderOrMissingFileIsNoFileAndCannotBeOpened)
{
    ASSERT_TRUE(std::filesystem::create_directory("Save Config.txt"));
    EXPECT_FALSE(FileExists("Save Config.txt"));
    EXPECT_FALSE(FileExists("usercfg.txt"));
    try {
        (void)StringList::LoadFromFile("usercfg.txt");
        FAIL() << "a missing file was opened";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(), "Cannot open file usercfg.txt");
    }
}

} // namespace
