// Files that another program holds open: which failures are waited for and
// for how long, and a write whose file is let go of meanwhile, or not. The
// pauses are stood in for, so that nothing really waits; a hold is let go
// of from them.

#include "fileservices.h"
#include "filestore.h"
#include "heldfile.h"
#include "heldopen.h"
#include "platform.h"
#include "workingfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Stands in for the pauses for the lifetime of the object: counts them and
// their milliseconds, and calls then with the count after each.
class Pauses
{
public:
    explicit Pauses(std::function<void(int count)> then = {})
    {
        Patience::SetPause([this, then = std::move(then)](unsigned long milliseconds) {
            ++count;
            this->milliseconds += milliseconds;
            if (then)
                then(count);
        });
    }
    ~Pauses() { Patience::SetPause({}); }
    Pauses(const Pauses &) = delete;
    Pauses &operator=(const Pauses &) = delete;

    int count = 0;
    unsigned long milliseconds = 0;
};

// About two seconds, for the whole replace.
void ExpectTheWholeWait(const Pauses &pauses)
{
    EXPECT_GE(pauses.milliseconds, 1500U);
    EXPECT_LE(pauses.milliseconds, 2500U);
}

enum class OldFile { Absent, Writable, ReadOnly };
constexpr int Never = 1000; // more failures than any wait

struct RetryCase
{
    const char *name;
    DWORD error;  // what the step fails with
    OldFile file; // the file the step is on
    int failures; // how many tries fail before the step succeeds
    DWORD result; // what the retried step gives
    int tries;    // how many tries that takes; for StillHeld, as many as the wait allows
    friend void PrintTo(const RetryCase &c, std::ostream *os) { *os << c.name; }
};

class Retry : public InTemporaryFolder, public testing::WithParamInterface<RetryCase>
{
};

