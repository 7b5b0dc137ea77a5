#include "fileservices.h"

#include "systemerror.h"
#include "widetext.h"

#include <algorithm>
#include <array>
#include <random>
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

// The error of a new file that read back other than written: an
// application's own code (bit 29 set), which no system error has.
constexpr DWORD NotKept = 0x20000001;

// Why a write failed: the system's message, or for NotKept the utility's own.
std::string Reason(DWORD error)
{
    return error == NotKept ? NotKeptReason : SystemErrorText(error);
}

// Why name must not be replaced, or ERROR_SUCCESS. A reparse point (a
// symbolic link, a junction) is refused rather than followed, so nothing
// outside the folder is ever written; the read-only attribute is honoured
// even for an administrator, who could take it off.
DWORD RefusalFor(const std::wstring &name)
{
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
    }
    // Checked first: a link to a folder carries the folder attribute too.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return ERROR_ACCESS_DENIED;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return DirectoryNotSupported;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// A new, empty file beside name (same folder, so the move cannot cross
// volumes), with a name nobody else uses, opened for writing by this process
// alone, shared for reading it back and for deleting, so that it can be
// moved while open. Returns its handle, or INVALID_HANDLE_VALUE with the
// error set.
HANDLE CreateTemporaryBeside(const std::wstring &name, std::wstring &temporaryName)
{
    static constexpr std::wstring_view letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = L"." + name + L".";
        for (int i = 0; i < 6; ++i)
            temporaryName += letters[pick(random)];
        const HANDLE file = ::CreateFileW(temporaryName.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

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

} // namespace

bool FileExists(const std::string &name)
{
    const std::optional<std::wstring> wideName = Wide(name);
    if (!wideName)
        return false;
    // Only whether the entry is there and is no folder: a file that cannot
    // be read still exists, and reading it then says so.
    const DWORD attributes = ::GetFileAttributesW(wideName->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReadFileBytes(const std::string &name, const TakeBytes &take)
{
    const std::optional<std::wstring> wideName = Wide(name);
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

std::optional<std::string> ReplaceFile(const std::string &name, std::string_view content)
{
    const std::optional<std::wstring> wideName = Wide(name);
    if (!wideName)
        return Reason(::GetLastError());
    // Checked before anything is created. Should a link or folder of that
    // name appear after the check, the move replaces the entry itself or
    // fails: it never writes through a link.
    if (const DWORD refusal = RefusalFor(*wideName))
        return Reason(refusal);

    // The same steps in the same order as on Linux, where a card's FAT was
    // seen to need them: the new file flushed, moved over the old one, and
    // flushed again under its new name. What Windows documents of them:
    // FlushFileBuffers writes all of the file's buffered data to the device;
    // MOVEFILE_WRITE_THROUGH makes MoveFileExW return only once the move is
    // on the disk, a promise its documentation spells out only for a move
    // done as copy and delete, which a rename within one folder is not. The
    // second flush, on the handle kept open across the move, is the nearest
    // Windows has to syncing the file under its new name. Unlike on Linux
    // the old file is not held open until then: Windows does not let a move
    // replace a file that is open. How Windows' own FAT driver orders its
    // writes behind these calls cannot be measured here.
    std::wstring temporaryName;
    const HANDLE file = CreateTemporaryBeside(*wideName, temporaryName);
    if (file == INVALID_HANDLE_VALUE)
        return Reason(::GetLastError());
    // Every step is checked; the first failure is the one reported.
    DWORD error = WriteAll(file, content);
    if (error == ERROR_SUCCESS && !::FlushFileBuffers(file))
        error = ::GetLastError();
    // Only a file read back whole from the card replaces the old one (see
    // the Linux layer); read before the move, it changes nothing the card
    // is given to write.
    if (error == ERROR_SUCCESS)
        error = CheckKept(temporaryName, content);
    if (error == ERROR_SUCCESS &&
        !::MoveFileExW(temporaryName.c_str(), wideName->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    if (error != ERROR_SUCCESS) {
        ::CloseHandle(file);
        ::DeleteFileW(temporaryName.c_str()); // the old file is untouched; leave nothing else
        return Reason(error);
    }
    // The new file is in place; from here a failure can only be reported.
    if (!::FlushFileBuffers(file))
        error = ::GetLastError();
    if (!::CloseHandle(file) && error == ERROR_SUCCESS)
        error = ::GetLastError();
    if (error != ERROR_SUCCESS)
        return Reason(error);
    return std::nullopt;
}
