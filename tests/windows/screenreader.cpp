// What a Windows screen reader hears of the running window, read from
// outside as one reads it: the child windows in window order (class, style,
// visibility, rectangle, window text) and the name and role that the
// system's accessibility layer (MSAA, oleacc) gives each. A radio button's
// group is found as screen readers find it: walking back in window order,
// the first visible BUTTON of style BS_GROUPBOX whose rectangle holds the
// radio button's; the group is spoken by that box's name, and a box without
// one is layout, not spoken. Prints every child, then checks the table
// below; exit status 1 on any difference, 2 without the window.
//
//   screenreader.exe [CAPTION]   (the caption of a start without saved choices)
//
// With --box, prints instead what a screen reader reads of the message box
// titled TITLE: its text, as UTF-8; exit status 2 without the box.
//
//   screenreader.exe --box TITLE
//
// With --notice, prints the text of the notification area's balloon on the
// screen, as UTF-8: the shell shows it as a visible tooltip window, whose
// text the system hands to any process that asks; exit status 2 without one.
//
//   screenreader.exe --notice
// With --dialog, the texts of the dialog titled TITLE (a task dialog, whose
// text and buttons are controls of their own under Wine): each visible
// control's text that is not empty, one a line, in window order.
//
//   screenreader.exe --dialog TITLE

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Child
{
    HWND handle;
    std::wstring className;
    LONG style;
    RECT rect;
    std::wstring text;
    std::wstring name; // MSAA's
    long role;         // MSAA's
};

// The name and role of the window's client object, as oleacc gives them to
// any screen reader that asks.
void ReadAccessible(Child &child)
{
    IAccessible *accessible = nullptr;
    child.role = 0;
    if (FAILED(AccessibleObjectFromWindow(child.handle, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void **>(&accessible))))
        return;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (accessible->get_accName(self, &name) == S_OK && name) {
        child.name = name;
        SysFreeString(name);
    }
    VARIANT role{};
    if (accessible->get_accRole(self, &role) == S_OK && role.vt == VT_I4)
        child.role = role.lVal;
    accessible->Release();
}

std::vector<Child> ReadChildren(HWND window)
{
    std::vector<Child> children;
    for (HWND handle = GetWindow(window, GW_CHILD); handle; handle = GetWindow(handle, GW_HWNDNEXT)) {
        Child child{handle, {}, GetWindowLongW(handle, GWL_STYLE), {}, {}, {}, 0};
        wchar_t buffer[256] = {};
        GetClassNameW(handle, buffer, 256);
        child.className = buffer;
        GetWindowRect(handle, &child.rect);
        buffer[0] = 0;
        GetWindowTextW(handle, buffer, 256);
        child.text = buffer;
        ReadAccessible(child);
        children.push_back(child);
    }
    return children;
}

bool IsButtonOfType(const Child &child, LONG type)
{
    return _wcsicmp(child.className.c_str(), L"Button") == 0 && (child.style & BS_TYPEMASK) == type;
}

bool IsRadioButton(const Child &child)
{
    return IsButtonOfType(child, BS_AUTORADIOBUTTON) || IsButtonOfType(child, BS_RADIOBUTTON);
}

bool Holds(const RECT &outer, const RECT &inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The box a screen reader takes for the radio button at index i: nullptr
// for none.
const Child *GroupOf(const std::vector<Child> &children, std::size_t i)
{
    for (std::size_t j = i; j-- > 0;) {
        const Child &box = children[j];
        if (IsButtonOfType(box, BS_GROUPBOX) && (box.style & WS_VISIBLE) && Holds(box.rect, children[i].rect))
            return &box;
    }
    return nullptr;
}

// What each control must be heard as. A radio button, found by its
// caption, is named so, in the group of the title beside it; the picture
// (the one owner-drawn STATIC) and the date-and-time box (the one EDIT) by
// their names. The date box is named by the label before it, "Date&Time
// Sync.": MSAA takes a label's first "&" as the mark of a keyboard shortcut
// and leaves it out.
struct Heard
{
    const wchar_t *control;
    const wchar_t *expected;
};
constexpr Heard radioGroups[] = {
    {L"1296p@30", L"Video Frame Size"},
    {L"720p@60", L"Video Frame Size"},
    {L"1080p@30", L"Video Frame Size"},
    {L"720p@30", L"Video Frame Size"},
    {L"Enable", L"Time Stamp"},
    {L" Disable", L"Time Stamp"},
    {L"Super Fine", L"Video Quality"},
    {L"Fine", L"Video Quality"},
    {L"Natural", L"Color"},
    {L"Vivid", L"Color"},
    {L"Pale", L"Color"},
    {L"50Hz", L"Optical Sourec Freq."},
    {L"60Hz", L"Optical Sourec Freq."},
};
constexpr Heard pictureName{L"picture", L"Gear wheels"};
constexpr Heard dateBoxName{L"date-and-time box", L"DateTime Sync."};

int failures = 0;

void Check(const wchar_t *what, const std::wstring &heard, const wchar_t *expected)
{
    const bool same = heard == expected;
    if (!same)
        ++failures;
    std::wprintf(L"%-6ls %ls: \"%ls\"%ls%ls%ls\n", same ? L"ok" : L"WRONG", what, heard.c_str(),
                 same ? L"" : L", not \"", same ? L"" : expected, same ? L"" : L"\"");
}

void Print(const std::vector<Child> &children)
{
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Child &c = children[i];
        std::wprintf(L"%2zu %-7ls style %08lx %ls %4ld,%4ld %4ldx%-4ld text \"%ls\" name \"%ls\" role %ld\n", i,
                     c.className.c_str(), static_cast<unsigned long>(c.style),
                     (c.style & WS_VISIBLE) ? L"visible" : L"hidden ", c.rect.left, c.rect.top,
                     c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, c.text.c_str(), c.name.c_str(), c.role);
    }
}

