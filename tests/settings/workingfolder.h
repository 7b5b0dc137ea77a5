#pragma once

#include "errors.h"
#include "filestore.h"
#include "folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// A new empty folder in the system's temporary folder, open to its owner
// alone; removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        namespace fs = std::filesystem;
        std::random_device random;
        const fs::path base = fs::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate = base / ("vantrel-test-" + std::to_string(random()));
            if (fs::create_directory(candidate)) {
                path_ = candidate;
                fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
                return;
            }
        }
        throw std::runtime_error("no unused temporary folder name");
    }
    ~TemporaryFolder()
    {
        // A test may have taken the write permission from the folder or its
        // files; a read-only file cannot be deleted on Windows. Links are
        // left alone: the permissions would be set on what they lead to.
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (fs::recursive_directory_iterator entry(path_, ignored), end; entry != end; entry.increment(ignored))
            if (!entry->is_symlink(ignored))
                fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    [[nodiscard]] const std::filesystem::path &Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A folder's entries, without "." and "..", as UTF-8, in byte order.
inline std::vector<std::string> EntriesOf(const std::filesystem::path &folder)
{
    std::vector<std::string> entries;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::u8string name = entry.path().filename().u8string();
        entries.emplace_back(name.begin(), name.end());
    }
    std::ranges::sort(entries);
    return entries;
}

// Runs each test in a fresh empty folder, which the utility is given
// (Here()) to read and write its files in. It is the working folder too,
// so that the test's own checks name the files by their bare names.
class InTemporaryFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        Enter(folder_.Path());
    }
    // Before the folder goes: Windows cannot remove the working folder.
    void TearDown() override
    {
        here_.reset();
        std::filesystem::current_path(previous_);
    }

    // Makes folder the working folder and the one the utility is given.
    void Enter(const std::filesystem::path &folder)
    {
        std::filesystem::current_path(folder);
        here_ = std::make_unique<::Folder>(".");
    }
    [[nodiscard]] const ::Folder &Here() const { return *here_; }

    // The temporary folder's entries (see EntriesOf).
    [[nodiscard]] std::vector<std::string> Entries() const { return EntriesOf(folder_.Path()); }
    [[nodiscard]] std::string Path() const { return folder_.Path().string(); }

private:
    TemporaryFolder folder_;
    std::filesystem::path previous_;
    std::unique_ptr<::Folder> here_;
};

// A file's bytes, read past the code under test.
inline std::string ReadAll(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteRaw(const char *name, const std::string &bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

// Writes both files of the defaults into folder, as the window's commands
// do; returns the message naming each file that could not be written, or ""
// when both were.
inline std::string FailureOfWritingBoth(const Folder &folder)
{
    try {
        WriteConfigurationFiles(folder, DefaultSelection, {2016, 6, 5, 9, 7, 3});
    } catch (const EFWriteError &e) {
        return e.Message();
    }
    return "";
}
