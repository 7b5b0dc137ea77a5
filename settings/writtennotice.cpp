#include "writtennotice.h"

#include "translation.h"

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
    if (!place.removable)
        // TRANSLATORS: the notice once both files are written; usercfg.txt and Save Config.txt are file names: keep
        // them as they are. {folder} is a folder's full path.
        return Format(Tr("usercfg.txt and Save Config.txt are in {folder}."), {{"folder", place.folder}});
    // Windows names a volume by its drive: "E:", from the root "E:\".
    const bool drive = place.root.size() > 1 && place.root.back() == '\\';
    std::string volume;
    if (drive) {
        const std::string letter = place.root.substr(0, place.root.size() - 1);
        // TRANSLATORS: a drive without a name, {drive} its letter ("E:"), after "are on".
        volume = place.label.empty() ? Format(Tr("drive {drive}"), {{"drive", letter}})
                                     // TRANSLATORS: a drive by its name ({label}) and letter ({drive}: "E:").
                                     : Format(Tr("{label} ({drive})"), {{"label", place.label}, {"drive", letter}});
    } else if (!place.label.empty()) {
        volume = place.label;
    }
    std::string relative;
    if (volume.empty() || !RelativeTo(place.root, place.folder, relative))
        // TRANSLATORS: the same, on a card: {folder} is a folder's full path.
        return Format(Tr("usercfg.txt and Save Config.txt are in {folder}. You can take the card out."),
                      {{"folder", place.folder}});
    if (relative.empty())
        // TRANSLATORS: the same, in the card's root folder; {volume} is the card's name, or its drive.
        return Format(Tr("usercfg.txt and Save Config.txt are on {volume}. You can take the card out."),
                      {{"volume", volume}});
    // TRANSLATORS: the same, in a folder on the card: {folder} is the folder's path on the card, {volume} the card's
    // name or drive.
    const std::string_view inFolderOn =
        Tr("usercfg.txt and Save Config.txt are in the folder {folder} on {volume}. You can take the card out.");
    return Format(inFolderOn, {{"folder", relative}, {"volume", volume}});
}
