// Every text of the Windows window fits its control in every language of
// the catalogue: one row a language, each control of the design checked
// with its translated text, measured as the system lays it out
// (GetTextExtentPoint32W with the control's own font), at the dots per inch
// Wine gives the program (the windows.fit-* cases of tests/windows/e2e.sh
// run it at 96 and at 192). A
// translation that does not fit is shortened in its po/LL.po.

#include "Unit1.h"
#include "catalogue.h"
#include "design.h"
#include "errorbox.h"
#include "tapplication.h"
#include "text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

struct Measured
{
    RECT rect; // in the form's client area
    SIZE text; // the text's extent in the control's font
    int mark;  // a radio button's round mark and the gap after it
    int edges; // a push button's frame on both sides
};

Measured Measure(HWND form, HWND control, UINT dpi)
{
    Measured m{};
    GetWindowRect(control, &m.rect);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT *>(&m.rect), 2);
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, text.c_str(), length, &m.text);
    // The button control draws the mark 12 pixels at 96 dots per inch and
    // one more, then half a digit's width before the text.
    INT digit = 0;
    GetCharWidth32W(dc, L'0', L'0', &digit);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    m.mark = MulDiv(12, static_cast<int>(dpi), 96) + 1 + digit / 2;
    m.edges = 2 * (GetSystemMetricsForDpi(SM_CXEDGE, dpi) + 1);
    return m;
}

// The window of each control of the form, by its design name.
std::map<std::string_view, HWND> Windows(const TForm1 &form)
{
    std::map<std::string_view, HWND> windows;
    const auto add = [&windows](std::string_view name, const auto *control) {
        if constexpr (std::is_base_of_v<TWinControl, std::remove_cvref_t<decltype(*control)>>)
            windows[name] = control->Handle();
    };
#define FIT_WINDOW(Class, member) add(#member, form.member);
    TFORM1_CONTROLS(FIT_WINDOW)
#undef FIT_WINDOW
    return windows;
}

std::vector<std::string> Languages()
{
    std::vector<std::string> codes{"en"};
    for (const CatalogueLanguage &language : CatalogueLanguages)
        codes.emplace_back(language.code);
    return codes;
}

class Fit : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        SetErrorBoxPresenter([](const std::string &, const std::string &text) { FAIL() << "error box: " << text; });
        TApplication().Initialize();
    }
    void TearDown() override
    {
        SetLanguage("en");
        SetErrorBoxPresenter({});
    }
};

TEST_P(Fit, EveryTextFitsItsControl)
{
    SetLanguage(GetParam());
    ASSERT_EQ(Language(), GetParam());
    TForm1 form;
    const HWND window = form.Handle();
    const UINT dpi = GetDpiForWindow(window);
    // The dots per inch the run set up (VANTREL_EXPECTED_DPI), so that a
    // 200 % run cannot pass at 100 %.
    if (const char *expected = std::getenv("VANTREL_EXPECTED_DPI")) {
        ASSERT_EQ(dpi, static_cast<UINT>(std::atoi(expected)));
    }
    RECT client{};
    GetClientRect(window, &client);
    const std::map<std::string_view, HWND> windows = Windows(form);

    for (const Design::Control &design : Design::Form1.controls) {
        if (design.kind != Design::Kind::Label && design.kind != Design::Kind::Button &&
            design.kind != Design::Kind::RadioButton)
            continue;
        const HWND control = windows.at(design.name);
        const std::string where = GetParam() + ": \"" + std::string(design.caption) + "\" on " +
                                  std::string(design.name) + " (shown \"" + std::string(Tr(design.caption)) + "\")";
        ASSERT_EQ(WindowText(control), Tr(design.caption)) << where;
        const Measured m = Measure(window, control, dpi);
        const int width = m.rect.right - m.rect.left;
        if (design.kind == Design::Kind::RadioButton)
            EXPECT_LE(m.mark + m.text.cx, width) << where << " does not fit at " << dpi << " dots per inch";
        else if (design.kind == Design::Kind::Button)
            EXPECT_LE(m.edges + m.text.cx, width) << where << " does not fit at " << dpi << " dots per inch";
        else {
            // A label is as large as its text: it must stay in the window and
            // off every other control.
            EXPECT_LE(m.rect.right, client.right) << where << " runs out of the window at " << dpi;
            for (HWND other = GetWindow(window, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
                RECT theirs{};
                RECT overlap{};
                GetWindowRect(other, &theirs);
                MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&theirs), 2);
                if (other != control && IsWindowVisible(other) && IntersectRect(&overlap, &m.rect, &theirs))
                    ADD_FAILURE() << where << " runs into \"" << WindowText(other) << "\" at " << dpi;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Fit, testing::ValuesIn(Languages()),
                         [](const testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
