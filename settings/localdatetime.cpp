#include "localdatetime.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

Clock::Source &CurrentSource()
{
    static Clock::Source source;
    return source;
}

// Fixed separators and zero padding: no regional setting takes part.
std::string Format(const char *pattern, const LocalDateTime &t)
{
    char text[64];
    const int length = std::snprintf(text, sizeof text, pattern, t.year, t.month, t.day, t.hour, t.minute, t.second);
    if (length <= 0)
        return {};
    return {text, std::min(static_cast<std::size_t>(length), sizeof text - 1)};
}

} // namespace

LocalDateTime Clock::Now()
{
    const Source &source = CurrentSource();
    return source ? source() : SystemLocalNow();
}

void Clock::SetSource(Source source)
{
    CurrentSource() = std::move(source);
}

std::string FormatCameraDateTime(const LocalDateTime &t)
{
    return Format("%04d/%02d/%02d-%02d:%02d:%02d", t);
}

std::string FormatDisplayDateTime(const LocalDateTime &t)
{
    return Format("       %04d:%02d:%02d  %02d:%02d:%02d", t);
}
