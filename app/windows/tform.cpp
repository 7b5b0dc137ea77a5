#include "tform.h"

#include "text.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

constexpr const wchar_t *windowClass = L"VantrelSetupForm";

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

int CALLBACK FaceFound(const LOGFONTW * /*font*/, const TEXTMETRICW * /*metric*/, DWORD /*type*/, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

// The design's face where the system has it, else the nearest sans-serif one.
std::wstring AvailableFace(std::string_view designFace)
{
    HDC dc = GetDC(nullptr);
    std::wstring chosen = L"Microsoft Sans Serif";
    for (const std::wstring &face :
         {Widen(designFace), std::wstring(L"Microsoft Sans Serif"), std::wstring(L"Tahoma"), std::wstring(L"Arial")}) {
        LOGFONTW font{};
        font.lfCharSet = DEFAULT_CHARSET;
        face.copy(font.lfFaceName, LF_FACESIZE - 1);
        bool found = false;
        EnumFontFamiliesExW(dc, &font, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
        if (found) {
            chosen = face;
            break;
        }
    }
    ReleaseDC(nullptr, dc);
    return chosen;
}

} // namespace

TForm::TForm(const Design::Form &design)
    : design_(design), brush_(CreateSolidBrush(RGB(design.color.red, design.color.green, design.color.blue))),
      fontFace_(AvailableFace(design.fontName))
{
    RegisterFormClass(brush_);
    // Made at 96 dots per inch, then scaled to those of its screen.
    handle_ = CreateWindowExW(WS_EX_CONTROLPARENT, windowClass, Widen(design.caption).c_str(), WS_OVERLAPPEDWINDOW,
                              design.position.x, design.position.y, design.size.width, design.size.height, nullptr,
                              nullptr, GetModuleHandleW(nullptr), this);
    dpi_ = static_cast<int>(GetDpiForWindow(handle_));
    if (dpi_ != 96)
        SetWindowPos(handle_, nullptr, Scale(design.position.x), Scale(design.position.y), Scale(design.size.width),
                     Scale(design.size.height), SWP_NOZORDER | SWP_NOACTIVATE);
}

TForm::~TForm()
{
    components_.clear();
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    for (const auto &[height, font] : fonts_)
        DeleteObject(font);
    DeleteObject(brush_);
}

std::string TForm::Caption() const
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

void TForm::SetCaption(std::string_view caption)
{
    SetWindowTextW(handle_, Widen(caption).c_str());
}

void TForm::Close()
{
    // Posted: the button whose handler closes the window is still in its
    // own message when the handler returns.
    PostMessageW(handle_, WM_CLOSE, 0, 0);
}

int TForm::Scale(int length) const
{
    return MulDiv(length, dpi_, 96);
}

HFONT TForm::FontOf(int characterHeight)
{
    const int pixels = Scale(characterHeight > 0 ? characterHeight : design_.fontHeight);
    HFONT &font = fonts_[pixels];
    if (!font)
        // A negative height is the character height, without the leading.
        font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, fontFace_.c_str());
    return font;
}

TWinControl *TForm::Named(std::string_view name) const
{
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [name](const TWinControl *control) { return control->DesignOf().name == name; });
    return found != controls_.end() ? *found : nullptr;
}

TWinControl *TForm::ControlOf(HWND handle) const
{
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [handle](const TWinControl *control) { return control->Handle() == handle; });
    return found != controls_.end() ? *found : nullptr;
}

int TForm::Register(TWinControl *control)
{
    controls_.push_back(control);
    // Clear of IDOK and IDCANCEL, which the dialog manager sends for Enter
    // and Escape.
    return 100 + static_cast<int>(controls_.size());
}

void TForm::Loaded()
{
    // The dialog manager goes in the order of the windows: the tab order
    // first, the controls without a stop after it. Screen readers name a
    // control by the label just before it, and a radio button's group by
    // the box before its buttons: so a labelled control comes right after
    // its label, and a group box with its label right before its buttons.
    // Neither labels nor boxes are stops, so the keyboard's order stays.
    const auto designOf = [this](std::string_view name) -> const Design::Control & {
        return *std::find_if(design_.controls.begin(), design_.controls.end(),
                             [name](const Design::Control &control) { return control.name == name; });
    };
    HWND previous = HWND_TOP;
    const auto place = [&](std::string_view name) {
        const HWND handle = Named(name)->Handle();
        SetWindowPos(handle, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = handle;
    };
    const auto placeLabelled = [&](std::string_view name) {
        const std::string_view label = designOf(name).labelledBy;
        if (!label.empty())
            place(label);
        place(name);
    };
    std::vector<std::string_view> boxesPlaced;
    for (const std::string_view name : design_.tabOrder) {
        const std::string_view box = designOf(name).parent;
        if (!box.empty() && std::find(boxesPlaced.begin(), boxesPlaced.end(), box) == boxesPlaced.end()) {
            placeLabelled(box);
            boxesPlaced.push_back(box);
        }
        placeLabelled(name);
    }
    focus_ = Named(design_.tabOrder.front())->Handle();
}

void TForm::Show()
{
    ShowWindow(handle_, SW_SHOWNORMAL);
    UpdateWindow(handle_);
}

void TForm::ScaleTo(int dpi)
{
    dpi_ = dpi;
    std::map<int, HFONT> previous;
    previous.swap(fonts_);
    for (TWinControl *control : controls_)
        control->ScaleTo(dpi);
    for (const auto &[height, font] : previous)
        DeleteObject(font);
}

std::intptr_t TForm::Dispatch(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case WM_COMMAND:
        // IDOK and IDCANCEL, which the dialog manager sends for Enter off a
        // button and for Escape, name no control: they do nothing.
        if (TWinControl *control = ControlOf(reinterpret_cast<HWND>(lParam));
            control && LOWORD(wParam) == GetDlgCtrlID(control->Handle()))
            control->Notify(HIWORD(wParam));
        return 0;
    case DM_GETDEFID:
        // The dialog manager asks which button Enter presses: the focused
        // one, if a push button has the focus; otherwise none (IDOK).
        if (const TWinControl *control = ControlOf(GetFocus());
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
        if (TWinControl *control = ControlOf(item->hwndItem))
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
        return reinterpret_cast<std::intptr_t>(brush_);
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
