#pragma once

#include "translation.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One line text per setting group: the group's key, "=" and the code of its
// checked choice (for example "VideoSize=3"), or empty for a group without one.
struct Selection
{
    std::string VideoSize;
    std::string TimeStamp;
    std::string VideoQuality;
    std::string Flicker;
    std::string Color;

    bool operator==(const Selection &) const = default;
};

// One choice of a setting group. The window binds each to its radio button.
struct SettingChoice
{
    std::string_view caption;  // shown beside the radio button, never written
    int code;                  // the camera's code for the choice
    std::string_view lineText; // key "=" code, as both files carry it
};

// One of the camera's five recording settings.
struct SettingGroup
{
    std::string_view key;                   // the configuration key
    std::span<const SettingChoice> choices; // in test order
    std::size_t defaultChoice;              // index into choices
    std::string Selection::*field;          // where a Selection keeps its line text

    // The choice checked at start-up and by "Default setting".
    [[nodiscard]] constexpr const SettingChoice &DefaultChoice() const { return choices[defaultChoice]; }
};

namespace SettingChoices {
// The codes are the camera's and do not follow the order of the captions.
inline constexpr std::array<SettingChoice, 4> VideoSize{{
    {"1296p@30", 0, "VideoSize=0"},
    {"720p@60", 3, "VideoSize=3"},
    {"1080p@30", 1, "VideoSize=1"},
    {"720p@30", 2, "VideoSize=2"},
}};
// " Disable" has its leading blank in the window; Disable is 3, not 0.
inline constexpr std::array<SettingChoice, 2> TimeStamp{{
    // TRANSLATORS: the time stamp in the video, on.
    {N_("Enable"), 1, "TimeStamp=1"},
    // TRANSLATORS: the time stamp in the video, off. The blank is the English window's own: leave it out.
    {N_(" Disable"), 3, "TimeStamp=3"},
}};
inline constexpr std::array<SettingChoice, 2> VideoQuality{{
    // TRANSLATORS: the video quality, the better of two.
    {N_("Super Fine"), 0, "VideoQuality=0"},
    // TRANSLATORS: the video quality, the lesser of two.
    {N_("Fine"), 1, "VideoQuality=1"},
}};
inline constexpr std::array<SettingChoice, 2> Flicker{{
    {"50Hz", 0, "Flicker=0"},
    {"60Hz", 1, "Flicker=1"},
}};
inline constexpr std::array<SettingChoice, 3> Color{{
    // TRANSLATORS: the video's colours: as they are, stronger, or weaker.
    {N_("Natural"), 0, "Color=0"},
    {N_("Vivid"), 1, "Color=1"},
    {N_("Pale"), 2, "Color=2"},
}};
} // namespace SettingChoices

// The five groups in the order the window is read: VideoSize, TimeStamp,
// VideoQuality, Flicker, Color. The first choice of each is its default.
inline constexpr std::array<SettingGroup, 5> SettingGroups{{
    {"VideoSize", SettingChoices::VideoSize, 0, &Selection::VideoSize},
    {"TimeStamp", SettingChoices::TimeStamp, 0, &Selection::TimeStamp},
    {"VideoQuality", SettingChoices::VideoQuality, 0, &Selection::VideoQuality},
    {"Flicker", SettingChoices::Flicker, 0, &Selection::Flicker},
    {"Color", SettingChoices::Color, 0, &Selection::Color},
}};

// The group with this key, found while compiling: an unknown key does not build.
consteval const SettingGroup &GroupNamed(std::string_view key)
{
    for (const SettingGroup &group : SettingGroups)
        if (group.key == key)
            return group;
    throw "no setting group has this key";
}

// Every group's default choice.
extern const Selection DefaultSelection;

// Every selection with a choice in each group: 96 of them.
[[nodiscard]] std::vector<Selection> EveryFullSelection();

// The group with this key, or nullptr when no group has it.
[[nodiscard]] const SettingGroup *GroupByKey(std::string_view key);

// The choice of the group whose line text equals text byte for byte, or
// nullptr: no case folding, no trimming, another group's line never matches.
[[nodiscard]] const SettingChoice *FindChoiceByLine(const SettingGroup &group, std::string_view text);
