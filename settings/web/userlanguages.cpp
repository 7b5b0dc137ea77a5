#include "translation.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// navigator.languages, one a line, in a malloc'd buffer; older browsers
// have navigator.language alone.
EM_JS(char *, WebUserLanguages, (), {
    const languages =
        navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    const bytes = new TextEncoder().encode(languages.join('\n') + '\0');
    const buffer = _malloc(bytes.length);
    HEAPU8.set(bytes, buffer);
    return buffer;
});

} // namespace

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
