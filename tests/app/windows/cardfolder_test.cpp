// Which folders count as the camera's card: the one question that decides
// whether the Windows program asks for the card's folder at start.

#include "cardfolder.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct CardCase
{
    const char *name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    bool card;
};

void PrintTo(const CardCase &c, std::ostream *out)
{
    *out << c.name;
}

class LooksLikeCardTest : public InTemporaryFolder, public testing::WithParamInterface<CardCase>
{
};

// Asked of the working folder ("") and of the same folder by its path, as
// the drive search asks of "E:\".
TEST_P(LooksLikeCardTest, WhatTheCameraLeavesThere)
{
    for (const std::string &file : GetParam().files)
        WriteRaw(file.c_str(), "x");
    for (const std::string &folder : GetParam().folders)
        ASSERT_TRUE(std::filesystem::create_directory(folder));
    EXPECT_EQ(LooksLikeCard(L""), GetParam().card);
    EXPECT_EQ(LooksLikeCard(std::filesystem::current_path().wstring() + L"\\"), GetParam().card);
    // The temporary folder is on a fixed disk: there only the files decide.
    if (GetDriveTypeW(nullptr) == DRIVE_FIXED) {
        EXPECT_EQ(StartedOnCard(), GetParam().card);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LooksLikeCardTest,
    testing::Values(CardCase{"Empty", {"notes.txt", "vantrel-setup.exe"}, {"Downloads"}, false},
                    CardCase{"CameraFile", {"usercfg.txt"}, {}, true},
                    CardCase{"SavedChoices", {"Save Config.txt"}, {}, true},
                    CardCase{"PictureFolder", {}, {"DCIM"}, true},
                    CardCase{"SameNamesTheWrongKind", {"DCIM"}, {"usercfg.txt", "Save Config.txt"}, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
