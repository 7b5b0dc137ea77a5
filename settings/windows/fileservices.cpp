#include "fileservices.h"

#include "heldfile.h"
#include "systemerror.h"
#include "widetext.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>
// windows.h maps its own ReplaceFile to ReplaceFileA or ReplaceFileW by a
// macro, which would rename the one defined here.
#undef ReplaceFile

namespace {

// ERROR_DIRECTORY_NOT_SUPPORTED, "An operation is not supported on a
// directory": Windows' word for a folder where a file belongs, which
// mingw-w64's winerror.h does not have.
constexpr DWORD DirectoryNotSupported = 336;

// The error of a new file that read back other than written, and of a file
// overwritten in place whose old bytes, written back, did not read back
// either: an application's own codes (bit 29 set), which no system error
// has.
constexpr DWORD NotKept = 0x20000001;
constexpr DWORD NeitherKept = 0x20000003;

// Why a write failed: the system's message, or for NotKept, NeitherKept
// and StillHeld the utility's own; and what it left of the file where the
// failure did not undo the new content itself.
ReplaceFailure Failure(DWORD error, FileLeft left = FileLeft::AsItWas)
{
    if (error == NotKept)
        return {std::string(Tr(NotKeptReason)), FailureKind::NotKept, left};
    if (error == NeitherKept)
        return {std::string(Tr(NeitherKeptReason)), FailureKind::NotKept, FileLeft::Damaged};
    if (error == StillHeld)
        return {std::string(Tr(HeldOpenReason)), FailureKind::HeldOpen, left};
    return {SystemErrorText(error), KindOfWindowsError(error), left};
}

// name's full path in folder, or nothing, with the last error set, for a
// name that is not UTF-8.
std::optional<std::wstring> InFolder(const Folder &folder, const std::string &name)
{
    const std::string &path = folder.Path();
    return Wide(path + (path.ends_with('\\') ? "" : "\\") + name);
}

// Why name must not be replaced, or nothing. A reparse point (a symbolic
// link, a junction) is refused rather than followed, so nothing outside the
// folder is ever written; the read-only attribute is honoured even for an
// administrator, who could take it off.
std::optional<ReplaceFailure> RefusalFor(const std::wstring &name)
{
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? std::nullopt : std::optional(Failure(error));
    }
    // Checked first: a link to a folder carries the folder attribute too.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return ReplaceFailure{SystemErrorText(ERROR_ACCESS_DENIED), FailureKind::NotAFile};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Failure(DirectoryNotSupported);
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return ReplaceFailure{SystemErrorText(ERROR_ACCESS_DENIED), FailureKind::ReadOnlyFile};
    return std::nullopt;
}

