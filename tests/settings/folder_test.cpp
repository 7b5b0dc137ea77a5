// The folder the utility is given: which folders count as the camera's
// card, and that its files go into that folder whatever the working folder.

#include "fileservices.h"
#include "filestore.h"
#include "folder.h"
#include "savedselections.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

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

// Real folders in the temporary folder, which is no drive's root: only what
// it holds decides, asked of the working folder and of the folder by path.
TEST_P(LooksLikeCardTest, OnlyTheCamerasDcimFolderMakesAFolderACard)
{
    for (const std::string &file : GetParam().files)
        WriteRaw(file.c_str(), "x");
    for (const std::string &folder : GetParam().folders)
        ASSERT_TRUE(std::filesystem::create_directory(folder));
    EXPECT_EQ(LooksLikeCard(Here()), GetParam().card);
    EXPECT_EQ(LooksLikeCard(Folder(Path())), GetParam().card);
}

INSTANTIATE_TEST_SUITE_P(Folders, LooksLikeCardTest,
                         testing::Values(CardCase{"Empty", {}, {}, false},
                                         CardCase{"Downloads", {"notes.txt", "vantrel-setup.exe"}, {"Music"}, false},
                                         CardCase{"OurTwoFilesOnly", {"usercfg.txt", "Save Config.txt"}, {}, false},
                                         CardCase{"Dcim", {}, {"DCIM"}, true},
                                         CardCase{
                                             "DcimBesideOurFiles", {"usercfg.txt", "Save Config.txt"}, {"DCIM"}, true},
                                         CardCase{"DcimAsAFile", {"DCIM"}, {}, false}),
                         [](const auto &info) { return std::string(info.param.name); });

using GivenFolder = InTemporaryFolder;

// Opened once, the folder keeps the files however the working folder
// changes after: an interrupted write completed, the saved choices read and
// both files written there, and nothing in the working folder.
TEST_F(GivenFolder, HoldsTheFilesWhateverTheWorkingFolder)
{
    ASSERT_TRUE(std::filesystem::create_directory("card"));
    ASSERT_TRUE(std::filesystem::create_directory("elsewhere"));
    const std::string saved = "VideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1";
    WriteRaw("card/.Save Config.txt.a1B2c3", saved);
    const Folder card("card");
    ASSERT_TRUE(card.IsOpen()) << card.Reason();
    EXPECT_EQ(card.Path(), (std::filesystem::current_path() / "card").string());
    Enter("elsewhere");

    CompleteInterruptedWrites(card);
    const auto lines = ReadSavedSelectionsFile(card);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->Get(0), "VideoSize=3");
    WriteConfigurationFiles(card, DefaultSelection, {2016, 6, 5, 9, 7, 3});
    EXPECT_EQ(EntriesOf(Path() + "/card"), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"}));
    EXPECT_EQ(EntriesOf(Path() + "/elsewhere"), std::vector<std::string>{});
}

// A folder that is not there, or a file: not open, the system's reason
// told, and no file is written in its name.
TEST_F(GivenFolder, ThatCannotBeOpenedGetsNoFile)
{
    WriteRaw("notes.txt", "x");
    for (const char *name : {"nowhere", "notes.txt"}) {
        const Folder folder(name);
        EXPECT_FALSE(folder.IsOpen()) << name;
        EXPECT_FALSE(folder.Reason().empty()) << name;
        EXPECT_EQ(folder.Path(), (std::filesystem::current_path() / name).string());
        const auto failure = WriteWholeFile(folder, "usercfg.txt", "new");
        EXPECT_EQ(failure ? failure->reason : "", folder.Reason()) << name;
        EXPECT_FALSE(FileExists(folder, "usercfg.txt"));
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"notes.txt"});
}

} // namespace
