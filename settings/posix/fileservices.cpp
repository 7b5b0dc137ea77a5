#include "fileservices.h"

#include "drives.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The error of a new file that read back other than written, and of a file
// overwritten in place whose old bytes, written back, did not read back
// either.
constexpr int NotKept = -1;
constexpr int NeitherKept = -2;

// Why a write failed, and what it left of the file where the failure did
// not undo the new content itself.
ReplaceFailure Failure(int error, FileLeft left = FileLeft::AsItWas)
{
    if (error == NotKept)
        return {std::string(Tr(NotKeptReason)), FailureKind::NotKept, left};
    if (error == NeitherKept)
        return {std::string(Tr(NeitherKeptReason)), FailureKind::NotKept, FileLeft::Damaged};
    return {std::strerror(error), KindOfPosixError(error), left};
}

// A file descriptor, closed when it goes out of scope unless closed before.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { (void)Close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    [[nodiscard]] int Get() const { return fd_; }
    // Closes the descriptor held, if any, and holds fd instead.
    void Reset(int fd)
    {
        (void)Close();
        fd_ = fd;
    }
    // Closes it; returns the error close gave, or 0.
    int Close()
    {
        if (fd_ < 0)
            return 0;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The new file, beside the one it is to replace until it is renamed over
// it. Removed when it goes out of scope unless renamed: up to the rename the
// old file is untouched, and nothing else is to be left.
class TemporaryFile
{
public:
    explicit TemporaryFile(int folder) : folder_(folder) {}
    ~TemporaryFile()
    {
        if (name_.empty() || renamed_)
            return;
        (void)file_.Close();
        ::unlinkat(folder_, name_.c_str(), 0);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Makes it, empty and open for writing, beside target; 0 or errno.
    int Create(const std::string &target)
    {
        int error = 0;
        const bool named = CreateTemporaryBeside(target, [&](const std::string &candidate) {
            const int fd =
                ::openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                file_.Reset(fd);
                name_ = candidate;
                return false;
            }
            error = errno;
            return error == EEXIST;
        });
        return named ? error : EEXIST;
    }
    [[nodiscard]] int Get() const { return file_.Get(); }
    [[nodiscard]] const std::string &Name() const { return name_; }
    // Renames it over target, which from then on it is; 0 or errno.
    int RenameOver(const std::string &target)
    {
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
            return errno;
        renamed_ = true;
        return 0;
    }
    // Closes it; returns the error close gave, or 0.
    int Close() { return file_.Close(); }

private:
    int folder_;
    Descriptor file_{-1};
    std::string name_;
    bool renamed_ = false;
};

// Why name must not be replaced, or nothing. A symbolic link is refused
// rather than followed, so nothing outside the folder is ever written; a
// file whose owner may not write it counts as read-only even for root, who
// could.
std::optional<ReplaceFailure> RefusalFor(int folder, const std::string &name)
{
    struct stat status = {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(Failure(errno));
    if (S_ISDIR(status.st_mode))
        return Failure(EISDIR);
    if (S_ISLNK(status.st_mode))
        return ReplaceFailure{std::strerror(EACCES), FailureKind::NotAFile};
    if ((status.st_mode & S_IWUSR) == 0)
        return ReplaceFailure{std::strerror(EACCES), FailureKind::ReadOnlyFile};
    if (::faccessat(folder, name.c_str(), W_OK, 0) == 0)
        return std::nullopt;
    // Another's file that we may not write is read-only to us; a read-only
    // file system is the card's lock.
    const int error = errno;
    ReplaceFailure refusal = Failure(error);
    if (error == EACCES)
        refusal.kind = FailureKind::ReadOnlyFile;
    return refusal;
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

// Reads the file fd (named name in folder) back from the storage rather than from the
// system's cache, and compares it with content: 0 when they match, NotKept
// when not, errno when it cannot be read. Its pages, clean once synced, are
// dropped first, and it is read with O_DIRECT, which goes to the device
// itself. A file system that quietly serves O_DIRECT from its cache reads
// from the device all the same, the pages being gone. One that refuses
// O_DIRECT (tmpfs) is read as usual: there the pages are the storage, with
// no device behind them, so the check can only confirm what it holds.
int CheckKept(int folder, int fd, const std::string &name, std::string_view content)
{
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    int fdRead = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECT | O_NOFOLLOW | O_CLOEXEC);
    if (fdRead < 0 && errno == EINVAL)
        fdRead = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const Descriptor reader(fdRead);
    if (!reader.IsOpen())
        return errno;
    // O_DIRECT reads whole blocks into aligned memory; 4096 bytes suit
    // devices of 512- and 4096-byte sectors. A shorter read is the end.
    alignas(4096) std::array<char, 4096> block{};
    std::string bytes;
    for (;;) {
        const ssize_t got = ::read(reader.Get(), block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        bytes.append(block.data(), static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < block.size())
            break;
    }
    return ReadBack::Matches(std::move(bytes), content) ? 0 : NotKept;
}

// Puts the folder's entries on the storage, so that the rename survives the
// card being pulled. Some file systems cannot sync a folder at all (EINVAL);
// that is no failure of the write.
int SyncFolder(int folder)
{
    const int error = ::fsync(folder) == 0 ? 0 : errno;
    return error == EINVAL ? 0 : error;
}

// Puts content into the new file and on the storage, and reads it back
// from there. Every step is checked; the first failure is the one reported.
int WriteKept(int folder, const TemporaryFile &file, std::string_view content)
{
    if (const int error = WriteAll(file.Get(), content))
        return error;
    if (::fsync(file.Get()) != 0)
        return errno;
    // A card that drops writes (a fake capacity, worn-out blocks) reports no
    // error: only what it gives back shows it, so only a file read back
    // whole replaces the old one. Read before the rename, the check changes
    // nothing the card is given to write.
    return CheckKept(folder, file.Get(), file.Name(), content);
}

// Puts the rename on the storage, once the new file is in place. vfat's
// rename writes no folder entry under the new name: it only marks the file
// as needing one, which a sync of the file writes. A sync of the folder
// writes the rest of the rename: the temporary name's entry removed and,
// for a name that is new, an entry for it that names no data yet. The order
// of the two decides what a pull between them leaves on the card.
int PutRenameOnStorage(int folder, TemporaryFile &file, Descriptor &old)
{
    if (old.IsOpen()) {
        // Over an old file, the folder first: the temporary name goes while
        // the old entry still names the old clusters, still allocated. The
        // other way round both names would name the new clusters for a
        // moment, and a disk check keeps only one of two such files.
        if (const int error = SyncFolder(folder))
            return error;
    }
    // For a name that is new, the file first: the folder first would put
    // an empty file of that name on the card.
    if (::fsync(file.Get()) != 0)
        return errno;
    if (const int error = file.Close())
        return error;
    // Now the old clusters may go. The folder's sync puts on the card what
    // is left: the table freeing them, and for a name that is new, the
    // temporary name's entry removed, so that a pull from here on leaves
    // the card as a clean unmount would.
    (void)old.Close();
    return SyncFolder(folder);
}

// Whether the open file fd lies on exFAT, as the kernel's driver mounts it.
// exfat-fuse is not recognised: its mounts show as FUSE's "fuseblk" with no
// subtype, as ntfs-3g's do, and only the device, which a user is seldom let
// read, would tell them apart; there the usual replace stays.
bool OnExfat(int fd)
{
    if (InPlaceVolumes::Everywhere())
        return true;
    struct statfs volume = {};
    return ::fstatfs(fd, &volume) == 0 && volume.f_type == EXFAT_SUPER_MAGIC;
}

// The old file name, held by old, opened for reading and writing where it
// is to be overwritten in place: on exFAT, a regular file of exactly size
// bytes. Opened again by name (old, opened with O_PATH, can do neither), so
// it must be the very file checked: not a link, nor another file put in its
// place since. -1 everywhere else, where it is replaced as usual.
int OpenForOverwrite(int folder, const std::string &name, const Descriptor &old, std::size_t size)
{
    struct stat checked = {};
    if (!old.IsOpen() || ::fstat(old.Get(), &checked) != 0 || !S_ISREG(checked.st_mode) ||
        static_cast<std::size_t>(checked.st_size) != size || !OnExfat(old.Get()))
        return -1;
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened = {};
    if (fd >= 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == checked.st_dev && opened.st_ino == checked.st_ino &&
        opened.st_size == checked.st_size)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Reads size bytes of the file fd from its start into bytes; 0 or errno.
int ReadWhole(int fd, std::size_t size, std::string &bytes)
{
    bytes.assign(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return EIO; // shorter than it was when checked: no whole old bytes to go back to
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

// Writes bytes over the file fd (named name in folder) from its start, without
// truncating it, puts them on the storage and reads them back from there;
// 0, NotKept or errno.
int OverwriteKept(int folder, int fd, const std::string &name, std::string_view bytes)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = WriteAll(fd, bytes))
        return error;
    if (::fsync(fd) != 0)
        return errno;
    return CheckKept(folder, fd, name, bytes);
}

// Overwrites the file fd (named name in folder) with content, of its size, in place.
// Its old bytes are read first: if content does not reach the storage
// whole, whatever of it did is undone by writing them back the same way.
// 0; the failure of content when the old bytes are back; NeitherKept when
// they are not.
int OverwriteInPlace(int folder, int fd, const std::string &name, std::string_view content)
{
    std::string old;
    if (const int error = ReadWhole(fd, content.size(), old))
        return error;
    const int error = OverwriteKept(folder, fd, name, content);
    if (error == 0)
        return 0;
    return OverwriteKept(folder, fd, name, old) == 0 ? error : NeitherKept;
}

// Removes the files that an earlier write of name left under its temporary
// names, once name is written, and puts their removal on the storage; one
// that cannot be removed stays. Nothing is reported: name is written
// whatever becomes of them.
void RemoveLeftTemporaries(const Folder &folder, const std::string &name)
{
    bool removed = false;
    for (const std::string &entry : LeftTemporariesOf(folder, name))
        removed = ::unlinkat(folder.Descriptor(), entry.c_str(), 0) == 0 || removed;
    if (removed)
        (void)SyncFolder(folder.Descriptor());
}

// The working folder's path, or "" when it cannot be told.
std::string WorkingFolderPath()
{
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

// path made absolute by the working folder's path, "." and ".." taken away
// by their names, as a shell's cd does.
std::string AbsolutePath(const std::string &path)
{
    std::vector<std::string> names;
    const auto add = [&names](const std::string &from) {
        std::size_t start = 0;
        while (start <= from.size()) {
            const std::size_t end = std::min(from.find('/', start), from.size());
            const std::string name = from.substr(start, end - start);
            if (name == "..") {
                if (!names.empty())
                    names.pop_back();
            } else if (!name.empty() && name != ".") {
                names.push_back(name);
            }
            start = end + 1;
        }
    };
    if (!path.starts_with('/'))
        add(WorkingFolderPath());
    add(path);
    std::string absolute;
    for (const std::string &name : names)
        absolute += "/" + name;
    return absolute.empty() ? "/" : absolute;
}

} // namespace

Folder::Folder(const std::string &path) : path_(AbsolutePath(path))
{
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0)
        error_ = static_cast<unsigned long>(errno);
}

Folder::~Folder()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::string Folder::Reason() const
{
    return IsOpen() ? "" : std::strerror(static_cast<int>(error_));
}

std::vector<std::string> LeftTemporariesOf(const Folder &folder, const std::string &name)
{
    std::vector<std::string> left;
    // A listing of its own: closedir closes the descriptor it is given.
    const int listed = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return left;
    DIR *const entries = ::fdopendir(listed);
    if (entries == nullptr) {
        ::close(listed);
        return left;
    }
    // cppcheck-suppress readdirCalled ; one thread reads the folder (readdir_r is deprecated)
    while (const dirent *entry = ::readdir(entries)) {
        struct stat status = {};
        // Only a file: a link or a folder of that name is no file of ours.
        if (IsTemporaryNameOf(name, entry->d_name) &&
            ::fstatat(folder.Descriptor(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            left.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    return left;
}

bool FileExists(const Folder &folder, const std::string &name)
{
    struct stat status = {};
    return ::fstatat(folder.Descriptor(), name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode);
}

bool SubfolderExists(const Folder &folder, const std::string &name)
{
    struct stat status = {};
    return ::fstatat(folder.Descriptor(), name.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode);
}

bool IsRemovableDriveRoot(const Folder &folder)
{
    // The root of a mounted file system: its parent is on another device,
    // or is itself (/).
    struct stat self = {};
    struct stat parent = {};
    if (::fstat(folder.Descriptor(), &self) != 0 || ::fstatat(folder.Descriptor(), "..", &parent, 0) != 0)
        return false;
    const bool root = self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
    return root && IsRemovableDevice(self.st_dev);
}

bool ReadFileBytes(const Folder &folder, const std::string &name, const TakeBytes &take)
{
    const int fd = ::openat(folder.Descriptor(), name.c_str(), O_RDONLY | O_CLOEXEC);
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

std::optional<ReplaceFailure> ReplaceFile(const Folder &folder, const std::string &name, std::string_view content)
{
    if (!folder.IsOpen())
        return Failure(static_cast<int>(folder.Error()));
    const int at = folder.Descriptor();
    // Checked before anything is created. Should a link or folder of that
    // name appear after the check, the rename replaces the entry itself or
    // fails: it never writes through a link.
    if (std::optional<ReplaceFailure> refusal = RefusalFor(at, name))
        return refusal;

    // The old file is held until the new one is on the storage. On FAT
    // (Linux's vfat) the clusters of a replaced file are freed in the
    // allocation table when its last reference goes, and the next sync of
    // anything on the card writes that table, possibly before the folder
    // entry that names the new file: a pull in between would leave the name
    // on clusters marked free. Held, they are freed only once it is closed,
    // after that entry is on the card. O_PATH needs no read permission.
    Descriptor old(::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!old.IsOpen() && errno != ENOENT)
        return Failure(errno);

    // On exFAT a file of the new size is overwritten in place, so that no
    // folder entry is written (see fileservices.h). Its entry's time stamp
    // is synced with the file; the folder's sync puts whatever else the
    // driver left on the card before the window is gone.
    if (Descriptor same(OpenForOverwrite(at, name, old, content.size())); same.IsOpen()) {
        if (const int error = OverwriteInPlace(at, same.Get(), name, content))
            return Failure(error);
        // The new bytes are in place and read back; from here a failure can
        // only be reported.
        if (const int error = same.Close())
            return Failure(error, FileLeft::New);
        if (const int error = SyncFolder(at))
            return Failure(error, FileLeft::New);
        RemoveLeftTemporaries(folder, name);
        return std::nullopt;
    }

    TemporaryFile file(at);
    if (const int error = file.Create(name))
        return Failure(error);
    if (const int error = WriteKept(at, file, content))
        return Failure(error);
    if (const int error = file.RenameOver(name))
        return Failure(error);
    // The new file is in place; from here a failure can only be reported.
    if (const int error = PutRenameOnStorage(at, file, old))
        return Failure(error, FileLeft::New);
    // What an earlier write left when the card was pulled goes now.
    RemoveLeftTemporaries(folder, name);
    return std::nullopt;
}