// Only what a hold gives is tried again, and only until the wait is over;
// a read-only file, a full or write-protected card, a missing folder fail
// at the first try.
TEST_P(Retry, OnlyAHoldIsWaitedFor)
{
    const RetryCase &c = GetParam();
    if (c.file != OldFile::Absent)
        WriteRaw("usercfg.txt", "old");
    if (c.file == OldFile::ReadOnly) {
        ASSERT_TRUE(MakeReadOnly("usercfg.txt"));
    }
    const Pauses pauses;
    int tries = 0;
    Patience patience;
    EXPECT_EQ(patience.Try(L"usercfg.txt", [&] { return ++tries <= c.failures ? c.error : ERROR_SUCCESS; }), c.result);
    EXPECT_EQ(pauses.count, tries - 1);
    if (c.result == StillHeld) {
        ExpectTheWholeWait(pauses);
    } else {
        EXPECT_EQ(tries, c.tries);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patience, Retry,
    testing::Values(
        RetryCase{"SharingLetGoAfterOneTry", ERROR_SHARING_VIOLATION, OldFile::Writable, 1, ERROR_SUCCESS, 2},
        RetryCase{"LockLetGoAfterSeveral", ERROR_LOCK_VIOLATION, OldFile::Writable, 6, ERROR_SUCCESS, 7},
        RetryCase{"AccessDeniedLetGoAfterSeveral", ERROR_ACCESS_DENIED, OldFile::Writable, 4, ERROR_SUCCESS, 5},
        RetryCase{"SharingNeverLetGo", ERROR_SHARING_VIOLATION, OldFile::Absent, Never, StillHeld, 0},
        RetryCase{"AccessDeniedNeverLetGo", ERROR_ACCESS_DENIED, OldFile::Writable, Never, StillHeld, 0},
        RetryCase{"AccessDeniedReadOnly", ERROR_ACCESS_DENIED, OldFile::ReadOnly, Never, ERROR_ACCESS_DENIED, 1},
        RetryCase{"AccessDeniedNoFile", ERROR_ACCESS_DENIED, OldFile::Absent, Never, ERROR_ACCESS_DENIED, 1},
        RetryCase{"DiskFull", ERROR_DISK_FULL, OldFile::Writable, Never, ERROR_DISK_FULL, 1},
        RetryCase{"WriteProtected", ERROR_WRITE_PROTECT, OldFile::Writable, Never, ERROR_WRITE_PROTECT, 1},
        RetryCase{"FolderMissing", ERROR_PATH_NOT_FOUND, OldFile::Absent, Never, ERROR_PATH_NOT_FOUND, 1}),
    [](const auto &info) { return std::string(info.param.name); });

using HeldFile = InTemporaryFolder;

// Another program holds usercfg.txt open for reading, sharing reading and
// writing but not delete, as a virus scanner or an editor does.
void HoldAsAScanner(std::optional<HeldOpen> &hold, const wchar_t *name)
{
    hold.emplace(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_TRUE(hold->IsOpen()) << "error " << hold->Error();
}

// A hold that ends while the write waits costs nothing: the file is
// replaced, and nothing else is left.
TEST_F(HeldFile, AHoldThatEndsWithinTheWaitCostsNothing)
{
    WriteRaw("usercfg.txt", "old content, longer than the new");
    std::optional<HeldOpen> scanner;
    HoldAsAScanner(scanner, L"usercfg.txt");
    const Pauses pauses([&](int count) {
        if (count == 3)
            scanner.reset();
    });
    EXPECT_EQ(WriteWholeFile(Here(), "usercfg.txt", "new"), std::nullopt);
    EXPECT_EQ(pauses.count, 3);
    EXPECT_EQ(ReadAll("usercfg.txt"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"});
}

// A hold that outlasts the wait is named as what it is; the old file keeps
// its bytes, the other file is still written, and no temporary file is
// left. Once the other program lets go, the same call replaces it.
TEST_F(HeldFile, AHoldThatOutlastsTheWaitIsNamed)
{
    WriteRaw("usercfg.txt", "old content, longer than the new");
    {
        std::optional<HeldOpen> scanner;
        HoldAsAScanner(scanner, L"usercfg.txt");
        const Pauses pauses;
        EXPECT_EQ(FailureOfWritingBoth(Here()),
                  "Cannot write usercfg.txt: it is open in another program.\n"
                  "usercfg.txt was left as it was: the camera keeps its old settings. "
                  "Save Config.txt was written.\n"
                  "Close the program that has the file open, then press Create configuration file again.");
        ExpectTheWholeWait(pauses);
        EXPECT_EQ(ReadAll("usercfg.txt"), "old content, longer than the new");
        EXPECT_EQ(ReadAll("Save Config.txt").size(), 60U);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"}));
    }
    EXPECT_EQ(WriteWholeFile(Here(), "usercfg.txt", "new"), std::nullopt);
    EXPECT_EQ(ReadAll("usercfg.txt"), "new");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"}));
}

// The new file is moved through the utility's own handle, which has delete
// access and shares reading alone. So another program cannot open it, while
// it is written and read back, in a way that would hold up the move (a
// scanner that shares no delete access), nor to move or delete it; a move
// by its name, as MoveFileExW makes, would be refused the same way.
TEST_F(HeldFile, TheNewFileIsMovedThroughItsOwnHandle)
{
    WriteRaw("usercfg.txt", "old");
    std::optional<HeldOpen> scanner;
    std::optional<HeldOpen> mover;
    ReadBack::SetFilter([&](std::string &) {
        for (const std::string &entry : Entries())
            if (IsTemporaryNameOf("usercfg.txt", entry)) {
                const std::wstring name(entry.begin(), entry.end());
                scanner.emplace(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
                mover.emplace(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
            }
    });
    const Pauses pauses;
    const auto failure = WriteWholeFile(Here(), "usercfg.txt", "new");
    ReadBack::SetFilter({});
    ASSERT_TRUE(scanner.has_value() && mover.has_value()) << "no temporary file was read back";
    EXPECT_EQ(scanner->Error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(mover->Error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(pauses.count, 0);
    EXPECT_EQ(ReadAll("usercfg.txt"), "new");
}

} // namespace
