#include "fileservices.h"

#include <random>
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

bool CreateTemporaryBeside(const std::string &name, const CreateNamed &create)
{
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporaryName = "." + name + ".";
        for (int i = 0; i < 6; ++i)
            temporaryName += letters[pick(random)];
        if (!create(temporaryName))
            return true;
    }
    return false;
}
