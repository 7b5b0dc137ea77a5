/*
 * Checks how bytes become the lines of a StringList: in one go through FromBytes, in pieces
 * through LineSplitter, and from a file in chunks. The same tables feed the whole and the cut
 * input, so both ways must agree on line ends, NULs and limits. A splitter is given its pieces by
 * Take, whose result tells whether more bytes could matter, and is then used up by Finish. The
 * remaining tests cover index errors, early stops in reading and files that cannot be opened.
 */
#include "errors.h"
#include "fileservices.h"
#include "stringlist.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Copies the list out through Count and Get, so that a test can compare all lines at once and a
// failure prints them. Get raises an error for an index equal to Count, so the loop ends before
// it.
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
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a
    // dump of its members.
    friend void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }
};

class LineSplitting : public testing::TestWithParam<SplitCase>
{
};

// The lines as a splitter gives them when the bytes come in the pieces given.
std::vector<std::string> LinesOfPieces(std::initializer_list<std::string_view> pieces, LineLimits limits = {})
{
    LineSplitter splitter(limits);
    for (const std::string_view piece : pieces)
        splitter.Take(piece);
    // Finish is called on an rvalue, which spends the splitter, so each call of this function
    // builds its own.
    return Lines(std::move(splitter).Finish());
}

TEST_P(LineSplitting, FollowsTheLineRule)
{
    EXPECT_EQ(Lines(StringList::FromBytes(GetParam().bytes)), GetParam().lines);
}

// A file is read in chunks: wherever a chunk ends (between CR and LF too),
// and byte by byte, the lines are the same.
TEST_P(LineSplitting, WhereverTheBytesAreCut)
{
    const std::string_view bytes = GetParam().bytes;
    // Both ends are included, so an empty first or second piece is tried too. In "a\r\nb\r\nc" a
    // cut at 2 parts the CR from its LF: the splitter must remember the CR across calls, or the LF
    // would add an empty line.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
        EXPECT_EQ(LinesOfPieces({bytes.substr(0, cut), bytes.substr(cut)}), GetParam().lines) << "cut at " << cut;
    // Each view points at the loop's own variable, which is gone after the turn, so the splitter
    // has to copy what it keeps.
    LineSplitter splitter({});
    for (const char byte : bytes)
        splitter.Take(std::string_view(&byte, 1));
    EXPECT_EQ(Lines(std::move(splitter).Finish()), GetParam().lines);
}

using namespace std::string_literals;

// The s suffix is needed where the bytes hold a NUL, since a plain literal would end there on its
// way into std::string. CR LF is one line end, but LF CR is two: in "a\n\rb" the LF ends "a" and
// the CR ends an empty line. A text before a NUL is kept as a line even without a line end, as "b"
// is in NulEndsText, while a NUL at the very start gives no line.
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

// Within limits: the first lines only, each cut after lineBytes bytes;
// a line of exactly lineBytes bytes stays whole.
struct LimitCase
{
    const char *name;
    std::string bytes;
    // The number of lines kept comes first, then the bytes kept of each: {2, 4} keeps two lines of
    // up to four bytes.
    LineLimits limits;
    std::vector<std::string> lines;
    friend void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.name; }
};

class LimitedLines : public testing::TestWithParam<LimitCase>
{
};

TEST_P(LimitedLines, KeepTheFirstLinesCut)
{
    const LimitCase &c = GetParam();
    EXPECT_EQ(Lines(StringList::FromBytes(c.bytes, c.limits)), c.lines);
    // LinesOfPieces ignores the result of Take and goes on feeding, so cuts behind the last line
    // kept also show that later bytes change nothing.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut)
        EXPECT_EQ(
            LinesOfPieces({std::string_view(c.bytes).substr(0, cut), std::string_view(c.bytes).substr(cut)}, c.limits),
            c.lines)
            << "cut at " << cut;
}