// Writes text to standard output as UTF-8.
void PrintUtf8(const std::wstring &text)
{
    std::string utf8(text.size() * 3, '\0');
    utf8.resize(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                     utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

// The text of the message box titled title, as its static text control
// (the dialog item 0xFFFF of every message box) holds it.
int PrintBoxText(const wchar_t *title)
{
    const HWND box = FindWindowW(L"#32770", title);
    if (!box) {
        std::wprintf(L"no message box titled \"%ls\"\n", title);
        return 2;
    }
    std::wstring text(4096, L'\0');
    text.resize(static_cast<std::size_t>(GetDlgItemTextW(box, 0xFFFF, text.data(), static_cast<int>(text.size()))));
    PrintUtf8(text);
    return 0;
}

// Sets found (a std::wstring) to the balloon's text: the balloon is a
// visible top-level tooltip window with text (the icons' own tips stay
// hidden until pointed at).
BOOL CALLBACK FindBalloon(HWND window, LPARAM found)
{
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (_wcsicmp(className, TOOLTIPS_CLASSW) != 0 || !IsWindowVisible(window))
        return TRUE;
    std::wstring text(1024, L'\0');
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             5000, &length) ||
        length == 0)
        return TRUE;
    text.resize(length);
    *reinterpret_cast<std::wstring *>(found) = text;
    return FALSE;
}

int PrintNotice()
{
    std::wstring text;
    EnumWindows(FindBalloon, reinterpret_cast<LPARAM>(&text));
    if (text.empty())
        return 2;
    PrintUtf8(text);
    return 0;
}

int PrintDialogTexts(const wchar_t *title)
{
    const HWND dialog = FindWindowW(L"#32770", title);
    if (!dialog) {
        std::wprintf(L"no dialog titled \"%ls\"\n", title);
        return 2;
    }
    for (HWND handle = GetWindow(dialog, GW_CHILD); handle; handle = GetWindow(handle, GW_HWNDNEXT)) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
        if (IsWindowVisible(handle) && !text.empty())
            PrintUtf8(text + L"\n");
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"--box")
        return PrintBoxText(argv[2]);
    if (argc == 2 && std::wstring(argv[1]) == L"--notice")
        return PrintNotice();
    if (argc == 3 && std::wstring(argv[1]) == L"--dialog")
        return PrintDialogTexts(argv[2]);
    const wchar_t *caption = argc > 1 ? argv[1] : L"ZLQ-417M Vantrel Setup Ver1.0";
    const HWND window = FindWindowW(nullptr, caption);
    if (!window) {
        std::wprintf(L"no window captioned \"%ls\"\n", caption);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::vector<Child> children = ReadChildren(window);
    Print(children);

    for (const Heard &row : radioGroups) {
        std::size_t found = children.size();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].text == row.control && IsRadioButton(children[i]))
                found = i;
        const std::wstring what = std::wstring(L"radio button \"") + row.control + L"\"";
        if (found == children.size()) {
            Check(what.c_str(), L"(no such radio button)", row.expected);
            continue;
        }
        const Child *box = GroupOf(children, found);
        const std::wstring group = box ? box->name : L"(no group box)";
        Check((what + L", group").c_str(), group, row.expected);
        Check((what + L", name").c_str(), children[found].name, row.control);
    }

    const auto nameOf = [&children](const wchar_t *className, LONG type) {
        std::vector<std::wstring> names;
        for (const Child &c : children)
            if (_wcsicmp(c.className.c_str(), className) == 0 && (type < 0 || (c.style & SS_TYPEMASK) == type))
                names.push_back(c.name);
        return names.size() == 1 ? names.front() : std::wstring(L"(not one such control)");
    };
    Check(pictureName.control, nameOf(L"Static", SS_OWNERDRAW), pictureName.expected);
    Check(dateBoxName.control, nameOf(L"Edit", -1), dateBoxName.expected);

    CoUninitialize();
    std::wprintf(L"%d difference(s)\n", failures);
    return failures ? 1 : 0;
}
