#include "folderdialog.h"

#include "errors.h"
#include "systemerror.h"
#include "translation.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

[[noreturn]] void CannotShow(HRESULT result)
{
    // TRANSLATORS: {reason} is Windows' words.
    throw Exception(Format(Tr("Cannot show the folder dialog: {reason}"),
                           {{"reason", SystemErrorText(static_cast<unsigned long>(result))}}));
}

// shell32, loaded when the dialog opens rather than with the program:
// started on the card, the program does without it.
HMODULE Shell()
{
    static const HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return shell;
}

// A function of shell32, or nothing when it cannot be had.
template <typename Function> Function *FromShell(const char *name)
{
    const HMODULE shell = Shell();
    if (shell == nullptr)
        return nullptr;
    // Through the generic function type, as GetProcAddress's callers must.
    return reinterpret_cast<Function *>(reinterpret_cast<void (*)()>(GetProcAddress(shell, name)));
}

} // namespace

std::optional<std::wstring> AskForFolder(const std::wstring &title, const std::wstring &start)
{
    ComPtr<IFileOpenDialog> dialog;
    HRESULT result = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
    if (FAILED(result))
        CannotShow(result);
    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(result = dialog->GetOptions(&options)) ||
        // Folders only, and only folders of the file system ("This PC" itself is none).
        FAILED(result = dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST)) ||
        FAILED(result = dialog->SetTitle(title.c_str())))
        CannotShow(result);
    // SetFolder rather than SetDefaultFolder: the folder last chosen, which
    // the system remembers, does not win over the card. Its path stands in
    // the name box too, so that Enter chooses it wherever the dialog leaves
    // that box empty.
    const auto itemOf = FromShell<decltype(SHCreateItemFromParsingName)>("SHCreateItemFromParsingName");
    const auto knownFolder = FromShell<decltype(SHGetKnownFolderItem)>("SHGetKnownFolderItem");
    ComPtr<IShellItem> opening;
    if (!start.empty() && itemOf && SUCCEEDED(itemOf(start.c_str(), nullptr, IID_PPV_ARGS(&opening)))) {
        dialog->SetFolder(opening.Get());
        dialog->SetFileName(start.c_str());
    } else if (knownFolder && SUCCEEDED(knownFolder(FOLDERID_ComputerFolder, KF_FLAG_DEFAULT, nullptr,
                                                    IID_PPV_ARGS(opening.ReleaseAndGetAddressOf())))) {
        dialog->SetFolder(opening.Get());
    }

    result = dialog->Show(nullptr);
    if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return std::nullopt;
    ComPtr<IShellItem> chosen;
    wchar_t *path = nullptr;
    if (FAILED(result) || FAILED(result = dialog->GetResult(&chosen)) ||
        FAILED(result = chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        CannotShow(result);
    std::wstring folder(path);
    CoTaskMemFree(path);
    return folder;
}
