#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The catalogue's translations as one table, made from po/*.po while
// building (scripts/po2cpp.py); read through translation.h. Each English
// text is kept once and each translation as bare bytes, so that twelve
// languages cost the page little more than their words.

// A message: its context (msgctxt, or empty) and its English (msgid).
struct CatalogueKey
{
    std::string_view context;
    std::string_view english;
};

// Every message some language translates, sorted by context, then English, byte by byte.
extern const std::span<const CatalogueKey> CatalogueKeys;

// Where a language has no text for a message.
inline constexpr std::uint32_t NoText = 0xffffffff;

struct CatalogueLanguage
{
    std::string_view code; // as in po/LINGUAS: "de", "pt_BR"
    const char *texts;     // its translations, each ended by a NUL
    // Per message of CatalogueKeys, where its translation starts in texts, or NoText.
    std::span<const std::uint32_t> offsets;
};

// In po/LINGUAS's order.
extern const std::span<const CatalogueLanguage> CatalogueLanguages;
