#include "errors.h"
#include "savedfiles.h"
#include "savedselections.h"
#include "workingfolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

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
