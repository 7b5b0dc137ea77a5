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

const Selection DefaultSelection = MakeDefaultSelection();

std::vector<Selection> EveryFullSelection()
{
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
    const auto *group = std::ranges::find(SettingGroups, key, &SettingGroup::key);
    return group == SettingGroups.end() ? nullptr : group;
}

const SettingChoice *FindChoiceByLine(const SettingGroup &group, std::string_view text)
{
    const auto choice = std::ranges::find(group.choices, text, &SettingChoice::lineText);
    return choice == group.choices.end() ? nullptr : &*choice;
}
