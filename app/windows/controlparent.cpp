#include "controlparent.h"

#include "text.h"

#include <windows.h>

#include <algorithm>

namespace {

int CALLBACK FaceFound(const LOGFONTW * /*font*/, const TEXTMETRICW * /*metric*/, DWORD /*type*/, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

// The form's face where the system has it ("MS Sans Serif" is a bitmap font
// that newer systems map away), else the nearest sans-serif one.
std::wstring AvailableFace(std::string_view formFace)
{
    HDC dc = GetDC(nullptr);
    std::wstring chosen = L"Microsoft Sans Serif";
    for (const std::wstring &face :
         {Widen(formFace), std::wstring(L"Microsoft Sans Serif"), std::wstring(L"Tahoma"), std::wstring(L"Arial")}) {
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

ControlParent::ControlParent(const Design::Form &design)
    : design_(design), brush_(CreateSolidBrush(RGB(design.color.red, design.color.green, design.color.blue))),
      face_(AvailableFace(design.fontName))
{}

namespace {

void DeleteFonts(std::map<int, HFONT> &fonts)
{
    for (const auto &[height, font] : fonts)
        DeleteObject(font);
    fonts.clear();
}

} // namespace

ControlParent::~ControlParent()
{
    DeleteFonts(fonts_);
    DeleteFonts(retired_);
    DeleteObject(brush_);
}

void ControlParent::SetWindow(HWND window, int dpi)
{
    window_ = window;
    if (dpi == dpi_)
        return;
    dpi_ = dpi;
    // The controls still hold the fonts of the last density until they are
    // scaled to this one; those go at the next change.
    DeleteFonts(retired_);
    retired_.swap(fonts_);
}

int ControlParent::Scale(int length) const
{
    return MulDiv(length, dpi_, 96);
}

HFONT ControlParent::FontOf(int characterHeight)
{
    const int pixels = Scale(characterHeight > 0 ? characterHeight : design_.fontHeight);
    HFONT &font = fonts_[pixels];
    if (!font)
        // A negative height is the character height, without the leading.
        font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face_.c_str());
    return font;
}

int ControlParent::NextId() const
{
    // Clear of IDOK and IDCANCEL, which the dialog manager sends for Enter
    // and Escape.
    return 101 + static_cast<int>(children_.size());
}

void ControlParent::Register(const Child &child)
{
    children_.push_back(child);
}

TWinControl *ControlParent::Named(std::string_view name) const
{
    const auto found =
        std::find_if(children_.begin(), children_.end(), [name](const Child &child) { return child.name == name; });
    return found != children_.end() ? found->control : nullptr;
}

const Design::Control &ControlParent::DesignNamed(std::string_view name) const
{
    return Design::ControlNamed(design_, name);
}

TWinControl *ControlParent::WithHandle(HWND handle) const
{
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [handle](const Child &child) { return child.handle == handle; });
    return found != children_.end() ? found->control : nullptr;
}
