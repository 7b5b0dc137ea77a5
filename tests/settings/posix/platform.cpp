#include "platform.h"

#include <sys/stat.h>

std::string AccessDeniedReason()
{
    return "Permission denied";
}

std::string FolderReason()
{
    return "Is a directory";
}

bool MakeReadOnly(const char *name)
{
    return ::chmod(name, 0444) == 0;
}
