#include "language.h"

#include "translation.h"

#include <emscripten/emscripten.h>

#include <string>

// The catalogue for the page's glue: english as a NUL-ended string, the
// text shown for it likewise (the catalogue's texts are whole literals).
extern "C" EMSCRIPTEN_KEEPALIVE const char *vantrelTranslate(const char *english)
{
    return Tr(english).data();
}

// clang-format off
EM_JS(void, WebShowLanguage, (const char *tag), {
    document.documentElement.lang = UTF8ToString(tag);
    Module.vantrelTr = (english) => {
        const bytes = new TextEncoder().encode(english);
        const buffer = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, buffer);
        HEAPU8[buffer + bytes.length] = 0;
        const text = UTF8ToString(_vantrelTranslate(buffer));
        _free(buffer);
        return text;
    };
});
// clang-format on

void ShowPageLanguage()
{
    // A language tag as HTML takes it: "pt-BR" for the catalogue's pt_BR.
    std::string tag(Language());
    for (char &c : tag)
        if (c == '_')
            c = '-';
    WebShowLanguage(tag.c_str());
}
