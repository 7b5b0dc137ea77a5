#include "fileservices.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

// Why name must not be replaced, or 0. A symbolic link is refused rather
// than followed, so nothing outside the folder is ever written; a file whose
// owner may not write it counts as read-only even for root, who could.
int RefusalFor(const std::string &name)
{
    struct stat status = {};
    if (::lstat(name.c_str(), &status) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (S_ISLNK(status.st_mode) || (status.st_mode & S_IWUSR) == 0)
        return EACCES;
    return ::access(name.c_str(), W_OK) == 0 ? 0 : errno;
}

// A new, empty file beside name (same folder, so the rename cannot cross
// file systems), with a name nobody else uses. Returns its descriptor, or -1
// with errno set.
int CreateTemporaryBeside(const std::string &name, std::string &temporaryName)
{
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = "." + name + ".";
        for (int i = 0; i < 6; ++i)
            temporaryName += letters[pick(random)];
        const int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes every byte: a short write is continued where it stopped.
int WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO; // no progress and no reason: the device took nothing
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Puts the folder's entries on the storage, so that the rename survives the
// card being pulled. Some file systems cannot sync a folder at all (EINVAL);
// that is no failure of the write.
int SyncWorkingFolder()
{
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error == EINVAL ? 0 : error;
}

} // namespace

bool FileExists(const std::string &name)
{
    struct stat status = {};
    return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ReadFileBytes(const std::string &name, const TakeBytes &take)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<char> buffer(ReadChunkBytes);
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || !take(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            break;
    }
    ::close(fd);
    return got >= 0;
}

std::optional<std::string> ReplaceFile(const std::string &name, std::string_view content)
{
    // Checked before anything is created. Should a link or folder of that
    // name appear after the check, the rename replaces the entry itself or
    // fails: it never writes through a link.
    if (const int refusal = RefusalFor(name))
        return Reason(refusal);

    std::string temporaryName;
    const int fd = CreateTemporaryBeside(name, temporaryName);
    if (fd < 0)
        return Reason(errno);
    // Every step is checked; the first failure is the one reported.
    int error = WriteAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporaryName.c_str(), name.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporaryName.c_str()); // the old file is untouched; leave nothing else
        return Reason(error);
    }
    if (const int syncError = SyncWorkingFolder())
        return Reason(syncError);
    return std::nullopt;
}
