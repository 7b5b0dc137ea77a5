#include "drives.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

bool IsRemovableDevice(dev_t device)
{
    const std::string link = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    char resolved[PATH_MAX];
    if (::realpath(link.c_str(), resolved) == nullptr)
        return false;
    std::string drive = resolved;
    if (::access((drive + "/partition").c_str(), F_OK) == 0)
        drive.erase(drive.rfind('/'));
    if (drive.find("/usb") != std::string::npos || drive.find("/mmc") != std::string::npos)
        return true;
    const auto holds = [](const std::string &file, const std::string &expected) {
        std::string word;
        return (std::ifstream(file) >> word) && word == expected;
    };
    return holds(drive + "/removable", "1") || holds(drive + "/device/type", "SD");
}
