#include "tform.h"

#include <emscripten/emscripten.h>

namespace {

// A sizeable window's frame on Windows 10 at 96 dots per inch, which the
// design's outer size includes: 8 pixels at each side and below, the title
// bar and the frame above (31 pixels).
constexpr int FrameWidth = 8 + 8;
constexpr int FrameHeight = 31 + 8;

} // namespace

// clang-format off
EM_JS(void, WebMakeForm, (const char *id, int width, int height, int red, int green, int blue, int fontHeight), {
    const form = document.createElement("div");
    form.id = UTF8ToString(id);
    form.hidden = true;
    form.style.width = width + "px";
    form.style.height = height + "px";
    form.style.background = "rgb(" + red + "," + green + "," + blue + ")";
    form.style.fontSize = fontHeight + "px";
    const noAccess = document.getElementById("NoFolderAccess");
    noAccess.after(form);
});
// clang-format on

// clang-format off
EM_JS(void, WebSetTitle, (const char *caption), { document.title = UTF8ToString(caption); });
// clang-format on

// clang-format off
EM_JS(void, WebSetTabIndex, (const char *id, int index), {
    const element = document.getElementById(UTF8ToString(id));
    (element.querySelector("input") || element).tabIndex = index;
});
// clang-format on

// clang-format off
EM_JS(void, WebSetLabelledBy, (const char *id, const char *label),
      { document.getElementById(UTF8ToString(id)).setAttribute("aria-labelledby", UTF8ToString(label)); });
// clang-format on

// clang-format off
EM_JS(void, WebShowForm, (const char *id, const char *first), {
    document.getElementById(UTF8ToString(id)).hidden = false;
    const stop = document.getElementById(UTF8ToString(first));
    (stop.querySelector("input") || stop).focus();
});
// clang-format on

// clang-format off
EM_JS(void, WebRemoveForm, (const char *id), { document.getElementById(UTF8ToString(id)).remove(); });
// clang-format on

// clang-format off
EM_JS(void, WebClosePage, (), { Module.vantrelClosePage(); });
// clang-format on

TForm::TForm(const Design::Form &design) : design_(design), name_(design.name)
{
    WebMakeForm(name_.c_str(), design.size.width - FrameWidth, design.size.height - FrameHeight, design.color.red,
                design.color.green, design.color.blue, design.fontHeight);
    SetCaption(design.caption);
}

TForm::~TForm()
{
    components_.clear();
    if (!closed_)
        WebRemoveForm(name_.c_str());
}

void TForm::SetCaption(std::string_view caption)
{
    caption_ = caption;
    WebSetTitle(caption_.c_str());
}

void TForm::Close()
{
    if (closed_)
        return;
    closed_ = true;
    WebClosePage();
}

void TForm::Loaded()
{
    // Positive tab indexes in the design's order: the page holds nothing
    // else to tab to while the window is up. The browser keeps only the
    // checked radio button of a group a stop, whatever its index.
    int index = 1;
    for (const std::string_view stop : design_.tabOrder) {
        const std::string id(stop);
        WebSetTabIndex(id.c_str(), index++);
    }
    for (const Design::Control &control : design_.controls) {
        if (control.labelledBy.empty())
            continue;
        const std::string id(control.name);
        const std::string label(control.labelledBy);
        WebSetLabelledBy(id.c_str(), label.c_str());
    }
}

void TForm::Show()
{
    const std::string first(design_.tabOrder.empty() ? design_.name : design_.tabOrder.front());
    WebShowForm(name_.c_str(), first.c_str());
}
