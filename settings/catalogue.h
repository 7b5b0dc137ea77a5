#pragma once

#include <span>
#include <string_view>

// The catalogue's translations as one table, made from po/*.po while
// building (scripts/po2cpp.py); read through translation.h.

// One translated message. Every text is a whole string literal, so its
// data() ends with a NUL.
struct CatalogueEntry
{
    std::string_view context; // msgctxt, or empty
    std::string_view english; // msgid
    std::string_view text;    // msgstr
};

// A language's translated messages, sorted by context, then English, byte by byte.
struct CatalogueLanguage
{
    std::string_view code; // as in po/LINGUAS: "de", "pt_BR"
    std::span<const CatalogueEntry> entries;
};

// In po/LINGUAS's order.
extern const std::span<const CatalogueLanguage> CatalogueLanguages;
