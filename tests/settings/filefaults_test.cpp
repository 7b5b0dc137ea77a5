// The write path under failing system calls. The calls are made to fail by
// libfiu's POSIX wrappers, preloaded into this test program (see
// CMakeLists.txt); each case switches one control point on around the write
// alone.

#include "errors.h"
#include "fileservices.h"
#include "filestore.h"
#include "workingfolder.h"

// fiu_fail and fiu_failinfo, for the stand-ins below.
#define FIU_ENABLE 1
#include <fiu-control.h>
#include <fiu.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>

// libfiu wraps open, rename and unlink, but not the calls within a folder
// that the file layer makes (openat, renameat, unlinkat): these stand in
// for them in this program, failing at the same control points, and
// otherwise call the system's own.
namespace {

template <typename Function> Function *Next(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name)); // NOLINT: dlsym's API
}

// Whether point is to fail now; errno is then the error the case gave.
bool Failing(const char *point)
{
    if (fiu_fail(point) == 0)
        return false;
    errno = static_cast<int>(reinterpret_cast<std::intptr_t>(fiu_failinfo())); // NOLINT: libfiu's API
    return true;
}

} // namespace

// The C library names the parameters with reserved names of its own.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int openat(int folder, const char *name, int flags, ...)
{
    static auto *const real = Next<int(int, const char *, int, ...)>("openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list rest;
        va_start(rest, flags);
        mode = va_arg(rest, mode_t);
        va_end(rest);
    }
    return Failing("posix/io/oc/open") ? -1 : real(folder, name, flags, mode);
}

// The C library names the parameters with reserved names of its own.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int renameat(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    static auto *const real = Next<int(int, const char *, int, const char *)>("renameat");
    return Failing("posix/io/dir/rename") ? -1 : real(fromFolder, from, toFolder, to);
}

// The C library names the parameters with reserved names of its own.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int unlinkat(int folder, const char *name, int flags) noexcept
{
    static auto *const real = Next<int(int, const char *, int)>("unlinkat");
    return Failing("posix/io/dir/unlink") ? -1 : real(folder, name, flags);
}

namespace {

// For a fault on one call only: which call of the function fails, counted
// from 1, and how many have been made.
int failingCall = 0;
int callsSoFar = 0;

int FailThatCallOnly(const char * /*name*/, int * /*failnum*/, void ** /*failinfo*/, unsigned int * /*flags*/)
{
    return ++callsSoFar == failingCall ? 1 : 0;
}

// Switches a libfiu control point on for the lifetime of the object, making
// the call fail with error; with onCall set, only that call fails.
class Fault
{
public:
    Fault(const char *point, int error, int onCall = 0) : point_(point)
    {
        fiu_init(0);
        void *const info = reinterpret_cast<void *>(static_cast<intptr_t>(error)); // NOLINT: libfiu's API
        if (onCall == 0) {
            fiu_enable(point, 1, info, 0);
            return;
        }
        failingCall = onCall;
        callsSoFar = 0;
        fiu_enable_external(point, 1, info, 0, FailThatCallOnly);
    }
    ~Fault() { fiu_disable(point_); }
    Fault(const Fault &) = delete;
    Fault &operator=(const Fault &) = delete;

private:
    const char *point_;
};

struct FaultCase
{
    const char *name;
    const char *point; // libfiu's name for the failing call
    int error;         // the errno it fails with
    int failOnCall;    // 0: every call fails
    const char *reason;
    friend void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }
};

const std::string oldConfiguration = "old camera settings, longer than nothing";
const std::string oldSelections = "VideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1";

// Without the wrappers no call would fail and the cases would prove nothing.
class WithFaults : public InTemporaryFolder
{
protected:
    void SetUp() override
    {
        ASSERT_NE(::dlopen(FIU_POSIX_PRELOAD, RTLD_NOW | RTLD_NOLOAD), nullptr)
            << "run with LD_PRELOAD=" << FIU_POSIX_PRELOAD;
        InTemporaryFolder::SetUp();
    }
};

