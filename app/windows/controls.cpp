#include "controls.h"

#include "text.h"
#include "translation.h"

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

// A window of the control's entry, made at its place, with the identifier
// and font: each call on a window is a round trip to the Wine server.
HWND MakeWindow(ControlParent &parent, const Design::Control &design, const wchar_t *className, std::string_view text,
                DWORD style, DWORD exStyle, int id)
{
    const DWORD group = StartsGroup(parent, design) ? WS_GROUP : 0;
    const Design::Rect r = Placed(parent, design);
    const HWND handle = CreateWindowExW(exStyle, className, Widen(text).c_str(),
                                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | group | style, r.left, r.top, r.width,
                                        r.height, parent.Window(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                        GetModuleHandleW(nullptr), nullptr);
    SetFont(handle, parent.FontOf(design.fontHeight));
    return handle;
}

// Place and font again, at the parent's present dots per inch.
void Rescale(HWND handle, ControlParent &parent, const Design::Control &design)
{
    const Design::Rect r = Placed(parent, design);
    SetWindowPos(handle, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFont(handle, parent.FontOf(design.fontHeight));
}

// The window text, which screen readers read as the control's name: the
// caption it shows; a picture, which shows none, its name for them; a group
// box its title, the text of the label that names it (see TGroupBox).
std::string_view TextOf(const ControlParent &parent, const Design::Control &design)
{
    if (design.kind == Design::Kind::GroupBox && !design.labelledBy.empty())
        return Tr(parent.DesignNamed(design.labelledBy).caption);
    return Tr(design.caption.empty() ? design.accessibleName : design.caption);
}

} // namespace

// ---- TWinControl ----------------------------------------------------------------

TWinControl::TWinControl(ControlParent &parent, const Design::Control &design, const wchar_t *className,
                         unsigned long style, unsigned long exStyle)
    : parent_(parent), design_(design),
      handle_(MakeWindow(parent, design, className, TextOf(parent, design), style, exStyle, parent.NextId()))
{
    parent.Register({this, design.name, handle_});
}

void TWinControl::ScaleTo(int /*dpi*/)
{
    Rescale(handle_, parent_, design_);
}

HWND TWinControl::PlaceAfter(HWND previous)
{
    SetWindowPos(handle_, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return handle_;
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
    const std::wstring text = Widen(Tr(DesignOf().caption));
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

// Screen readers take a radio button's group from the nearest window
// before it in the window order that is a visible BUTTON of style
// BS_GROUPBOX holding it, and speak the group by that box's window text (a
// box without text is layout to them). The system's group box draws its
// text into its frame, where the window shows none: the label above names
// the group on the screen. So a group box is two of the system's windows at
// one place, before its buttons: the frame, untitled, drawn by the system
// as ever; then, nearest the buttons, the titled box that screen readers
// find, with an empty window region, so that nothing it draws reaches the
// screen and the mouse goes through it. Not chosen: answering WM_GETTEXT
// with another text than the box holds (the system's controls may draw the
// text they hold without asking), a frame drawn here (each theme and
// version draws it its own way), Dynamic Annotation
// (IAccPropServices::SetHwndPropStr: MSAA clients only, COM at start, and
// not implemented by Wine). WS_EX_TRANSPARENT: both are above their buttons
// in the window order; a transparent window hides none of its siblings.
TGroupBox::TGroupBox(ControlParent &parent, const Design::Control &design)
    : TWinControl(parent, design, L"BUTTON", BS_GROUPBOX, WS_EX_TRANSPARENT),
      frame_(MakeWindow(parent, design, L"BUTTON", {}, BS_GROUPBOX, WS_EX_TRANSPARENT, 0))
{
    SetWindowRgn(Handle(), CreateRectRgn(0, 0, 0, 0), FALSE);
}

void TGroupBox::ScaleTo(int dpi)
{
    TWinControl::ScaleTo(dpi);
    Rescale(frame_, parent_, DesignOf());
}

HWND TGroupBox::PlaceAfter(HWND previous)
{
    SetWindowPos(frame_, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TWinControl::PlaceAfter(frame_);
}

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
    // The system unchecks the others of a group only on a click. Only a
    // checked one is unchecked: a themed radio button's BM_SETCHECK takes
    // about 2 ms under Wine.
    if (checked)
        for (TRadioButton *other : group_->Buttons())
            if (other != this && other->Checked())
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
