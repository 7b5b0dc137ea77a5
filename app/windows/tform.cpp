#include "tform.h"

#include "text.h"

#include <windows.h>

#include <algorithm>
#include <vector>

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr const wchar_t *windowClass = L"VantrelSetupForm";

void RegisterFormClass(HBRUSH brush)
{
    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof windowClassInfo;
    windowClassInfo.lpfnWndProc = FormProcedure;
    windowClassInfo.hInstance = GetModuleHandleW(nullptr);
    windowClassInfo.hIcon = LoadIconW(windowClassInfo.hInstance, L"MAINICON");
    windowClassInfo.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClassInfo.hbrBackground = brush;
    windowClassInfo.lpszClassName = windowClass;
    RegisterClassExW(&windowClassInfo); // fails harmlessly for a second form
}

} // namespace

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto *form = reinterpret_cast<TForm *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form && form->Handle() == window)
        return form->Dispatch(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

TForm::TForm(const Design::Form &design) : design_(design), parent_(design)
{
    RegisterFormClass(parent_.Brush());
    // Made at 96 dots per inch, then scaled to those of its screen.
    handle_ = CreateWindowExW(WS_EX_CONTROLPARENT, windowClass, Widen(design.caption).c_str(), WS_OVERLAPPEDWINDOW,
                              design.position.x, design.position.y, design.size.width, design.size.height, nullptr,
                              nullptr, GetModuleHandleW(nullptr), this);
    parent_.SetWindow(handle_, static_cast<int>(GetDpiForWindow(handle_)));
    if (parent_.Dpi() != 96)
        SetWindowPos(handle_, nullptr, parent_.Scale(design.position.x), parent_.Scale(design.position.y),
                     parent_.Scale(design.size.width), parent_.Scale(design.size.height),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

TForm::~TForm()
{
    components_.clear();
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

std::string TForm::Caption() const
{
    return WindowText(handle_);
}

void TForm::SetCaption(std::string_view caption)
{
    SetWindowTextUtf8(handle_, caption);
}

void TForm::Close()
{
    PostMessageW(handle_, WM_CLOSE, 0, 0);
}

void TForm::Loaded()
{
    // The dialog manager goes in the order of the windows: the tab order
    // first, the controls without a stop after it. Screen readers name a
    // control by the label just before it, and a radio button's group by
    // the box before its buttons: so a labelled control comes right after
    // its label, and a group box with its label right before its buttons.
    // Neither labels nor boxes are stops, so the keyboard's order stays.
    HWND previous = HWND_TOP;
    const auto place = [&](std::string_view name) { previous = parent_.Named(name)->PlaceAfter(previous); };
    const auto placeLabelled = [&](std::string_view name) {
        const std::string_view label = parent_.DesignNamed(name).labelledBy;
        if (!label.empty())
            place(label);
        place(name);
    };
    std::vector<std::string_view> boxesPlaced;
    for (const std::string_view name : design_.tabOrder) {
        const std::string_view box = parent_.DesignNamed(name).parent;
        if (!box.empty() && std::find(boxesPlaced.begin(), boxesPlaced.end(), box) == boxesPlaced.end()) {
            placeLabelled(box);
            boxesPlaced.push_back(box);
        }
        placeLabelled(name);
    }
    focus_ = parent_.Named(design_.tabOrder.front())->Handle();
}

void TForm::Show()
{
    ShowWindow(handle_, SW_SHOWNORMAL);
    UpdateWindow(handle_);
}

void TForm::ScaleTo(int dpi)
{
    parent_.SetWindow(handle_, dpi);
    for (const ControlParent::Child &child : parent_.Children())
        child.control->ScaleTo(dpi);
}

std::intptr_t TForm::Dispatch(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case WM_COMMAND:
        // IDOK and IDCANCEL, which the dialog manager sends for Enter off a
        // button and for Escape, name no control: they do nothing.
        if (TWinControl *control = parent_.WithHandle(reinterpret_cast<HWND>(lParam));
            control && LOWORD(wParam) == GetDlgCtrlID(control->Handle()))
            control->Notify(HIWORD(wParam));
        return 0;
    case DM_GETDEFID:
        // The dialog manager asks which button Enter presses: the focused
        // one, if a push button has the focus; otherwise none (IDOK).
        if (const TWinControl *control = parent_.WithHandle(GetFocus());
            control && control->DesignOf().kind == Design::Kind::Button)
            return MAKELONG(GetDlgCtrlID(control->Handle()), DC_HASDEFID);
        return 0;
    case WM_TIMER:
        for (TTimer *timer : timers_)
            if (reinterpret_cast<UINT_PTR>(timer) == wParam)
                timer->Tick();
        return 0;
    case WM_DRAWITEM: {
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (TWinControl *control = parent_.WithHandle(item->hwndItem))
            control->Paint(item->hDC);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // Labels, radio buttons, group boxes and the buttons' corners on
        // the window's colour.
        auto *const dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetBkColor(dc, RGB(design_.color.red, design_.color.green, design_.color.blue));
        return reinterpret_cast<std::intptr_t>(parent_.Brush());
    }
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(handle_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        ScaleTo(HIWORD(wParam));
        return 0;
    }
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back to where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focused = GetFocus(); focused && IsChild(handle_, focused))
                focus_ = focused;
        } else if (focus_) {
            SetFocus(focus_);
        }
        return 0;
    case WM_SETFOCUS:
        if (focus_)
            SetFocus(focus_);
        return 0;
    case WM_DESTROY:
        handle_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(handle_, message, wParam, lParam);
    }
}
