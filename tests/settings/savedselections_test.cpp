/*
 * Takes a saved selections file in the working folder through reading and applying, and checks the
 * selection and the error message that result. The table cases start from DefaultSelection and go
 * from ReadSavedSelectionsFile on to ApplySavedSelections, while the other tests stop at the read.
 * An absent file or a folder of that name gives an empty optional, but a file that cannot be
 * opened raises EFOpenError.
 */
#include "errors.h"
#include "platform.h"
#include "savedfiles.h"
#include "savedselections.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using SavedSelectionsFile = InTemporaryFolder;

// Each file as the load reads it from the working folder.
class LoadingSavedSelections : public InTemporaryFolder, public testing::WithParamInterface<SavedFileCase>
{
};

TEST_P(LoadingSavedSelections, SelectByLineIndexFromDefaults)
{
    const SavedFileCase &c = GetParam();
    WriteRaw("Save Config.txt", c.bytes);
    Selection selection = DefaultSelection;
    std::string error;
    try {
        const std::optional<StringList> lines = ReadSavedSelectionsFile(Here());
        ASSERT_TRUE(lines.has_value());
        ApplySavedSelections(
            *lines, [&](const SettingGroup &group, const std::string &line) { SelectByLine(selection, group, line); });
    } catch (const EStringListError &e) {
        error = e.Message();
    }
    // Both are compared whether or not an error was raised, so a failing case also fixes which
    // selections were made before the exception.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(selection, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadingSavedSelections, testing::ValuesIn(SavedFileCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SavedSelectionsFile, AbsentOrFolderIsNoFile)
{
    EXPECT_FALSE(ReadSavedSelectionsFile(Here()).has_value());
    ASSERT_TRUE(std::filesystem::create_directory("Save Config.txt"));
    EXPECT_FALSE(ReadSavedSelectionsFile(Here()).has_value());
}

TEST_F(SavedSelectionsFile, ReadsTheLines)
{
    // Binary mode keeps the CR LF as written on Windows too. The last line has no line end and
    // still counts, at index 1.
    std::ofstream("Save Config.txt", std::ios::binary) << "VideoSize=3\r\nColor=2";
    const auto lines = ReadSavedSelectionsFile(Here());
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->Count(), 2U);
    EXPECT_EQ(lines->Get(1), "Color=2");
}

// A file that exists but cannot be read is reported, not taken for a start
// without saved choices. Permissions bind only an unprivileged user.
TEST_F(SavedSelectionsFile, UnprivilegedUnreadableFileRaisesTheOpenError)
{
    WriteRaw("Save Config.txt", "VideoSize=3");
    const auto unreadable = MakeUnreadable("Save Config.txt");
    // Otherwise the read would succeed and the failure below would wrongly blame the load.
    ASSERT_TRUE(unreadable) << "the file is still readable: run as an unprivileged user";
    try {
        (void)ReadSavedSelectionsFile(Here());
        FAIL() << "an unreadable file was read";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(), "Cannot open file Save Config.txt");
    }
}

} // namespace
