#pragma once

#include "settingstable.h"
#include "translation.h"

#include <array>
#include <span>
#include <string_view>

// The window as data, written once: each platform builds its window from
// these figures. Positions and sizes are in pixels at 96 dots per inch (100 %),
// relative to the client area of the parent; font heights are character
// heights in pixels. A font height of 0 takes the window's font.
namespace Design {

struct Point
{
    int x;
    int y;
};

struct Size
{
    int width;
    int height;
};

struct Rect
{
    int left;
    int top;
    int width;
    int height;
};

struct Color
{
    int red;
    int green;
    int blue;
};

enum class Kind {
    Label,       // a line of text, as large as its text: width and height are 0
    Image,       // a picture, drawn at its own size from its top left, cut at the control's edges
    Button,      // a push button
    Edit,        // a one-line edit box
    GroupBox,    // a plain frame around radio buttons: one group of choices
    RadioButton, // one choice; the radio buttons of one group box exclude each other
    Timer,       // no control on the screen: it ticks every interval milliseconds
};

struct Control
{
    Kind kind{};
    std::string_view name{};
    std::string_view parent{}; // a group box, or empty for the window itself
    Rect bounds{};
    std::string_view caption{}; // shown as it is: an "&" marks no shortcut
    int fontHeight{};
    std::string_view labelledBy{};     // the label whose text names the control for screen readers
    std::string_view accessibleName{}; // the name screen readers read, for a control no label names
    std::string_view picture{};        // an image's picture, by resource name
    int interval{};                    // a timer's, in milliseconds
};

struct Form
{
    std::string_view name;
    Point position; // of the outer frame, title bar and borders included
    Size size;      // of the outer frame
    std::string_view caption;
    Color color;
    std::string_view fontName; // the design's face; each platform adds its fallbacks
    int fontHeight;
    std::span<const Control> controls;          // in the order they are declared and made
    std::span<const std::string_view> tabOrder; // the keyboard's order; the first has the focus at start
};

namespace Form1Layout {

using enum Kind;

// The radio buttons show the settings table's captions, so that a choice is
// named once.
consteval std::string_view CaptionOf(std::string_view key, std::size_t choice)
{
    return GroupNamed(key).choices[choice].caption;
}

// In the order they are made, which is their order among their siblings:
// the order in which screen readers go through them. The tab order is its own.
// clang-format off
inline constexpr std::array<Control, 31> Controls{{
    {.kind = Label, .name = "Label1", .bounds = {136, 16, 0, 0}, .caption = N_("Configuration Utility for Vantrel"), .fontHeight = 32},
    {.kind = Image, .name = "Image1", .bounds = {704, 8, 73, 57}, .accessibleName = N_("Gear wheels"), .picture = "gears"},
    // One "&" shown, no shortcut.
    // TRANSLATORS: the title over the box showing the date and time written into the camera; "&" is shown as it is here (no shortcut).
    {.kind = Label, .name = "Label3", .bounds = {40, 104, 0, 0}, .caption = N_("Date&Time Sync."), .fontHeight = 19},
    {.kind = Label, .name = "Label8", .bounds = {40, 328, 0, 0}, .caption = N_("Video Frame Size"), .fontHeight = 19},
    {.kind = Label, .name = "Label9", .bounds = {472, 104, 0, 0}, .caption = N_("Time Stamp"), .fontHeight = 19},
    {.kind = Label, .name = "Label10", .bounds = {40, 208, 0, 0}, .caption = N_("Video Quality"), .fontHeight = 19},
    // "Sourec" is spelt so in the window the camera's users know: not a slip to correct.
    // TRANSLATORS: the mains frequency of the light source (50 or 60 Hz), against flicker; "Sourec" is the English window's own spelling.
    {.kind = Label, .name = "Label11", .bounds = {472, 208, 0, 0}, .caption = N_("Optical Sourec Freq."), .fontHeight = 19},
    {.kind = Label, .name = "Label12", .bounds = {480, 328, 0, 0}, .caption = N_("Color"), .fontHeight = 19},
    {.kind = Button, .name = "Button1", .bounds = {96, 504, 225, 33}, .caption = N_("Create configuration file"), .fontHeight = 19},
    {.kind = Button, .name = "Button2", .bounds = {384, 504, 137, 33}, .caption = N_("Exit"), .fontHeight = 19},
    {.kind = Button, .name = "Button3", .bounds = {576, 504, 225, 33}, .caption = N_("Default setting"), .fontHeight = 19},
    // Three blanks: the display until the timer's first tick.
    {.kind = Edit, .name = "Edit1", .bounds = {56, 152, 337, 37}, .caption = "   ", .fontHeight = 24, .labelledBy = "Label3"},
    {.kind = Timer, .name = "Timer1", .interval = 1000},
    {.kind = GroupBox, .name = "GroupBox1", .bounds = {40, 368, 385, 89}, .labelledBy = "Label8"},
    {.kind = RadioButton, .name = "RadioButton13", .parent = "GroupBox1", .bounds = {48, 24, 113, 17}, .caption = CaptionOf("VideoSize", 0), .fontHeight = 16},
    {.kind = RadioButton, .name = "RadioButton14", .parent = "GroupBox1", .bounds = {256, 24, 113, 17}, .caption = CaptionOf("VideoSize", 1), .fontHeight = 16},
    {.kind = RadioButton, .name = "RadioButton15", .parent = "GroupBox1", .bounds = {48, 53, 113, 17}, .caption = CaptionOf("VideoSize", 2), .fontHeight = 16},
    {.kind = RadioButton, .name = "RadioButton16", .parent = "GroupBox1", .bounds = {256, 53, 113, 17}, .caption = CaptionOf("VideoSize", 3), .fontHeight = 16},
    {.kind = GroupBox, .name = "GroupBox6", .bounds = {472, 144, 385, 49}, .labelledBy = "Label9"},
    {.kind = RadioButton, .name = "RadioButton17", .parent = "GroupBox6", .bounds = {56, 19, 113, 17}, .caption = CaptionOf("TimeStamp", 0), .fontHeight = 16},
    {.kind = RadioButton, .name = "RadioButton18", .parent = "GroupBox6", .bounds = {256, 19, 113, 17}, .caption = CaptionOf("TimeStamp", 1), .fontHeight = 16},
    {.kind = GroupBox, .name = "GroupBox7", .bounds = {40, 248, 385, 49}, .labelledBy = "Label10"},
    {.kind = RadioButton, .name = "RadioButton19", .parent = "GroupBox7", .bounds = {48, 19, 113, 17}, .caption = CaptionOf("VideoQuality", 0), .fontHeight = 16},
    {.kind = RadioButton, .name = "RadioButton20", .parent = "GroupBox7", .bounds = {256, 19, 113, 17}, .caption = CaptionOf("VideoQuality", 1), .fontHeight = 16},
    {.kind = GroupBox, .name = "GroupBox9", .bounds = {472, 368, 385, 89}, .labelledBy = "Label12"},
    {.kind = RadioButton, .name = "RadioButton23", .parent = "GroupBox9", .bounds = {56, 19, 113, 17}, .caption = CaptionOf("Color", 0), .fontHeight = 16},
    {.kind = RadioButton, .name = "RadioButton24", .parent = "GroupBox9", .bounds = {256, 19, 113, 17}, .caption = CaptionOf("Color", 1), .fontHeight = 16},
    // 80 wide where its neighbours are 113: a fixed figure, not a slip.
    {.kind = RadioButton, .name = "RadioButton25", .parent = "GroupBox9", .bounds = {56, 51, 80, 17}, .caption = CaptionOf("Color", 2), .fontHeight = 16},
    {.kind = GroupBox, .name = "GroupBox8", .bounds = {472, 248, 385, 49}, .labelledBy = "Label11"},
    {.kind = RadioButton, .name = "RadioButton21", .parent = "GroupBox8", .bounds = {56, 19, 113, 17}, .caption = CaptionOf("Flicker", 0), .fontHeight = 16},
    {.kind = RadioButton, .name = "RadioButton22", .parent = "GroupBox8", .bounds = {256, 19, 113, 17}, .caption = CaptionOf("Flicker", 1), .fontHeight = 16},
}};
// clang-format on

// Within a group, only the checked radio button is a stop; the groups come
// in the order of their boxes on the screen, Color before Optical Sourec Freq.
inline constexpr std::array<std::string_view, 17> TabOrder{
    "Button1",       "Button2",       "Button3",       "Edit1",         "RadioButton13", "RadioButton14",
    "RadioButton15", "RadioButton16", "RadioButton17", "RadioButton18", "RadioButton19", "RadioButton20",
    "RadioButton23", "RadioButton24", "RadioButton25", "RadioButton21", "RadioButton22"};

} // namespace Form1Layout

// The utility's one window.
inline constexpr Form Form1{
    .name = "Form1",
    .position = {181, 142},
    .size = {929, 607},
    .caption = "ZLQ-417M Vantrel Setup Ver1.0",
    .color = {166, 202, 240}, // sky blue
    .fontName = "MS Sans Serif",
    .fontHeight = 11,
    .controls = Form1Layout::Controls,
    .tabOrder = Form1Layout::TabOrder,
};

// The design's control of that name: found while compiling where the name is
// known then, so that a wrong one does not compile.
constexpr const Control &ControlNamed(const Form &form, std::string_view name)
{
    for (const Control &control : form.controls)
        if (control.name == name)
            return control;
    throw "the design has no control of this name";
}

// Checks made while compiling: names are unique, every parent is a group box
// made before its children, every tab stop and label exists.
consteval bool IsConsistent(const Form &form)
{
    const auto indexOf = [&form](std::string_view name) {
        for (std::size_t i = 0; i < form.controls.size(); ++i)
            if (form.controls[i].name == name)
                return i;
        return form.controls.size();
    };
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        const Control &control = form.controls[i];
        if (indexOf(control.name) != i)
            return false;
        if (!control.parent.empty()) {
            const std::size_t parent = indexOf(control.parent);
            if (parent >= i || form.controls[parent].kind != Kind::GroupBox)
                return false;
        }
        if (!control.labelledBy.empty()) {
            const std::size_t label = indexOf(control.labelledBy);
            if (label == form.controls.size() || form.controls[label].kind != Kind::Label)
                return false;
        }
    }
    for (const std::string_view stop : form.tabOrder)
        if (indexOf(stop) == form.controls.size())
            return false;
    return true;
}
static_assert(IsConsistent(Form1), "the window's design names only controls it has, parents before their children");

} // namespace Design
