#include "controls.h"

#include "events.h"
#include "pictures.h"
#include "translation.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

using enum Design::Kind;

// The element's class for each kind, as the page's style names it.
const char *ClassOf(Design::Kind kind)
{
    switch (kind) {
    case Label:
        return "label";
    case Image:
        return "image";
    case Button:
        return "button";
    case Edit:
        return "edit";
    case GroupBox:
        return "groupbox";
    case RadioButton:
        return "radio";
    case Timer:
        break;
    }
    return "";
}

} // namespace

// Makes the element of a design entry in its parent's element: absolutely
// placed, as large as the design says (a label as large as its text), in the
// design's character height (0: the window's). A radio button is a <label>
// around its <input>, named after its group so that the browser groups them.
// clang-format off
EM_JS(void, WebMakeControl,
      (const char *kindPointer, const char *idPointer, const char *parentPointer, int left, int top, int width,
       int height, const char *captionPointer, int fontHeight),
      {
          const kind = UTF8ToString(kindPointer);
          const id = UTF8ToString(idPointer);
          const parent = document.getElementById(UTF8ToString(parentPointer));
          const caption = UTF8ToString(captionPointer);
          const tags =
              {label : "span", image : "div", button : "button", edit : "input", groupbox : "div", radio : "label"};
          const element = document.createElement(tags[kind]);
          element.id = id;
          element.className = "control " + kind;
          element.style.left = left + "px";
          element.style.top = top + "px";
          if (width > 0) {
              element.style.width = width + "px";
              element.style.height = height + "px";
          }
          if (fontHeight > 0) {
              element.style.fontSize = fontHeight + "px";
          }
          if (kind === "button") {
              element.type = "button";
              element.textContent = caption;
          } else if (kind === "edit") {
              element.type = "text";
              element.value = caption;
              element.spellcheck = false;
              element.autocomplete = "off";
          } else if (kind === "radio") {
              const input = document.createElement("input");
              input.type = "radio";
              input.name = parent.id;
              const text = document.createElement("span");
              text.textContent = caption;
              element.append(input, text);
              element.dataset.checked = "false";
              element.setAttribute("aria-checked", "false");
              input.addEventListener(
                  "change", function() { Module.vantrelShowChecked(parent); });
          } else if (kind === "groupbox") {
              element.setAttribute("role", "radiogroup");
          } else {
              element.textContent = caption;
          }
          parent.append(element);
      });
// clang-format on

// clang-format off
EM_JS(void, WebSetPicture, (const char *id, const char *uri, const char *name), {
    const element = document.getElementById(UTF8ToString(id));
    element.style.backgroundImage = 'url("' + UTF8ToString(uri) + '")';
    element.setAttribute("role", "img");
    element.setAttribute("aria-label", UTF8ToString(name));
});
// clang-format on

// clang-format off
EM_JS(void, WebOnClick, (const char *id, int event), {
    document.getElementById(UTF8ToString(id))
        .addEventListener(
            "click", function() { Module.vantrelPost(event, false); });
});
// clang-format on

// clang-format off
EM_JS(char *, WebEditText, (const char *id), {
    const value = document.getElementById(UTF8ToString(id)).value;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
// clang-format on

// clang-format off
EM_JS(void, WebSetEditText, (const char *id, const char *text),
      { document.getElementById(UTF8ToString(id)).value = UTF8ToString(text); });
// clang-format on

// clang-format off
EM_JS(int, WebRadioChecked, (const char *id),
      { return document.getElementById(UTF8ToString(id)).firstChild.checked ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, WebSetRadioChecked, (const char *id, int checked), {
    const label = document.getElementById(UTF8ToString(id));
    label.firstChild.checked = checked !== 0;
    Module.vantrelShowChecked(label.parentElement);
});
// clang-format on

// clang-format off
EM_JS(int, WebStartInterval, (int event, int interval), {
    return setInterval(
        function() { Module.vantrelPost(event, true); }, interval);
});
// clang-format on

// clang-format off
EM_JS(void, WebStopInterval, (int running), { clearInterval(running); });
// clang-format on

namespace {

void Make(std::string_view parent, const Design::Control &design)
{
    const std::string parentId(parent);
    const std::string id(design.name);
    const std::string caption(Tr(design.caption));
    const Design::Rect &r = design.bounds;
    WebMakeControl(ClassOf(design.kind), id.c_str(), parentId.c_str(), r.left, r.top, r.width, r.height,
                   caption.c_str(), design.fontHeight);
}

} // namespace

TLabel::TLabel(std::string_view parent, const Design::Control &design) : TWebControl(design)
{
    Make(parent, design);
}

TImage::TImage(std::string_view parent, const Design::Control &design) : TWebControl(design)
{
    Make(parent, design);
    const std::string name(Tr(design.accessibleName));
    WebSetPicture(Id().c_str(), PictureUri(design.picture), name.c_str());
}

TButton::TButton(std::string_view parent, const Design::Control &design) : TWebControl(design)
{
    Make(parent, design);
}

void TButton::SetOnClick(TNotifyEvent handler)
{
    WebOnClick(Id().c_str(), RegisterEvent([this, handler = std::move(handler)] { handler(this); }));
}

TEdit::TEdit(std::string_view parent, const Design::Control &design) : TWebControl(design)
{
    Make(parent, design);
}

std::string TEdit::Text() const
{
    const std::unique_ptr<char, decltype(&std::free)> text(WebEditText(Id().c_str()), &std::free);
    return text.get();
}

void TEdit::SetText(std::string_view text)
{
    WebSetEditText(Id().c_str(), std::string(text).c_str());
}

TGroupBox::TGroupBox(std::string_view parent, const Design::Control &design) : TWebControl(design)
{
    Make(parent, design);
}

TRadioButton::TRadioButton(std::string_view parent, const Design::Control &design) : TWebControl(design)
{
    Make(parent, design);
}

bool TRadioButton::Checked() const
{
    return WebRadioChecked(Id().c_str()) != 0;
}

void TRadioButton::SetChecked(bool checked)
{
    WebSetRadioChecked(Id().c_str(), checked ? 1 : 0);
}

TTimer::TTimer(std::string_view /*parent*/, const Design::Control &design)
    : TWebControl(design), interval_(design.interval)
{}

TTimer::~TTimer()
{
    SetEnabled(false);
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    event_ = RegisterEvent([this, handler = std::move(handler)] { handler(this); }, DuringModal::Handled);
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled && running_ == 0 && event_ >= 0)
        running_ = WebStartInterval(event_, interval_);
    else if (!enabled && running_ != 0) {
        WebStopInterval(running_);
        running_ = 0;
    }
}
