#include "settingstable.h"

#include <algorithm>
#include <cassert>

namespace {

// The codes are the camera's and do not follow the order of the captions.
constexpr std::array<SettingChoice, 4> videoSizeChoices{{
    {"RadioButton13", "1296p@30", 0, "VideoSize=0"},
    {"RadioButton14", "720p@60", 3, "VideoSize=3"},
    {"RadioButton15", "1080p@30", 1, "VideoSize=1"},
    {"RadioButton16", "720p@30", 2, "VideoSize=2"},
}};
constexpr std::array<SettingChoice, 2> timeStampChoices{{
    {"RadioButton17", "Enable", 1, "TimeStamp=1"},
    {"RadioButton18", " Disable", 3, "TimeStamp=3"},
}};
constexpr std::array<SettingChoice, 2> videoQualityChoices{{
    {"RadioButton19", "Super Fine", 0, "VideoQuality=0"},
    {"RadioButton20", "Fine", 1, "VideoQuality=1"},
}};
constexpr std::array<SettingChoice, 2> flickerChoices{{
    {"RadioButton21", "50Hz", 0, "Flicker=0"},
    {"RadioButton22", "60Hz", 1, "Flicker=1"},
}};
constexpr std::array<SettingChoice, 3> colorChoices{{
    {"RadioButton23", "Natural", 0, "Color=0"},
    {"RadioButton24", "Vivid", 1, "Color=1"},
    {"RadioButton25", "Pale", 2, "Color=2"},
}};

Selection MakeDefaultSelection()
{
    Selection selection;
    for (const SettingGroup &group : SettingGroups)
        selection.*group.field = group.DefaultChoice().lineText;
    return selection;
}

} // namespace

const std::array<SettingGroup, 5> SettingGroups{{
    {"VideoSize", "GroupBox1", "Label8", videoSizeChoices, 0, &Selection::VideoSize},
    {"TimeStamp", "GroupBox6", "Label9", timeStampChoices, 0, &Selection::TimeStamp},
    {"VideoQuality", "GroupBox7", "Label10", videoQualityChoices, 0, &Selection::VideoQuality},
    {"Flicker", "GroupBox8", "Label11", flickerChoices, 0, &Selection::Flicker},
    {"Color", "GroupBox9", "Label12", colorChoices, 0, &Selection::Color},
}};

const Selection DefaultSelection = MakeDefaultSelection();

const SettingGroup &GroupByKey(std::string_view key)
{
    const auto *group = std::ranges::find(SettingGroups, key, &SettingGroup::key);
    assert(group != SettingGroups.end());
    return *group;
}

const SettingChoice *FindChoiceByLine(const SettingGroup &group, std::string_view text)
{
    const auto choice = std::ranges::find(group.choices, text, &SettingChoice::lineText);
    return choice == group.choices.end() ? nullptr : &*choice;
}