// The new file, beside the one it is to replace until it is moved over it.
// Removed when it goes out of scope unless moved: up to the move the old
// file is untouched, and nothing else is to be left.
class TemporaryFile
{
public:
    TemporaryFile() = default;
    ~TemporaryFile()
    {
        if (file_ == INVALID_HANDLE_VALUE)
            return;
        // Removed through this handle, which no other program's can hold up:
        // the name goes when the last handle to it is closed.
        if (!moved_) {
            FILE_DISPOSITION_INFO remove{TRUE};
            (void)::SetFileInformationByHandle(file_, FileDispositionInfo, &remove, sizeof remove);
        }
        ::CloseHandle(file_);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Makes it, empty, beside target (as UTF-8) in folder, opened for writing through
    // to the storage and with DELETE access, so that it is moved or removed
    // through this handle. Shared for reading alone (it is read back): no
    // other program can move or delete it meanwhile, nor open it in a way
    // that would hold up its move. ERROR_SUCCESS or the error; Name() is
    // the name last tried either way.
    DWORD Create(const Folder &folder, const std::string &target)
    {
        DWORD error = ERROR_SUCCESS;
        const bool named = CreateTemporaryBeside(target, [&](const std::string &candidate) {
            name_ = InFolder(folder, candidate).value_or(L"");
            file_ = ::CreateFileW(name_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
            if (file_ != INVALID_HANDLE_VALUE)
                return false;
            error = ::GetLastError();
            return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        });
        return named ? error : ERROR_FILE_EXISTS;
    }
    [[nodiscard]] HANDLE Get() const { return file_; }
    [[nodiscard]] const std::wstring &Name() const { return name_; }
    // Moves it over target, a full path in the same folder, which from then
    // on it is: a rename through this handle, written through as it is.
    DWORD MoveOver(const std::wstring &fullPath)
    {
        // The full path in the system's own (NT) form, which Windows and
        // Wine both take as it is: a bare name is taken within the file's
        // folder by Windows but within the working folder by Wine.
        const std::wstring target =
            fullPath.starts_with(L"\\\\") ? L"\\??\\UNC" + fullPath.substr(1) : L"\\??\\" + fullPath;
        const std::size_t nameBytes = target.size() * sizeof(wchar_t);
        std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t));
        auto *const rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
        rename->ReplaceIfExists = TRUE;
        rename->RootDirectory = nullptr;
        rename->FileNameLength = static_cast<DWORD>(nameBytes);
        std::memcpy(rename->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
        if (!::SetFileInformationByHandle(file_, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
            return ::GetLastError();
        moved_ = true;
        return ERROR_SUCCESS;
    }
    // Closes it; ERROR_SUCCESS or the error.
    DWORD Close()
    {
        const HANDLE file = std::exchange(file_, INVALID_HANDLE_VALUE);
        return ::CloseHandle(file) ? ERROR_SUCCESS : ::GetLastError();
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::wstring name_;
    bool moved_ = false;
};

// Writes every byte: a short write is continued where it stopped.
DWORD WriteAll(HANDLE file, std::string_view content)
{
    while (!content.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1U << 30));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr))
            return ::GetLastError();
        if (written == 0)
            return ERROR_WRITE_FAULT; // no progress and no reason: the device took nothing
        content.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

// Memory aligned to a page, as reads that bypass the cache need.
class PageBuffer
{
public:
    static constexpr DWORD Size = 4096;
    PageBuffer() : data_(static_cast<char *>(::VirtualAlloc(nullptr, Size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)))
    {}
    ~PageBuffer()
    {
        if (data_ != nullptr)
            ::VirtualFree(data_, 0, MEM_RELEASE);
    }
    PageBuffer(const PageBuffer &) = delete;
    PageBuffer &operator=(const PageBuffer &) = delete;

    [[nodiscard]] char *Data() const { return data_; }

private:
    char *data_;
};

// Reads the file name back from the storage, around the system's cache,
// and compares it with content: ERROR_SUCCESS when they match, NotKept when
// not, the error when it cannot be read. With FILE_FLAG_NO_BUFFERING the
// system's file cache takes no part in the read: the bytes come from the
// device (a card reader's own cache, if it has one, is beyond any program's
// reach). Such reads take whole sectors into sector-aligned memory: a page
// of 4096 bytes suits sectors of 512 and 4096 bytes, and a shorter read is
// the end of the file.
DWORD CheckKept(const std::wstring &name, std::string_view content)
{
    const PageBuffer block;
    if (block.Data() == nullptr)
        return ::GetLastError();
    const HANDLE file =
        ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    std::string bytes;
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, block.Data(), PageBuffer::Size, &got, nullptr)) {
            error = ::GetLastError();
            break;
        }
        bytes.append(block.Data(), got);
        if (got < PageBuffer::Size)
            break;
    }
    ::CloseHandle(file);
    if (error != ERROR_SUCCESS)
        return error;
    return ReadBack::Matches(std::move(bytes), content) ? ERROR_SUCCESS : NotKept;
}

// Puts content into the new file and on the storage, and reads it back
// from there. Every step is checked; the first failure is the one reported.
DWORD WriteKept(const TemporaryFile &file, std::string_view content)
{
    if (const DWORD error = WriteAll(file.Get(), content))
        return error;
    if (!::FlushFileBuffers(file.Get()))
        return ::GetLastError();
    // Only a file read back whole from the card replaces the old one (see
    // the Linux layer); read before the move, it changes nothing the card
    // is given to write.
    return CheckKept(file.Name(), content);
}

// Flushes the new file again under its name, once it is in place, and
// closes it.
DWORD FlushUnderItsName(TemporaryFile &file)
{
    const DWORD error = ::FlushFileBuffers(file.Get()) ? ERROR_SUCCESS : ::GetLastError();
    const DWORD closeError = file.Close();
    return error != ERROR_SUCCESS ? error : closeError;
}

