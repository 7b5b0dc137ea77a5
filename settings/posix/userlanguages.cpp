/*
 * Collects the user's languages from four environment variables.
 */
#include "translation.h"

#include <cstdlib>

namespace {

std::string_view Variable(const char *name)
{
    const char *value = std::getenv(name);
    // getenv returns null for an unset variable, and a string_view cannot be built from null.
    return value == nullptr ? std::string_view{} : std::string_view(value);
}

} // namespace

std::vector<std::string> UserLanguages()
{
    return LanguagesFromEnvironment(
        {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")});
}
