#include "controls.h"

#include "text.h"

#include <windows.h>

namespace {

// The first control of each keyboard group has WS_GROUP: every control but
// a radio button is a group of its own, and a group box's radio buttons are
// one group, from its first button on.
bool StartsGroup(const ControlParent &parent, const Design::Control &design)
{
    if (design.kind != Design::Kind::RadioButton)
        return true;
    const auto *box = static_cast<const TGroupBox *>(parent.Named(design.parent));
    return box->Buttons().empty();
}

// Where the control goes on the parent window, in pixels at its dots per
// inch; a radio button's place is its group box's place plus its own.
Design::Rect Placed(const ControlParent &parent, const Design::Control &design)
{
    Design::Rect r = design.bounds;
    if (!design.parent.empty()) {
        const Design::Rect &box = parent.Named(design.parent)->DesignOf().bounds;
        r.left += box.left;
        r.top += box.top;
    }
    return {parent.Scale(r.left), parent.Scale(r.top), parent.Scale(r.width), parent.Scale(r.height)};
}

// The font is set without a redraw while the window is still hidden: its
// first paint draws every control anyway.
void SetFont(HWND handle, HFONT font)
{
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), IsWindowVisible(handle));
}

} // namespace

// ---- TWinControl ----------------------------------------------------------------

