#include "filestore.h"
#include "writefailures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The advice for each kind, word for word, as the window and as the command
// line say it; a read-only file's on each system.
struct AdviceCase
{
    FailureKind kind;
    OwnersSystem system;
    std::string window;
    std::string commandLine;
    friend void PrintTo(const AdviceCase &c, std::ostream *os)
    {
        *os << static_cast<int>(c.kind) << " on " << static_cast<int>(c.system);
    }
};

const std::string pressAgain = ", then press Create configuration file again.";
const std::string runAgain = ", then run the command again.";

// The same words on every system but for a read-only file's.
AdviceCase Everywhere(FailureKind kind, const std::string &todo)
{
    return {kind, ThisSystem, todo + pressAgain, todo + runAgain};
}

class Advice : public testing::TestWithParam<AdviceCase>
{
};

TEST_P(Advice, NamesTheStepsAndHowToWriteAgain)
{
    EXPECT_EQ(AdviceFor(GetParam().kind, FrontEnd::Window, GetParam().system), GetParam().window);
    EXPECT_EQ(AdviceFor(GetParam().kind, FrontEnd::CommandLine, GetParam().system), GetParam().commandLine);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, Advice,
    testing::Values(
        Everywhere(FailureKind::CardFull, "The card is full: delete a video or other files on it"),
        Everywhere(FailureKind::CardLocked,
                   "The card is locked: slide the lock switch on its side towards the contacts"),
        AdviceCase{FailureKind::ReadOnlyFile, OwnersSystem::Windows,
                   "The file is read-only: right-click it, choose Properties and untick Read-only" + pressAgain,
                   "The file is read-only: right-click it, choose Properties and untick Read-only" + runAgain},
        AdviceCase{FailureKind::ReadOnlyFile, OwnersSystem::MacOS,
                   "The file is read-only: select it in the Finder, choose File > Get Info, untick Locked and give "
                   "yourself Read & Write" +
                       pressAgain,
                   "The file is read-only: select it in the Finder, choose File > Get Info, untick Locked and give "
                   "yourself Read & Write" +
                       runAgain},
        AdviceCase{FailureKind::ReadOnlyFile, OwnersSystem::Linux,
                   "The file is read-only: in the file manager, give yourself Read and Write under Properties > "
                   "Permissions, or run chmod u+w on it" +
                       pressAgain,
                   "The file is read-only: in the file manager, give yourself Read and Write under Properties > "
                   "Permissions, or run chmod u+w on it" +
                       runAgain},
        Everywhere(FailureKind::NotAFile, "A folder or a link has the file's name: move or rename it"),
        AdviceCase{FailureKind::NotKept, ThisSystem,
                   "Copy your videos off this card and do not use it in the camera again: test its real size with a "
                   "card-testing program.",
                   "Copy your videos off this card and do not use it in the camera again: test its real size with a "
                   "card-testing program."},
        Everywhere(FailureKind::HeldOpen, "Close the program that has the file open"),
        AdviceCase{FailureKind::CardMissing, ThisSystem,
                   "Put the card back in and open it in the utility again" + pressAgain,
                   "Put the card back in" + runAgain},
        Everywhere(FailureKind::NotAllowed, "Let the browser save changes to the card when it asks"),
        AdviceCase{FailureKind::Other, ThisSystem, "", ""}));

// The composed text takes the words of the front end in use, the window's
// unless the command line has said otherwise.
TEST(AdviceWords, ComposedTextUsesTheFrontEndInUse)
{
    const WriteFailure full{"usercfg.txt", "No space left on device", FailureKind::CardFull, FileLeft::AsItWas};
    const std::string neither = "Cannot write usercfg.txt: No space left on device.\nCannot write Save Config.txt: "
                                "No space left on device.\nNeither file was changed: the camera keeps its old "
                                "settings.\nThe card is full: delete a video or other files on it";
    WriteFailure fullToo = full;
    fullToo.fileName = "Save Config.txt";
    ASSERT_EQ(WordsInUse(), FrontEnd::Window);
    EXPECT_EQ(ComposeWriteFailures(full, fullToo), neither + pressAgain);
    UseWordsOf(FrontEnd::CommandLine);
    const std::string onCommandLine = ComposeWriteFailures(full, fullToo);
    UseWordsOf(FrontEnd::Window);
    EXPECT_EQ(onCommandLine, neither + runAgain);
}

} // namespace
