// A folder's place from Linux's own tables: the mount it is on from
// /proc/self/mountinfo, the volume's label from udev's /dev/disk/by-label,
// whether its disk can be taken out from sysfs. No library: a few reads.

#include "writtennotice.h"

#include "drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>

namespace {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// Undoes the escapes of a name: mountinfo writes a blank as \040 (base 8),
// udev's links a label's blank as \x20 (base 16).
std::string Unescaped(const std::string &text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = std::string_view(text).substr(i);
        if (rest.size() >= 4 && rest[0] == '\\' && rest[1] == 'x' && DigitValue(rest[2]) < 16 &&
            DigitValue(rest[3]) < 16) {
            plain += static_cast<char>(DigitValue(rest[2]) * 16 + DigitValue(rest[3]));
            i += 3;
        } else if (rest.size() >= 4 && rest[0] == '\\' && DigitValue(rest[1]) < 8 && DigitValue(rest[2]) < 8 &&
                   DigitValue(rest[3]) < 8) {
            plain += static_cast<char>(DigitValue(rest[1]) * 64 + DigitValue(rest[2]) * 8 + DigitValue(rest[3]));
            i += 3;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

bool Within(const std::string &root, const std::string &folder)
{
    return folder.compare(0, root.size(), root) == 0 &&
           (folder.size() == root.size() || root == "/" || folder[root.size()] == '/');
}

// The mount point of device that folder is under: the longest of them, as
// a device may be mounted in several places.
std::string MountRoot(dev_t device, const std::string &folder)
{
    const std::string numbers = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    std::string best;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id;
        std::string parent;
        std::string device_numbers;
        std::string source_root;
        std::string point;
        if (!(fields >> id >> parent >> device_numbers >> source_root >> point) || device_numbers != numbers)
            continue;
        point = Unescaped(point);
        if (Within(point, folder) && point.size() > best.size())
            best = point;
    }
    return best;
}

// The label udev has linked to device, "" without one.
std::string LabelOf(dev_t device)
{
    const std::string labels = "/dev/disk/by-label/";
    const std::unique_ptr<DIR, int (*)(DIR *)> folder(::opendir(labels.c_str()), ::closedir);
    if (!folder)
        return {};
    // cppcheck-suppress readdirCalled ; one thread reads the folder (readdir_r is deprecated)
    while (const dirent *entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        struct stat target
        {
        };
        if (name[0] != '.' && ::stat((labels + name).c_str(), &target) == 0 && S_ISBLK(target.st_mode) &&
            target.st_rdev == device)
            return Unescaped(name);
    }
    return {};
}

} // namespace

WrittenPlace PlaceOf(const std::string &folder)
{
    WrittenPlace place{folder, folder, {}, false};
    struct stat status
    {
    };
    if (::stat(folder.c_str(), &status) != 0)
        return place;
    if (std::string root = MountRoot(status.st_dev, folder); !root.empty())
        place.root = root;
    place.label = LabelOf(status.st_dev);
    place.removable = IsRemovableDevice(status.st_dev);
    return place;
}

WrittenPlace PlaceOfWorkingFolder()
{
    const std::unique_ptr<char, void (*)(void *)> folder(::getcwd(nullptr, 0), std::free);
    return folder ? PlaceOf(folder.get()) : WrittenPlace{};
}