TWinControl::TWinControl(ControlParent &parent, const Design::Control &design, const wchar_t *className,
                         unsigned long style, unsigned long exStyle)
    : parent_(parent), design_(design)
{
    // Made at its place, with its identifier and font: each call on a
    // window is a round trip to the Wine server.
    const DWORD group = StartsGroup(parent, design) ? WS_GROUP : 0;
    const Design::Rect r = Placed(parent, design);
    const int id = parent.NextId();
    handle_ = CreateWindowExW(exStyle, className, Widen(design.caption).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | group | style, r.left, r.top, r.width, r.height,
                              parent.Window(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
    parent.Register({this, design.name, handle_});
    SetFont(handle_, parent.FontOf(design.fontHeight));
}

void TWinControl::ScaleTo(int /*dpi*/)
{
    const Design::Rect r = Placed(parent_, design_);
    SetWindowPos(handle_, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFont(handle_, parent_.FontOf(design_.fontHeight));
}

// ---- TLabel ---------------------------------------------------------------------

TLabel::TLabel(ControlParent &parent, const Design::Control &design)
    : TWinControl(parent, design, L"STATIC", SS_LEFT | SS_NOPREFIX)
{
    FitText();
}

void TLabel::ScaleTo(int dpi)
{
    TWinControl::ScaleTo(dpi);
    FitText();
}

void TLabel::FitText()
{
    const std::wstring text = Widen(DesignOf().caption);
    HDC dc = GetDC(Handle());
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(Handle(), dc);
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- TImage ---------------------------------------------------------------------

TImage::TImage(ControlParent &parent, const Design::Control &design)
    : TWinControl(parent, design, L"STATIC", SS_OWNERDRAW)
{
    LoadPicture();
}

TImage::~TImage()
{
    if (icon_)
        DestroyIcon(static_cast<HICON>(icon_));
}

void TImage::ScaleTo(int dpi)
{
    TWinControl::ScaleTo(dpi);
    LoadPicture();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TImage::LoadPicture()
{
    if (icon_)
        DestroyIcon(static_cast<HICON>(icon_));
    // The pictures are 64 design pixels square; the icon resource holds
    // them at several sizes, the system picks the nearest and scales.
    const int size = parent_.Scale(64);
    icon_ = LoadImageW(GetModuleHandleW(nullptr), Widen(DesignOf().picture).c_str(), IMAGE_ICON, size, size,
                       LR_DEFAULTCOLOR);
}

void TImage::Paint(HDC dc)
{
    RECT r{};
    GetClientRect(Handle(), &r);
    FillRect(dc, &r, parent_.Brush());
    if (icon_) {
        const int size = parent_.Scale(64);
        DrawIconEx(dc, 0, 0, static_cast<HICON>(icon_), size, size, 0, nullptr, DI_NORMAL);
    }
}

// ---- TButton --------------------------------------------------------------------

// BS_NOTIFY: the focus coming and going is told, so that the focused
// button is shown as the default one.
TButton::TButton(ControlParent &parent, const Design::Control &design)
    : TWinControl(parent, design, L"BUTTON", BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP)
{}

void TButton::Notify(int code)
{
    switch (code) {
    case BN_CLICKED:
        if (onClick_)
            onClick_(this);
        break;
    case BN_SETFOCUS:
        SendMessageW(Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON | BS_NOTIFY, TRUE);
        break;
    case BN_KILLFOCUS:
        SendMessageW(Handle(), BM_SETSTYLE, BS_PUSHBUTTON | BS_NOTIFY, TRUE);
        break;
    default:
        break;
    }
}

// ---- TEdit ----------------------------------------------------------------------

TEdit::TEdit(ControlParent &parent, const Design::Control &design)
    : TWinControl(parent, design, L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE)
{}

std::string TEdit::Text() const
{
    return WindowText(Handle());
}

void TEdit::SetText(std::string_view text)
{
    SetWindowTextUtf8(Handle(), text);
}

// ---- TGroupBox ------------------------------------------------------------------

// WS_EX_TRANSPARENT: the box comes before its radio buttons in the window
// order (screen readers read a group's box before its buttons), which puts
// it above them; a transparent window hides none of its siblings.
TGroupBox::TGroupBox(ControlParent &parent, const Design::Control &design)
    : TWinControl(parent, design, L"BUTTON", BS_GROUPBOX, WS_EX_TRANSPARENT)
{}

void TGroupBox::PlaceTabStop() const
{
    const TRadioButton *stop = buttons_.empty() ? nullptr : buttons_.front();
    for (const TRadioButton *button : buttons_)
        if (button->Checked()) {
            stop = button;
            break;
        }
    for (const TRadioButton *button : buttons_) {
        const LONG_PTR style = GetWindowLongPtrW(button->Handle(), GWL_STYLE);
        const LONG_PTR placed = button == stop ? style | WS_TABSTOP : style & ~WS_TABSTOP;
        if (placed != style)
            SetWindowLongPtrW(button->Handle(), GWL_STYLE, placed);
    }
}

// ---- TRadioButton ---------------------------------------------------------------

// A sibling of its group box, not its child: a group box passes on neither
// the buttons' notifications nor the dialog manager's keys.
TRadioButton::TRadioButton(ControlParent &parent, const Design::Control &design)
    : TWinControl(parent, design, L"BUTTON", BS_AUTORADIOBUTTON),
      group_(static_cast<TGroupBox *>(parent.Named(design.parent)))
{
    group_->AddButton(this);
    group_->PlaceTabStop();
}

bool TRadioButton::Checked() const
{
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TRadioButton::SetChecked(bool checked)
{
    // The system unchecks the others of a group only on a click.
    if (checked)
        for (TRadioButton *other : group_->Buttons())
            if (other != this)
                SendMessageW(other->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    group_->PlaceTabStop();
}

void TRadioButton::Notify(int code)
{
    if (code == BN_CLICKED)
        group_->PlaceTabStop();
}

// ---- TTimer ---------------------------------------------------------------------

TTimer::TTimer(ControlParent &parent, const Design::Control &design)
    : parent_(parent), interval_(static_cast<unsigned>(design.interval))
{}

TTimer::~TTimer()
{
    SetEnabled(false);
}

void TTimer::SetEnabled(bool enabled)
{
    const auto id = reinterpret_cast<UINT_PTR>(this);
    if (enabled && !enabled_)
        SetTimer(parent_.Window(), id, interval_, nullptr);
    else if (!enabled && enabled_)
        KillTimer(parent_.Window(), id);
    enabled_ = enabled;
}

void TTimer::Tick()
{
    if (onTimer_)
        onTimer_(this);
}
