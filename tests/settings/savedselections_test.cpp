#include "errors.h"
#include "savedfiles.h"
#include "savedselections.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using SavedSelectionsFile = InTemporaryFolder;

class LoadingSavedSelections : public testing::TestWithParam<SavedFileCase>
{
};

TEST_P(LoadingSavedSelections, SelectByLineIndexFromDefaults)
{
    const SavedFileCase &c = GetParam();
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
    EXPECT_EQ(selection, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadingSavedSelections, testing::ValuesIn(SavedFileCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SavedSelectionsFile, AbsentOrFolderIsNoFile)
{
    EXPECT_FALSE(ReadSavedSelectionsFile().has_value());
    ASSERT_TRUE(std::filesystem::create_directory("Save Config.txt"));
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

} // namespace
