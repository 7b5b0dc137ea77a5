#include "tapplication.h"

#include "events.h"
#include "pictures.h"
#include "tform.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, WebSetIcon, (const char *uri), {
    const link = document.querySelector("link[rel=icon]") || document.head.appendChild(document.createElement("link"));
    link.rel = "icon";
    link.href = UTF8ToString(uri);
});
// clang-format on

// clang-format off
EM_JS(void, WebReady, (), { Module.vantrelSetReady(); });
// clang-format on

// Opens the box modal; OK, or Escape (the dialog's cancel), posts event.
// clang-format off
EM_JS(void, WebOpenErrorBox, (const char *title, const char *text, int event), {
    const box = document.getElementById("ErrorBox");
    document.getElementById("ErrorBoxTitle").textContent = UTF8ToString(title);
    document.getElementById("ErrorBoxText").textContent = UTF8ToString(text);
    box.onclose = function()
    {
        Module.vantrelPost(event, false);
    };
    document.getElementById("ErrorBoxOK").onclick = function()
    {
        box.close();
    };
    box.showModal();
    document.getElementById("ErrorBoxOK").focus();
});
// clang-format on

void TApplication::Initialize()
{
    WebSetIcon(IconUri());
}

void TApplication::Run(TForm &mainForm)
{
    mainForm.Show();
    WebReady();
    while (!mainForm.Closed())
        WaitAndDispatch();
}

std::string TApplication::ExeName()
{
    return "vantrel-setup";
}

void TApplication::ErrorBox(const std::string &title, const std::string &text)
{
    static const int closed = RegisterEvent(nullptr);
    WebOpenErrorBox(title.c_str(), text.c_str(), closed);
    WaitModalFor(closed);
}
