// Whether the Windows program asks for the card's folder at start: in a
// folder of a fixed disk only the camera's DCIM folder makes it the card,
// not the utility's own two files, written there by mistake once.

#include "cardfolder.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using StartedOnCardTest = InTemporaryFolder;

TEST_F(StartedOnCardTest, OnlyByTheCamerasDcimFolder)
{
    WriteRaw("usercfg.txt", "x");
    WriteRaw("Save Config.txt", "x");
    EXPECT_FALSE(StartedOnCard());
    ASSERT_TRUE(std::filesystem::create_directory("DCIM"));
    EXPECT_TRUE(StartedOnCard());
}

} // namespace
