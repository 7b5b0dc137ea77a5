#include "translation.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

// navigator.languages, one a line, in a malloc'd buffer; older browsers
// have navigator.language alone. (No backslash: this emscripten cannot
// carry one in EM_JS.)
EM_JS(char *, WebUserLanguages, (), {
    const languages =
        navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    const bytes = new TextEncoder().encode(languages.join(String.fromCharCode(10)));
    const buffer = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, buffer);
    HEAPU8[buffer + bytes.length] = 0;
    return buffer;
});

std::vector<std::string> UserLanguages()
{
    char *list = WebUserLanguages();
    std::vector<std::string> languages;
    std::string_view rest(list);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        languages.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    std::free(list);
    return languages;
}
