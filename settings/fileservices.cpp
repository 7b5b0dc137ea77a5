#include "fileservices.h"

#include <utility>

namespace {

ReadBack::Filter &CurrentFilter()
{
    static ReadBack::Filter filter;
    return filter;
}

} // namespace

bool ReadBack::Matches(std::string bytes, std::string_view content)
{
    if (const Filter &filter = CurrentFilter())
        filter(bytes);
    return bytes == content;
}

void ReadBack::SetFilter(Filter filter)
{
    CurrentFilter() = std::move(filter);
}
