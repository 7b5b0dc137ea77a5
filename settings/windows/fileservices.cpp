#include "fileservices.h"

#include "systemerror.h"
#include "widetext.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>

#include <windows.h>
// windows.h maps its own ReplaceFile to ReplaceFileA or ReplaceFileW by a
// macro, which would rename the one defined here.
#undef ReplaceFile

namespace {

// ERROR_DIRECTORY_NOT_SUPPORTED, "An operation is not supported on a
// directory": Windows' word for a folder where a file belongs, which
// mingw-w64's winerror.h does not have.
constexpr DWORD DirectoryNotSupported = 336;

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
// volumes), with a name nobody else uses, opened for this process alone.
// Returns its handle, or INVALID_HANDLE_VALUE with the error set.
HANDLE CreateTemporaryBeside(const std::wstring &name, std::wstring &temporaryName)
{
    static constexpr std::wstring_view letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = L"." + name + L".";
        for (int i = 0; i < 6; ++i)
            temporaryName += letters[pick(random)];
        const HANDLE file =
            ::CreateFileW(temporaryName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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

std::optional<std::string> ReadFileBytes(const std::string &name)
{
    const std::optional<std::wstring> wideName = Wide(name);
    if (!wideName)
        return std::nullopt;
    // Others may go on reading and writing it, as on any other system.
    const HANDLE file =
        ::CreateFileW(wideName->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes;
    std::array<char, 4096> buffer{};
    bool failed = false;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer.data(), got);
    }
    ::CloseHandle(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> ReplaceFile(const std::string &name, std::string_view content)
{
    const std::optional<std::wstring> wideName = Wide(name);
    if (!wideName)
        return SystemErrorText(::GetLastError());
    // Checked before anything is created. Should a link or folder of that
    // name appear after the check, the move replaces the entry itself or
    // fails: it never writes through a link.
    if (const DWORD refusal = RefusalFor(*wideName))
        return SystemErrorText(refusal);

    std::wstring temporaryName;
    const HANDLE file = CreateTemporaryBeside(*wideName, temporaryName);
    if (file == INVALID_HANDLE_VALUE)
        return SystemErrorText(::GetLastError());
    // Every step is checked; the first failure is the one reported.
    DWORD error = WriteAll(file, content);
    if (error == ERROR_SUCCESS && !::FlushFileBuffers(file))
        error = ::GetLastError();
    if (!::CloseHandle(file) && error == ERROR_SUCCESS)
        error = ::GetLastError();
    // Write-through: the move itself is on the storage when the call returns,
    // which is what syncing the folder does elsewhere.
    if (error == ERROR_SUCCESS &&
        !::MoveFileExW(temporaryName.c_str(), wideName->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    if (error != ERROR_SUCCESS) {
        ::DeleteFileW(temporaryName.c_str()); // the old file is untouched; leave nothing else
        return SystemErrorText(error);
    }
    return std::nullopt;
}
