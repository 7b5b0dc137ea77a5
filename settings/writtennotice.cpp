#include "writtennotice.h"

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Sets relative to the folder below root that folder is, "" for root
// itself; false when folder is not within root.
bool RelativeTo(const std::string &root, const std::string &folder, std::string &relative)
{
    if (folder.compare(0, root.size(), root) != 0)
        return false;
    std::size_t begin = root.size();
    std::size_t end = folder.size();
    // "/media/CARD" is not within "/media/CAR".
    if (begin < end && begin > 0 && !IsSeparator(root.back()) && !IsSeparator(folder[begin]))
        return false;
    while (begin < end && IsSeparator(folder[begin]))
        ++begin;
    while (end > begin && IsSeparator(folder[end - 1]))
        --end;
    relative = folder.substr(begin, end - begin);
    return true;
}

} // namespace

std::string WrittenNoticeText(const WrittenPlace &place)
{
    const std::string written = "usercfg.txt and Save Config.txt are ";
    const std::string inFolder = written + "in " + place.folder + ".";
    if (!place.removable)
        return inFolder;
    const std::string takeOut = " You can take the card out.";
    // Windows names a volume by its drive: "E:", from the root "E:\".
    const bool drive = place.root.size() > 1 && place.root.back() == '\\';
    std::string volume;
    if (drive) {
        const std::string letter = place.root.substr(0, place.root.size() - 1);
        volume = place.label.empty() ? "drive " + letter : place.label + " (" + letter + ")";
    } else if (!place.label.empty()) {
        volume = place.label;
    }
    std::string relative;
    if (volume.empty() || !RelativeTo(place.root, place.folder, relative))
        return inFolder + takeOut;
    if (relative.empty())
        return written + "on " + volume + "." + takeOut;
    return written + "in the folder " + relative + " on " + volume + "." + takeOut;
}
