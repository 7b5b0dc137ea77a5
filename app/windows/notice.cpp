// The notice on Windows: a balloon from an icon in the notification area,
// which Windows 10 and 11 show as a notification. The program stays,
// windowless, while it is shown: until the balloon goes or 5 s at most.

#include "notice.h"

#include "widetext.h"
#include "writtennotice.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

namespace {

constexpr UINT iconMessage = WM_APP + 1;
constexpr UINT_PTR stayTimer = 1;
constexpr UINT stayMilliseconds = 5000;

// The balloon closed, clicked or timed out, or the time is up: the wait ends.
LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT event = LOWORD(lParam);
    if (message == WM_TIMER || (message == iconMessage && (event == NIN_BALLOONTIMEOUT || event == NIN_BALLOONHIDE ||
                                                           event == NIN_BALLOONUSERCLICK))) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// text in a fixed field of the icon's data, cut to fit.
template <std::size_t N> void Put(wchar_t (&field)[N], std::string_view text)
{
    const std::wstring wide = Wide(text).value_or(std::wstring());
    const std::size_t length = std::min(wide.size(), N - 1);
    std::copy_n(wide.begin(), length, field);
    field[length] = L'\0';
}

} // namespace

void ShowWrittenNotice()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NoticeProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"VantrelSetupNotice";
    RegisterClassW(&windowClass);
    // A message-only window: the icon's messages come to it, nothing shows.
    const HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (window == nullptr)
        return;
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 1;
    icon.uFlags = NIF_ICON | NIF_TIP | NIF_INFO | NIF_MESSAGE;
    icon.uCallbackMessage = iconMessage;
    icon.hIcon = static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    Put(icon.szTip, Tr(WrittenNoticeTitle));
    Put(icon.szInfoTitle, Tr(WrittenNoticeTitle));
    Put(icon.szInfo, WrittenNoticeText(PlaceOfWorkingFolder()));
    icon.dwInfoFlags = NIIF_INFO;
    // Without a notification area (no shell running) there is nothing to wait for.
    if (Shell_NotifyIconW(NIM_ADD, &icon)) {
        icon.uVersion = NOTIFYICON_VERSION_4;
        Shell_NotifyIconW(NIM_SETVERSION, &icon);
        SetTimer(window, stayTimer, stayMilliseconds, nullptr);
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        Shell_NotifyIconW(NIM_DELETE, &icon);
    }
    DestroyWindow(window);
    if (icon.hIcon != nullptr)
        DestroyIcon(icon.hIcon);
}
