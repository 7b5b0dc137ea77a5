/*
 * Builds selections from the SettingGroups table and looks up its groups and choices. Selections
 * are filled through each group's member pointer, so no setting is named here.
 */
#include "settingstable.h"

#include <algorithm>
#include <utility>

namespace {

Selection MakeDefaultSelection()
{
    Selection selection;
    for (const SettingGroup &group : SettingGroups)
        selection.*group.field = group.DefaultChoice().lineText;
    return selection;
}

} // namespace

// Filled at start-up, so a static object in another source file may be built earlier and must not
// read it.
const Selection DefaultSelection = MakeDefaultSelection();

std::vector<Selection> EveryFullSelection()
{
    // Starts from one empty selection, as an empty vector would leave nothing to extend. The
    // groups then multiply it to 4, 8, 16, 32 and 96 entries.
    std::vector<Selection> selections{Selection{}};
    for (const SettingGroup &group : SettingGroups) {
        std::vector<Selection> next;
        for (const Selection &partial : selections) {
            for (const SettingChoice &choice : group.choices) {
                next.push_back(partial);
                next.back().*group.field = choice.lineText;
            }
        }
        selections = std::move(next);
    }
    return selections;
}

const SettingGroup *GroupByKey(std::string_view key)
{
    // Not std::ranges: emscripten's libc++ (for the web page) lacks its algorithms.
    const auto *group = std::find_if(SettingGroups.begin(), SettingGroups.end(),
                                     [key](const SettingGroup &candidate) { return candidate.key == key; });
    return group == SettingGroups.end() ? nullptr : group;
}

const SettingChoice *FindChoiceByLine(const SettingGroup &group, std::string_view text)
{
    const auto choice = std::find_if(group.choices.begin(), group.choices.end(),
                                     [text](const SettingChoice &candidate) { return candidate.lineText == text; });
    return choice == group.choices.end() ? nullptr : &*choice;
}
