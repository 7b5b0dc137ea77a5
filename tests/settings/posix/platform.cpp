#include "platform.h"

#include <fstream>
#include <string>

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

std::shared_ptr<void> MakeUnreadable(const char *name)
{
    // The mode stays after the hold: removing the file needs no read permission.
    if (::chmod(name, 0200) != 0 || std::ifstream(name).is_open())
        return nullptr;
    return std::make_shared<std::string>(name);
}