class FailingStep : public WithFaults, public testing::WithParamInterface<FaultCase>
{
protected:
    void SetUp() override
    {
        WithFaults::SetUp();
        WriteRaw("usercfg.txt", oldConfiguration);
        WriteRaw("Save Config.txt", oldSelections);
    }
};

// Whatever step fails, the old files keep every byte, nothing else is left
// in the folder, and the failure names the file with the system's reason.
TEST_P(FailingStep, KeepsTheOldFilesAndReportsEachFile)
{
    const FaultCase &c = GetParam();
    {
        const Fault fault(c.point, c.error, c.failOnCall);
        const auto failure = WriteWholeFile(Here(), "usercfg.txt", "new");
        ASSERT_TRUE(failure.has_value()) << "the failure went unreported";
        EXPECT_EQ(failure->Message(), std::string("Cannot write usercfg.txt: ") + c.reason);
    }
    EXPECT_EQ(ReadAll("usercfg.txt"), oldConfiguration);

    {
        // A full card is told to make room; an input/output error has no
        // advice that would always be right.
        const Fault fault(c.point, c.error, c.failOnCall);
        EXPECT_EQ(FailureOfWritingBoth(Here()),
                  std::string("Cannot write usercfg.txt: ") + c.reason + ".\nCannot write Save Config.txt: " +
                      c.reason + ".\nNeither file was changed: the camera keeps its old settings." +
                      (c.error == ENOSPC ? "\nThe card is full: delete a video or other files on it, then press Create "
                                           "configuration file again."
                                         : ""));
    }
    EXPECT_EQ(ReadAll("usercfg.txt"), oldConfiguration);
    EXPECT_EQ(ReadAll("Save Config.txt"), oldSelections);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Save Config.txt", "usercfg.txt"}));

    // Once the cause is gone, the same call writes both.
    WriteConfigurationFiles(Here(), DefaultSelection, {2016, 6, 5, 9, 7, 3});
    EXPECT_EQ(ReadAll("Save Config.txt"), "VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0");
    EXPECT_EQ(ReadAll("usercfg.txt").size(), 203U);
}

INSTANTIATE_TEST_SUITE_P(
    WriteWholeFile, FailingStep,
    testing::Values(FaultCase{"CreateNoSpace", "posix/io/oc/open", ENOSPC, 0, "No space left on device"},
                    FaultCase{"WriteNoSpace", "posix/io/rw/write", ENOSPC, 0, "No space left on device"},
                    FaultCase{"WriteInputOutput", "posix/io/rw/write", EIO, 0, "Input/output error"},
                    FaultCase{"SyncInputOutput", "posix/io/sync/fsync", EIO, 0, "Input/output error"},
                    FaultCase{"ReadBackInputOutput", "posix/io/rw/read", EIO, 0, "Input/output error"},
                    FaultCase{"RenameInputOutput", "posix/io/dir/rename", EIO, 0, "Input/output error"}),
    [](const auto &info) { return std::string(info.param.name); });

using DurableWrite = WithFaults;

class AfterRename : public WithFaults, public testing::WithParamInterface<FaultCase>
{
};

