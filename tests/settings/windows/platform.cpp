#include "platform.h"

#include <windows.h>

#include <fstream>

// Windows' own words, whatever the system at hand says (Wine words them its
// own way, or not at all).
std::string AccessDeniedReason()
{
    return "Access is denied";
}

// ERROR_DIRECTORY_NOT_SUPPORTED (336), for a folder where a file belongs.
std::string FolderReason()
{
    return "An operation is not supported on a directory";
}

bool MakeReadOnly(const char *name)
{
    return ::SetFileAttributesA(name, FILE_ATTRIBUTE_READONLY) != 0;
}

std::shared_ptr<void> MakeUnreadable(const char *name)
{
    HANDLE handle = ::CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    std::shared_ptr<void> hold(handle, [](HANDLE held) { ::CloseHandle(held); });
    if (std::ifstream(name).is_open())
        return nullptr;
    return hold;
}
