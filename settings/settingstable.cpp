#include "settingstable.h"

#include <algorithm>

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
