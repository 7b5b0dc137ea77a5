#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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

// One choice of a setting group, bound by name to its radio button.
struct SettingChoice
{
    std::string_view radioButton; // object name of the radio button in the window
    std::string_view caption;     // shown beside the radio button, never written
    int code;                     // the camera's code for the choice
    std::string_view lineText;    // key "=" code, as both files carry it
};

// One of the camera's five recording settings.
struct SettingGroup
{
    std::string_view key;                   // the configuration key
    std::string_view groupBox;              // object name of its group box
    std::string_view titleLabel;            // object name of the label above the box
    std::span<const SettingChoice> choices; // in test order
    std::size_t defaultChoice;              // index into choices
    std::string Selection::*field;          // where a Selection keeps its line text

    // The choice checked at start-up and by "Default setting".
    [[nodiscard]] const SettingChoice &DefaultChoice() const { return choices[defaultChoice]; }
};

// The five groups in the order the window is read: VideoSize, TimeStamp,
// VideoQuality, Flicker, Color.
extern const std::array<SettingGroup, 5> SettingGroups;

// Every group's default choice.
extern const Selection DefaultSelection;

// The group with this key; the key must be one of the five.
[[nodiscard]] const SettingGroup &GroupByKey(std::string_view key);

// The choice of the group whose line text equals text byte for byte, or
// nullptr: no case folding, no trimming, another group's line never matches.
[[nodiscard]] const SettingChoice *FindChoiceByLine(const SettingGroup &group, std::string_view text);
