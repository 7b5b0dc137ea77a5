#include "platform.h"

#include "systemtext.h"

#include <fstream>

std::string AccessDeniedReason()
{
    return SystemText(ERROR_ACCESS_DENIED);
}

// ERROR_DIRECTORY_NOT_SUPPORTED (336, not in mingw-w64's winerror.h): what
// Windows says of an operation on a folder where a file belongs.
std::string FolderReason()
{
    return SystemText(336);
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