// Once the new file is renamed into place, a failing sync or close cannot
// bring the old one back: it is reported, and nothing but the new file is
// left. Some file systems cannot sync a folder at all; that is no failure.
TEST_P(AfterRename, AFailureIsReportedWithTheNewFileInPlace)
{
    const FaultCase &c = GetParam();
    WriteRaw("usercfg.txt", oldConfiguration);
    {
        const Fault fault(c.point, c.error, c.failOnCall);
        const auto failure = WriteWholeFile(Here(), "usercfg.txt", "new");
        EXPECT_EQ(failure ? failure->reason : "", c.reason);
        EXPECT_EQ(failure ? failure->left : FileLeft::New, FileLeft::New);
    }
    EXPECT_EQ(ReadAll("usercfg.txt"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"});
}

// The box says so: each file is new, but may not have reached the card.
TEST_F(DurableWrite, AFailureAfterTheRenameIsToldAsAFileWrittenButUnsure)
{
    const Fault fault("posix/io/oc/close", EIO);
    EXPECT_EQ(FailureOfWritingBoth(Here()), "Cannot write usercfg.txt: Input/output error.\n"
                                            "Cannot write Save Config.txt: Input/output error.\n"
                                            "usercfg.txt was written, but may not be on the card in full. "
                                            "Save Config.txt was written, but may not be on the card in full.");
}

// The fsync calls of a write over an old file: the new file, the folder,
// the new file again under its name, the folder again.
INSTANTIATE_TEST_SUITE_P(
    WriteWholeFile, AfterRename,
    testing::Values(FaultCase{"FolderSync", "posix/io/sync/fsync", EIO, 2, "Input/output error"},
                    FaultCase{"RenamedFileSync", "posix/io/sync/fsync", EIO, 3, "Input/output error"},
                    FaultCase{"Close", "posix/io/oc/close", EIO, 0, "Input/output error"},
                    FaultCase{"LastFolderSync", "posix/io/sync/fsync", EIO, 4, "Input/output error"},
                    FaultCase{"FolderCannotBeSynced", "posix/io/sync/fsync", EINVAL, 4, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// On exFAT a file of the new size is overwritten in place. A step that fails
// once leaves the old bytes, written back, and is named; when writing them
// back fails too, the old content is named as lost.
class InPlaceStep : public WithFaults, public testing::WithParamInterface<FaultCase>
{
protected:
    void SetUp() override
    {
        WithFaults::SetUp();
        InPlaceVolumes::SetEverywhere(true);
    }
    void TearDown() override
    {
        InPlaceVolumes::SetEverywhere(false);
        WithFaults::TearDown();
    }
};

TEST_P(InPlaceStep, FailsWithTheOldBytesBackOrNamesThemLost)
{
    const FaultCase &c = GetParam();
    const std::string newSelections = "VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0";
    ASSERT_EQ(newSelections.size(), oldSelections.size());
    WriteRaw("Save Config.txt", oldSelections);
    {
        const Fault fault(c.point, c.error, c.failOnCall);
        const auto failure = WriteWholeFile(Here(), "Save Config.txt", newSelections);
        EXPECT_EQ(failure ? failure->reason : "", c.reason);
    }
    EXPECT_EQ(ReadAll("Save Config.txt"), oldSelections); // nothing new reached the file, or it was undone
    EXPECT_EQ(Entries(), std::vector<std::string>{"Save Config.txt"});
}

// The calls, in order: the old bytes read (pread); the new ones written
// and synced; the old ones written and synced on a failure.
INSTANTIATE_TEST_SUITE_P(
    WriteWholeFile, InPlaceStep,
    testing::Values(FaultCase{"OldBytesUnreadable", "posix/io/rw/pread", EIO, 0, "Input/output error"},
                    FaultCase{"WriteOnce", "posix/io/rw/write", EIO, 1, "Input/output error"},
                    FaultCase{"SyncOnce", "posix/io/sync/fsync", EIO, 1, "Input/output error"},
                    FaultCase{"WriteEveryTime", "posix/io/rw/write", EIO, 0,
                              "the card kept neither what was written nor the old content (it may be failing or "
                              "counterfeit)"}),
    [](const auto &info) { return std::string(info.param.name); });

// Short writes are continued until every byte is stored.
TEST_F(DurableWrite, ShortWritesStillGiveTheExactBytes)
{
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += static_cast<char>(i * 7);
    {
        const Fault fault("posix/io/rw/write/reduce", 0);
        EXPECT_EQ(WriteWholeFile(Here(), "usercfg.txt", content), std::nullopt);
    }
    EXPECT_EQ(ReadAll("usercfg.txt"), content);
    EXPECT_EQ(Entries(), std::vector<std::string>{"usercfg.txt"});
}

} // namespace
