#include "tapplication.h"

#include "text.h"
#include "tform.h"
#include "widetext.h"

#include <windows.h>

#include <commctrl.h>

void TApplication::Initialize()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::Run(TForm &mainForm)
{
    mainForm.Show();
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, Shift+Tab, the arrow keys, Enter and Space as in a dialog.
        if (mainForm.Handle() && IsDialogMessageW(mainForm.Handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::string TApplication::ExeName()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return Utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

void TApplication::ErrorBox(const std::string &title, const std::string &text)
{
    MessageBoxW(GetActiveWindow(), Widen(text).c_str(), Widen(title).c_str(), MB_ICONERROR | MB_OK);
}
