#pragma once

#include "settingstable.h"
#include "stringlist.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Which line of "Save Config.txt" each group is read from, in the order the
// load visits them. A file short of a line stops the load at that step.
struct LoadStep
{
    std::size_t lineIndex;
    const SettingGroup &group;
};
inline constexpr std::array<LoadStep, 5> LoadSteps{{
    {0, GroupNamed("VideoSize")},
    {2, GroupNamed("TimeStamp")},
    {3, GroupNamed("VideoQuality")},
    {4, GroupNamed("Flicker")},
    {1, GroupNamed("Color")},
}};

// What the load reads of "Save Config.txt": the lines the steps fetch, and
// of each only as far as it can still equal a line text (one byte more than
// the longest tells a longer line from all of them). The rest of the file
// cannot change the outcome, however large the file is.
inline constexpr LineLimits SavedFileLimits = [] {
    LineLimits limits{0, 0};
    for (const LoadStep &step : LoadSteps)
        limits.lines = std::max(limits.lines, step.lineIndex + 1);
    for (const SettingGroup &group : SettingGroups)
        for (const SettingChoice &choice : group.choices)
            limits.lineBytes = std::max(limits.lineBytes, choice.lineText.size() + 1);
    return limits;
}();

// Checks the choice of a group that a saved line names; a line naming none
// of its choices leaves the group as it is.
using SelectByLineFunction = std::function<void(const SettingGroup &group, const std::string &line)>;

// The lines of folder's "Save Config.txt" within SavedFileLimits, or nothing when
// there is no such file (a folder of that name counts as none). Throws
// EFOpenError when it exists but cannot be read.
[[nodiscard]] std::optional<StringList> ReadSavedSelectionsFile(const Folder &folder);

// Runs the five load steps over lines. Throws EStringListError at the first
// line the file lacks; the steps before it have taken effect.
void ApplySavedSelections(const StringList &lines, const SelectByLineFunction &selectByLine);

// SelectByLine over a Selection instead of the window's radio buttons.
void SelectByLine(Selection &selection, const SettingGroup &group, std::string_view line);
