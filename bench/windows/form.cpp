// A Windows yardstick of `make bench`: the utility's window written plainly
// with Win32, as anyone would: from its design, each control a window of
// the system's classes made with CreateWindowExW at its place and given
// its font with WM_SETFONT, the radio buttons beside their group boxes, the
// five default choices checked, the window's colour, icon, picture and
// manifest (resources/); nothing else (no scaling to the screen's dots per
// inch, no screen-reader order or names, no saved file, no card folder).
// A button closes it.

#include "design.h"

#include <windows.h>

#include <map>
#include <string>
#include <string_view>

namespace {

HBRUSH background = nullptr;

std::wstring Wide(std::string_view text)
{
    return {text.begin(), text.end()}; // the design's texts are ASCII
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED &&
            (GetWindowLongW(reinterpret_cast<HWND>(lParam), GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON)
            DestroyWindow(window);
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(background);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show)
{
    const Design::Form &design = Design::Form1;
    background = CreateSolidBrush(RGB(design.color.red, design.color.green, design.color.blue));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = L"VantrelBenchForm";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.lpszClassName, Wide(design.caption).c_str(),
                                  WS_OVERLAPPEDWINDOW, design.position.x, design.position.y, design.size.width,
                                  design.size.height, nullptr, nullptr, instance, nullptr);

    std::map<int, HFONT> fonts;
    const auto fontOf = [&](int height) {
        HFONT &font = fonts[height > 0 ? height : design.fontHeight];
        if (!font)
            font = CreateFontW(-(height > 0 ? height : design.fontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_SWISS, Wide(design.fontName).c_str());
        return font;
    };
    std::map<std::string_view, HWND> made;
    std::map<std::string_view, Design::Rect> places;
    std::string_view lastBox;
    int id = 100;
    for (const Design::Control &control : design.controls) {
        const wchar_t *className = L"BUTTON";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        Design::Rect r = control.bounds;
        if (!control.parent.empty()) {
            r.left += places[control.parent].left;
            r.top += places[control.parent].top;
        }
        switch (control.kind) {
        case Design::Kind::Label:
            className = L"STATIC";
            style |= SS_LEFT | SS_NOPREFIX;
            break;
        case Design::Kind::Image:
            className = L"STATIC";
            style |= SS_ICON;
            break;
        case Design::Kind::Button:
            style |= BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case Design::Kind::Edit:
            className = L"EDIT";
            style |= ES_AUTOHSCROLL | WS_TABSTOP;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case Design::Kind::GroupBox:
            style |= BS_GROUPBOX;
            break;
        case Design::Kind::RadioButton:
            style |= BS_AUTORADIOBUTTON;
            break;
        case Design::Kind::Timer:
            SetTimer(window, 1, static_cast<UINT>(control.interval), nullptr);
            continue;
        }
        // Each control but a radio button starts a keyboard group, and the
        // first radio button of a box; only that one is a tab stop.
        if (control.kind != Design::Kind::RadioButton)
            style |= WS_GROUP;
        else if (control.parent != lastBox)
            style |= WS_GROUP | WS_TABSTOP;
        lastBox = control.parent;
        HWND handle =
            CreateWindowExW(exStyle, className, Wide(control.caption).c_str(), style, r.left, r.top, r.width, r.height,
                            window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(++id)), instance, nullptr);
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(control.fontHeight)), FALSE);
        if (control.kind == Design::Kind::Label) {
            HDC dc = GetDC(handle);
            const HGDIOBJ previous = SelectObject(dc, fontOf(control.fontHeight));
            SIZE size{};
            const std::wstring text = Wide(control.caption);
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SelectObject(dc, previous);
            ReleaseDC(handle, dc);
            SetWindowPos(handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        } else if (control.kind == Design::Kind::Image) {
            SendMessageW(handle, STM_SETICON,
                         reinterpret_cast<WPARAM>(LoadImageW(instance, L"GEARS", IMAGE_ICON, 64, 64, LR_DEFAULTCOLOR)),
                         0);
        }
        made[control.name] = handle;
        places[control.name] = r;
    }
    for (const char *name : {"RadioButton13", "RadioButton17", "RadioButton19", "RadioButton21", "RadioButton23"})
        SendMessageW(made[name], BM_SETCHECK, BST_CHECKED, 0);

    ShowWindow(window, show);
    UpdateWindow(window);
    SetFocus(made[design.tabOrder.front()]);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
