// A folder's place from Windows: its volume's root (the drive), the
// volume's label and whether the drive is removable.

#include "widetext.h"
#include "writtennotice.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

WrittenPlace PlaceOf(const std::string &folder)
{
    WrittenPlace place{folder, folder, {}, false};
    const std::optional<std::wstring> wide = Wide(folder);
    if (!wide)
        return place;
    // The root is no longer than the folder with a "\" added.
    std::wstring root(std::max<std::size_t>(wide->size() + 2, MAX_PATH + 1), L'\0');
    if (!GetVolumePathNameW(wide->c_str(), root.data(), static_cast<DWORD>(root.size())))
        return place;
    root.resize(std::wcslen(root.c_str()));
    place.root = Utf8(root);
    place.removable = GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE;
    // A reader without its card answers without the "insert a disk" box.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode);
    wchar_t label[MAX_PATH + 1] = {};
    if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        place.label = Utf8(label);
    SetThreadErrorMode(previousMode, nullptr);
    return place;
}

WrittenPlace PlaceOfWorkingFolder()
{
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length >= folder.size())
        return {};
    folder.resize(length);
    return PlaceOf(Utf8(folder));
}