// Empty lines use up the count: in "\r\n\n\rd" the CR LF, the LF and the CR end three lines, and
// "d" is dropped. A NUL among the bytes cut off still ends the text, so "x" does not appear in
// NulInACutLine. With zero bytes per line the line itself remains, as an empty one.
INSTANTIATE_TEST_SUITE_P(Limits, LimitedLines,
                         testing::Values(LimitCase{"FewerLinesThanKept", "ab\r\ncd", {3, 4}, {"ab", "cd"}},
                                         LimitCase{"LinesBeyondTheLastKept", "a\r\nb\r\nc\r\nd", {2, 4}, {"a", "b"}},
                                         LimitCase{"EmptyLinesCount", "\r\n\n\rd", {3, 4}, {"", "", ""}},
                                         LimitCase{
                                             "LongLinesCut", "abcdef\r\nabcd\r\nabc", {5, 4}, {"abcd", "abcd", "abc"}},
                                         LimitCase{"LongLastLineWithoutEnd", "a\nbcdefgh", {5, 4}, {"a", "bcde"}},
                                         LimitCase{"NulInACutLine", "abcdef\0\r\nx"s, {5, 4}, {"abcd"}},
                                         LimitCase{"NoLineKeptWhole", "abc", {1, 0}, {""}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Reading stops once the last line kept is complete, or at a NUL; until
// then the next byte can still change the lines.
TEST(LineSplitter, AsksForBytesOnlyWhileTheyCanMatter)
{
    const struct
    {
        std::vector<std::string_view> pieces;
        bool wantsMore;
    } cases[] = {
        {{"a\r\nb"}, true},    // the second line may go on
        {{"a\r\nb\r"}, false}, // an LF after the CR could add nothing
        {{"a\r\n", "b\n"}, false},
        {{"a\r\n\r"}, false},                  // the second line is empty
        {{"a\r"}, true},                       // the first is complete, the second not begun
        {{std::string_view("x\0", 2)}, false}, // a NUL ends the text
        {{""}, true},
    };
    for (const auto &c : cases) {
        // Two lines of up to eight bytes, so the end of the second line is where the answer turns
        // to false.
        LineSplitter splitter({2, 8});
        bool wantsMore = true;
        // Only the answer to the last piece counts; each case has at least one, so the initial
        // value is never compared.
        for (const std::string_view piece : c.pieces)
            wantsMore = splitter.Take(piece);
        EXPECT_EQ(wantsMore, c.wantsMore) << testing::PrintToString(c.pieces);
        // Once refused, further bytes must be refused as well, even when they hold a complete
        // line.
        if (!c.wantsMore) {
            EXPECT_FALSE(splitter.Take("z\r\n"));
        }
    }
}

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

// Indexes start at 0, so the first one out of bounds equals the number of lines: "a\nb\nc\n" has
// three, as the final LF adds none, and index 3 fails.
INSTANTIATE_TEST_SUITE_P(Errors, LineIndexErrors,
                         testing::Values(IndexCase{"EmptyList", "", 0, "List index out of bounds (0)"},
                                         IndexCase{"OneLine", "a", 2, "List index out of bounds (2)"},
                                         IndexCase{"ThreeLines", "a\nb\nc\n", 3, "List index out of bounds (3)"},
                                         IndexCase{"Huge", "a", 123456789, "List index out of bounds (123456789)"}),
                         [](const auto &info) { return std::string(info.param.name); });

using LoadFromFile = InTemporaryFolder;

TEST_F(LoadFromFile, ReadsBytesWithoutTranslation)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // it is loaded. Binary mode stops Windows from turning the LF into CR LF.
    std::ofstream("Save Config.txt", std::ios::binary) << "VideoSize=3\r\nColor=2\rTimeStamp=3\n";
    ASSERT_TRUE(FileExists(Here(), "Save Config.txt"));
    EXPECT_EQ(Lines(StringList::LoadFromFile(Here(), "Save Config.txt")),
              (std::vector<std::string>{"VideoSize=3", "Color=2", "TimeStamp=3"}));
}

// The file is read a chunk at a time, and no further than asked.
TEST_F(LoadFromFile, ReadsChunksUntilToldToStop)
{
    // Two full chunks and three bytes more: as no chunk exceeds ReadChunkBytes, two calls cannot
    // reach the end, which is what lets the size check below prove an early stop.
    const std::string bytes = std::string(ReadChunkBytes * 2, 'a') + "end";
    WriteRaw("Save Config.txt", bytes);
    std::string read;
    std::size_t chunks = 0;
    ASSERT_TRUE(ReadFileBytes(Here(), "Save Config.txt", [&](std::string_view chunk) {
        EXPECT_LE(chunk.size(), ReadChunkBytes);
        read += chunk;
        // True after the first chunk and false after the second. ReadFileBytes still returns true
        // then, as stopping on request is no failure.
        return ++chunks < 2;
    }));
    EXPECT_EQ(chunks, 2U);
    EXPECT_EQ(read, bytes.substr(0, read.size()));
    EXPECT_LT(read.size(), bytes.size());

    // The second pass never asks to stop, so it must deliver every byte in order, with none lost
    // or doubled where chunks meet.
    read.clear();
    ASSERT_TRUE(ReadFileBytes(Here(), "Save Config.txt", [&](std::string_view chunk) {
        read += chunk;
        return true;
    }));
    EXPECT_EQ(read, bytes);
}

TEST_F(LoadFromFile, FolderOrMissingFileIsNoFileAndCannotBeOpened)
{
    ASSERT_TRUE(std::filesystem::create_directory("Save Config.txt"));
    EXPECT_FALSE(FileExists(Here(), "Save Config.txt"));
    EXPECT_FALSE(FileExists(Here(), "usercfg.txt"));
    try {
        (void)StringList::LoadFromFile(Here(), "usercfg.txt");
        // Without this a load that raises nothing would pass unnoticed.
        FAIL() << "a missing file was opened";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(), "Cannot open file usercfg.txt");
    }
}

} // namespace
