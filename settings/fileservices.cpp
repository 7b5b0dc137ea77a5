#include "fileservices.h"

#include <algorithm>
#include <random>
#include <utility>

namespace {

constexpr std::string_view TemporaryLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t TemporaryLetterCount = 6;

ReadBack::Filter &CurrentFilter()
{
    static ReadBack::Filter filter;
    return filter;
}

bool &TakeEveryVolumeForExfat()
{
    static bool everywhere = false;
    return everywhere;
}

} // namespace

bool InPlaceVolumes::Everywhere()
{
    return TakeEveryVolumeForExfat();
}

void InPlaceVolumes::SetEverywhere(bool everywhere)
{
    TakeEveryVolumeForExfat() = everywhere;
}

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
    static std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, TemporaryLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporaryName = "." + name + ".";
        for (std::size_t i = 0; i < TemporaryLetterCount; ++i)
            temporaryName += TemporaryLetters[pick(random)];
        if (!create(temporaryName))
            return true;
    }
    return false;
}

bool LooksLikeCard(const Folder &folder)
{
    return SubfolderExists(folder, "DCIM") || IsRemovableDriveRoot(folder);
}

bool IsTemporaryNameOf(const std::string &name, const std::string &entry)
{
    const std::string start = "." + name + ".";
    return entry.size() == start.size() + TemporaryLetterCount && entry.starts_with(start) &&
           std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(start.size()), entry.end(),
                       [](char c) { return TemporaryLetters.find(c) != std::string_view::npos; });
}
