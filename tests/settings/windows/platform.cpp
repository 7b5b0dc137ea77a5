#include "platform.h"

#include "systemtext.h"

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