// Flushes the folders and the allocation table of the volume folder (a
// full path) is on, through a handle to its root folder: on FAT, the flush of a
// root folder flushes the whole volume's, and needs no administrator's
// rights (a handle to the volume itself would); the flush of any other
// folder flushes nothing. A root this user may not open for writing (the
// system disk's, on NTFS; a card has no rights) is left as it is: the
// files' own flushes stand.
DWORD FlushVolumeFolders(const std::wstring &path)
{
    std::array<wchar_t, MAX_PATH + 1> root{};
    if (!::GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return ::GetLastError();
    const HANDLE folder =
        ::CreateFileW(root.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return ERROR_SUCCESS;
    DWORD error = ::FlushFileBuffers(folder) ? ERROR_SUCCESS : ::GetLastError();
    ::CloseHandle(folder);
    // A file system that cannot flush a folder: no failure of the write.
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED)
        error = ERROR_SUCCESS;
    return error;
}

// Whether the volume of the file name (a full path) is exFAT, as Windows
// names its file system.
bool OnExfat(const std::wstring &name)
{
    if (InPlaceVolumes::Everywhere())
        return true;
    std::array<wchar_t, MAX_PATH + 1> root{};
    std::array<wchar_t, MAX_PATH + 1> fileSystem{};
    return ::GetVolumePathNameW(name.c_str(), root.data(), static_cast<DWORD>(root.size())) &&
           ::GetVolumeInformationW(root.data(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem.data(),
                                   static_cast<DWORD>(fileSystem.size())) &&
           std::wstring_view(fileSystem.data()) == L"exFAT";
}

// A file handle, closed when it goes out of scope.
class FileHandle
{
public:
    FileHandle() = default;
    ~FileHandle()
    {
        if (file_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(file_);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    [[nodiscard]] bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] HANDLE Get() const { return file_; }
    void Reset(HANDLE file)
    {
        (void)Close();
        file_ = file;
    }
    // Closes it; ERROR_SUCCESS or the error.
    DWORD Close()
    {
        const HANDLE file = std::exchange(file_, INVALID_HANDLE_VALUE);
        if (file == INVALID_HANDLE_VALUE)
            return ERROR_SUCCESS;
        return ::CloseHandle(file) ? ERROR_SUCCESS : ::GetLastError();
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

// Whether a file of these attributes and size is overwritten in place:
// size bytes, no folder, no reparse point, not read-only.
bool OverwritesInPlace(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, std::size_t size)
{
    const DWORD notAWritableFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    return (attributes & notAWritableFile) == 0 && ((std::uint64_t{sizeHigh} << 32U) | sizeLow) == size;
}

// Opens the old file name into file where it is to be overwritten in place:
// on exFAT, a file of exactly size bytes. Opened without following a
// reparse point, and checked again through the handle: it is the file
// checked. Shared for reading alone, as the read-back needs; written
// through. ERROR_SUCCESS with file not open where it is to be replaced as
// usual; the error where it could not be opened, for a hold to be waited
// for.
DWORD OpenForOverwrite(const std::wstring &name, std::size_t size, FileHandle &file)
{
    WIN32_FILE_ATTRIBUTE_DATA found{};
    if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &found) ||
        !OverwritesInPlace(found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow, size) || !OnExfat(name))
        return ERROR_SUCCESS;
    file.Reset(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!file.IsOpen())
        return ::GetLastError();
    BY_HANDLE_FILE_INFORMATION opened{};
    if (!::GetFileInformationByHandle(file.Get(), &opened) ||
        !OverwritesInPlace(opened.dwFileAttributes, opened.nFileSizeHigh, opened.nFileSizeLow, size))
        (void)file.Close();
    return ERROR_SUCCESS;
}

// Reads size bytes of file from its start into bytes.
DWORD ReadWhole(HANDLE file, std::size_t size, std::string &bytes)
{
    bytes.assign(size, '\0');
    if (!::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        return ::GetLastError();
    std::size_t done = 0;
    while (done < size) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1U << 30));
        DWORD got = 0;
        if (!::ReadFile(file, bytes.data() + done, chunk, &got, nullptr))
            return ::GetLastError();
        if (got == 0)
            return ERROR_HANDLE_EOF; // shorter than it was when checked: no whole old bytes to go back to
        done += got;
    }
    return ERROR_SUCCESS;
}

// Writes bytes over file (named name) from its start, without truncating
// it, flushes them to the storage and reads them back from there.
DWORD OverwriteKept(HANDLE file, const std::wstring &name, std::string_view bytes)
{
    if (!::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        return ::GetLastError();
    if (const DWORD error = WriteAll(file, bytes))
        return error;
    if (!::FlushFileBuffers(file))
        return ::GetLastError();
    return CheckKept(name, bytes);
}

// Overwrites file (named name) with content, of its size, in place. Its old
// bytes are read first: if content does not reach the storage whole,
// whatever of it did is undone by writing them back the same way.
// ERROR_SUCCESS; the failure of content when the old bytes are back;
// NeitherKept when they are not.
DWORD OverwriteInPlace(HANDLE file, const std::wstring &name, std::string_view content)
{
    std::string old;
    if (const DWORD error = ReadWhole(file, content.size(), old))
        return error;
    const DWORD error = OverwriteKept(file, name, content);
    if (error == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    return OverwriteKept(file, name, old) == ERROR_SUCCESS ? error : NeitherKept;
}

// Removes the files that an earlier write of name left under its temporary
// names, once name is written, and puts their removal on the storage; one
// that cannot be removed stays. Nothing is reported: name is written
// whatever becomes of them.
void RemoveLeftTemporaries(const Folder &folder, const std::string &name, const std::wstring &wideFolder)
{
    bool removed = false;
    for (const std::string &entry : LeftTemporariesOf(folder, name))
        if (const std::optional<std::wstring> wide = InFolder(folder, entry))
            removed = ::DeleteFileW(wide->c_str()) || removed;
    if (removed)
        (void)FlushVolumeFolders(wideFolder);
}

// The attributes of name in folder; INVALID_FILE_ATTRIBUTES where there is
// none.
DWORD AttributesIn(const Folder &folder, const std::string &name)
{
    const std::optional<std::wstring> path = InFolder(folder, name);
    return path ? ::GetFileAttributesW(path->c_str()) : INVALID_FILE_ATTRIBUTES;
}

} // namespace

Folder::Folder(const std::string &path) : path_(path)
{
    // Its full path, "." and ".." taken away, as the system makes it: made
    // once, so that the files stay in this folder whatever the working
    // folder becomes.
    const std::optional<std::wstring> wide = Wide(path);
    const DWORD size = wide ? ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr) : 0;
    std::wstring full(size, L'\0');
    const DWORD length = size > 0 ? ::GetFullPathNameW(wide->c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) {
        error_ = wide ? ::GetLastError() : ERROR_INVALID_NAME;
        return;
    }
    full.resize(length);
    // Without a closing "\" but at a drive's root ("E:\").
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    path_ = Utf8(full);
    const DWORD attributes = ::GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        error_ = ::GetLastError();
    else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        error_ = ERROR_DIRECTORY;
}

Folder::~Folder() = default;

std::string Folder::Reason() const
{
    return IsOpen() ? "" : SystemErrorText(error_);
}

bool SubfolderExists(const Folder &folder, const std::string &name)
{
    const DWORD attributes = AttributesIn(folder, name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsRemovableDriveRoot(const Folder &folder)
{
    const std::optional<std::wstring> path = InFolder(folder, "");
    std::array<wchar_t, MAX_PATH + 1> root{};
    return folder.IsOpen() && path &&
           ::GetVolumePathNameW(path->c_str(), root.data(), static_cast<DWORD>(root.size())) &&
           ::CompareStringOrdinal(root.data(), -1, path->c_str(), -1, TRUE) == CSTR_EQUAL &&
           ::GetDriveTypeW(root.data()) == DRIVE_REMOVABLE;
}

std::vector<std::string> LeftTemporariesOf(const Folder &folder, const std::string &name)
{
    std::vector<std::string> left;
    const std::optional<std::wstring> pattern = InFolder(folder, "*");
    if (!pattern)
        return left;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(pattern->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return left;
    do {
        // Only a file: a link or a folder of that name is no file of ours.
        const DWORD notAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((found.dwFileAttributes & notAFile) == 0 && IsTemporaryNameOf(name, Utf8(found.cFileName)))
            left.push_back(Utf8(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return left;
}

bool FileExists(const Folder &folder, const std::string &name)
{
    // Only whether the entry is there and is no folder: a file that cannot
    // be read still exists, and reading it then says so.
    const DWORD attributes = AttributesIn(folder, name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReadFileBytes(const Folder &folder, const std::string &name, const TakeBytes &take)
{
    const std::optional<std::wstring> wideName = InFolder(folder, name);
    if (!wideName)
        return false;
    // Others may go on reading and writing it, as on any other system.
    const HANDLE file =
        ::CreateFileW(wideName->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> buffer(ReadChunkBytes);
    bool failed = false;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            failed = true;
            break;
        }
        if (got == 0 || !take(std::string_view(buffer.data(), got)))
            break;
    }
    ::CloseHandle(file);
    return !failed;
}

std::optional<ReplaceFailure> ReplaceFile(const Folder &folder, const std::string &name, std::string_view content)
{
    if (!folder.IsOpen())
        return Failure(folder.Error());
    const std::optional<std::wstring> wideName = InFolder(folder, name);
    const std::wstring wideFolder = InFolder(folder, "").value_or(L"");
    if (!wideName)
        return Failure(::GetLastError());
    // Checked before anything is created. Should a link or folder of that
    // name appear after the check, the move replaces the entry itself or
    // fails: it never writes through a link.
    if (std::optional<ReplaceFailure> refusal = RefusalFor(*wideName))
        return refusal;

    // The same steps in the same order as on Linux, where a card's FAT was
    // seen to need them: the new file flushed, moved over the old one, and
    // flushed again under its new name; then the volume's folders and FAT.
    // What Windows documents of them: FlushFileBuffers writes all of the
    // file's buffered data to the device. The move is a rename through the
    // new file's own handle, opened write-through: Windows' FAT driver then
    // writes the rename's folder entries and FAT pages through, in order
    // (the entries before the FAT that frees the old clusters), where
    // MoveFileExW would rename through a handle of its own, not written
    // through (MOVEFILE_WRITE_THROUGH is documented only for a move done as
    // copy and delete). The second flush, on the handle kept open across the
    // move, is the nearest Windows has to syncing the file under its new
    // name. Unlike on Linux the old file is not held open until then:
    // Windows does not let a move replace a file that is open. What this
    // cannot promise: that driver writes the new entry and marks the old
    // one deleted but never rewrites an entry in place, so a card that
    // tears a folder's page in a pull can still lose the name or show it
    // twice, where Linux's vfat leaves one or the other. How the driver
    // orders its writes cannot be measured here.
    //
    // A step that another program's hold on a file makes fail is tried
    // again for a while (see heldfile.h), the whole replace sharing one wait.
    Patience patience;
    // On exFAT a file of the new size is overwritten in place, so that no
    // folder entry is written (see fileservices.h); then the volume's
    // folders are flushed as after a move.
    FileHandle same;
    const DWORD openError = patience.Try(*wideName, [&] { return OpenForOverwrite(*wideName, content.size(), same); });
    if (openError == StillHeld)
        return Failure(openError);
    if (same.IsOpen()) {
        if (const DWORD error = OverwriteInPlace(same.Get(), *wideName, content))
            return Failure(error);
        // The new bytes are in place and read back; from here a failure can
        // only be reported.
        if (const DWORD error = same.Close())
            return Failure(error, FileLeft::New);
        if (const DWORD error = FlushVolumeFolders(wideFolder))
            return Failure(error, FileLeft::New);
        RemoveLeftTemporaries(folder, name, wideFolder);
        return std::nullopt;
    }

    TemporaryFile file;
    // The name it tried last: a hold is on that one.
    if (const DWORD error = patience.Try(file.Name(), [&] { return file.Create(folder, name); }))
        return Failure(error);
    if (const DWORD error = WriteKept(file, content))
        return Failure(error);
    if (const DWORD error = patience.Try(*wideName, [&] { return file.MoveOver(*wideName); }))
        return Failure(error);
    // The new file is in place; from here a failure can only be reported.
    if (const DWORD error = FlushUnderItsName(file))
        return Failure(error, FileLeft::New);
    if (const DWORD error = FlushVolumeFolders(wideFolder))
        return Failure(error, FileLeft::New);
    // What an earlier write left when the card was pulled goes now.
    RemoveLeftTemporaries(folder, name, wideFolder);
    return std::nullopt;
}
