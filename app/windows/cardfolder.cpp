#include "cardfolder.h"

#include "errorbox.h"
#include "fileservices.h"
#include "filestore.h"
#include "folderdialog.h"
#include "systemerror.h"
#include "widetext.h"

#include <windows.h>

#include <objbase.h>

namespace {

bool IsFolder(const std::wstring &name)
{
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder above folder; "" above a drive's root, where "This PC" is.
std::wstring ParentOf(std::wstring folder)
{
    while (folder.size() > 1 && folder.back() == L'\\')
        folder.pop_back();
    const std::size_t cut = folder.find_last_of(L'\\');
    if (cut == std::wstring::npos)
        return {};
    return folder.substr(0, cut + 1);
}

// COM for this thread while the dialog is open.
class ComApartment
{
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    HRESULT result_;
};

} // namespace

bool LooksLikeCard(const std::wstring &folder)
{
    const std::string prefix = Utf8(folder);
    return FileExists(prefix + DeviceConfigurationFileName) || FileExists(prefix + SavedSelectionsFileName) ||
           IsFolder(folder + L"DCIM");
}

bool StartedOnCard()
{
    // A card the camera has used holds its DCIM folder or our files: a
    // lookup in the folder answers before the system is asked for the
    // drive's type. Without a root name, the drive of the working folder.
    return LooksLikeCard(L"") || GetDriveTypeW(nullptr) == DRIVE_REMOVABLE;
}

std::wstring FindCardDrive()
{
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode);
    std::wstring card;
    int cards = 0;
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring root{letter, L':', L'\\'};
        if ((drives & (1UL << (letter - L'A'))) != 0 && GetDriveTypeW(root.c_str()) == DRIVE_REMOVABLE &&
            LooksLikeCard(root)) {
            card = root;
            ++cards;
        }
    }
    SetThreadErrorMode(previousMode, nullptr);
    return cards == 1 ? card : std::wstring();
}

bool EnterCardFolder()
{
    if (StartedOnCard())
        return true;
    const ComApartment com;
    std::wstring start = FindCardDrive();
    for (;;) {
        const std::optional<std::wstring> folder = AskForFolder(L"Choose the camera card's folder", start);
        if (!folder)
            return false;
        if (SetCurrentDirectoryW(folder->c_str()))
            return true;
        const DWORD error = GetLastError();
        ShowErrorBox("Cannot open the folder " + Utf8(*folder) + ": " + SystemErrorText(error) +
                     ".\nChoose another folder");
        start = ParentOf(*folder);
    }
}
