#include "errors.h"
#include "filestore.h"
#include "workingfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

std::string ReadAll(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteRaw(const char *name, const std::string &bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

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
    EXPECT_EQ(Entries(), QStringList{"usercfg.txt"}); // no temporary file left behind
}

TEST_F(WriteWholeFileTest, WriteSavedSelectionsUsesItsName)
{
    EXPECT_EQ(WriteSavedSelections(DefaultSelection), std::nullopt);
    EXPECT_EQ(ReadAll("Save Config.txt"), "VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0");
}

TEST_F(WriteWholeFileTest, FolderOfThatNameIsNotReplaced)
{
    ASSERT_TRUE(QDir().mkpath("usercfg.txt/inside"));
    const auto failure = WriteWholeFile("usercfg.txt", "new");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Message(), "Cannot write usercfg.txt: Is a directory");
    EXPECT_TRUE(QDir("usercfg.txt/inside").exists());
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
    ASSERT_TRUE(QDir().mkdir("usercfg.txt"));
    try {
        WriteConfigurationFiles(DefaultSelection, {2016, 6, 5, 9, 7, 3});
        FAIL() << "the failure went unreported";
    } catch (const EFWriteError &e) {
        EXPECT_EQ(e.Message(), "Cannot write usercfg.txt: Is a directory");
    }
    EXPECT_EQ(ReadAll("Save Config.txt").size(), 60U);
}

// The cases named Whoever run twice: as the user running the suite (root in
// CI) and, through CTest, as an unprivileged user.

// A file whose write permission is off is kept, even by root, who could
// write it; the other file is still written.
TEST_F(WriteWholeFileTest, WhoeverRunsReadOnlyFileIsLeftAsItWas)
{
    WriteRaw("usercfg.txt", "old content, longer than the new");
    ASSERT_EQ(::chmod("usercfg.txt", 0444), 0);
    try {
        WriteConfigurationFiles(DefaultSelection, {2016, 6, 5, 9, 7, 3});
        FAIL() << "the failure went unreported";
    } catch (const EFWriteError &e) {
        EXPECT_EQ(e.Message(), "Cannot write usercfg.txt: Permission denied");
    }
    EXPECT_EQ(ReadAll("usercfg.txt"), "old content, longer than the new");
    EXPECT_EQ(ReadAll("Save Config.txt").size(), 60U);
    EXPECT_EQ(Entries(), (QStringList{"Save Config.txt", "usercfg.txt"}));
}

// A symbolic link of either name is neither followed nor replaced: nothing
// outside the folder is ever written.
TEST_F(WriteWholeFileTest, WhoeverRunsSymbolicLinksAreLeftAsTheyAre)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string target = home.filePath("notes.txt").toStdString();
    WriteRaw(target.c_str(), "the user's own file");
    ASSERT_EQ(::symlink(target.c_str(), "usercfg.txt"), 0);
    ASSERT_EQ(::symlink(target.c_str(), "Save Config.txt"), 0);
    try {
        WriteConfigurationFiles(DefaultSelection, {2016, 6, 5, 9, 7, 3});
        FAIL() << "the failure went unreported";
    } catch (const EFWriteError &e) {
        EXPECT_EQ(e.Message(), "Cannot write usercfg.txt: Permission denied.\n"
                               "Cannot write Save Config.txt: Permission denied");
    }
    EXPECT_EQ(ReadAll(target.c_str()), "the user's own file");
    for (const char *link : {"usercfg.txt", "Save Config.txt"})
        EXPECT_EQ(QFile::symLinkTarget(link).toStdString(), target) << link;
    EXPECT_EQ(Entries(), (QStringList{"Save Config.txt", "usercfg.txt"}));
}

TEST_F(WriteWholeFileTest, UnprivilegedReadOnlyFolderGetsNoFile)
{
    ASSERT_NE(::geteuid(), 0U) << "run as an unprivileged user";
    WriteRaw("Save Config.txt", "old");
    ASSERT_EQ(::chmod(Folder().c_str(), 0555), 0);
    for (const char *name : {"usercfg.txt", "Save Config.txt"}) {
        const auto failure = WriteWholeFile(name, "new");
        ASSERT_TRUE(failure.has_value()) << name;
        EXPECT_EQ(failure->Message(), std::string("Cannot write ") + name + ": Permission denied");
    }
    EXPECT_EQ(ReadAll("Save Config.txt"), "old");
    EXPECT_EQ(Entries(), QStringList{"Save Config.txt"});

    try {
        WriteConfigurationFiles(DefaultSelection, {2016, 6, 5, 9, 7, 3});
        FAIL() << "the failure went unreported";
    } catch (const EFWriteError &e) {
        EXPECT_EQ(e.Message(), "Cannot write usercfg.txt: Permission denied.\n"
                               "Cannot write Save Config.txt: Permission denied");
    }
    EXPECT_EQ(ReadAll("Save Config.txt"), "old");
}

} // namespace
