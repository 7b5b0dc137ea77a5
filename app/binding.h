#pragma once

// TForm1's controls bound to app/design.h by member, and the radio buttons
// to the settings table, with the checks made while compiling that the
// members, the design and the table agree. Included by Unit1.cpp alone.

#include "Unit1.h"
#include "design.h"
#include "settingstable.h"
#include "ui.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace Form1Binding {

// ---- What the window needs of its platform -------------------------------------

// Each platform's classes meet ui.h's contract; see there what each must do.
static_assert(Ui::Label<TLabel> && Ui::Image<TImage> && Ui::Button<TButton> && Ui::Edit<TEdit> &&
                  Ui::GroupBox<TGroupBox> && Ui::RadioButton<TRadioButton> && Ui::Timer<TTimer>,
              "the platform's controls do what ui.h asks of each kind");
static_assert(Ui::Form<TForm, TLabel, TImage, TButton, TEdit, TGroupBox, TRadioButton, TTimer>,
              "the platform's form does what ui.h asks of a form");

// ---- The controls of app/design.h, bound by member ----------------------------

// The kind of the design each control class is made for.
template <typename Control> consteval Design::Kind KindOf()
{
    using enum Design::Kind;
    if constexpr (std::is_same_v<Control, TLabel>)
        return Label;
    else if constexpr (std::is_same_v<Control, TImage>)
        return Image;
    else if constexpr (std::is_same_v<Control, TButton>)
        return Button;
    else if constexpr (std::is_same_v<Control, TEdit>)
        return Edit;
    else if constexpr (std::is_same_v<Control, TGroupBox>)
        return GroupBox;
    else if constexpr (std::is_same_v<Control, TRadioButton>)
        return RadioButton;
    else
        return (std::is_same_v<Control, TTimer> ? Timer : throw "not a control class of the design");
}

// A member of TForm1 and the design's control it holds.
template <typename Control> struct Bound
{
    static constexpr Design::Kind kind = KindOf<Control>();

    constexpr Bound(Control *TForm1::*member, std::string_view name) : member(member), name(name) {}

    Control *TForm1::*member;
    std::string_view name;
};

// Each member of TForm1's list, with its own name.
#define FORM1_BOUND(Class, member) Bound<Class>(&TForm1::member, #member),
inline constexpr std::tuple boundControls{TFORM1_CONTROLS(FORM1_BOUND)};
#undef FORM1_BOUND

// Every control of the design has its member, in the design's order, of the
// class its kind is made as.
consteval bool BindsEveryControl(const Design::Form &design)
{
    return std::apply(
        [&design](const auto &...bound) {
            if (sizeof...(bound) != design.controls.size())
                return false;
            std::size_t i = 0;
            bool same = true;
            ((same = same && bound.name == design.controls[i].name && bound.kind == design.controls[i].kind, ++i), ...);
            return same;
        },
        boundControls);
}
static_assert(BindsEveryControl(Design::Form1), "every control of the design is a member of its kind's class");

// Makes the design's control on its platform and puts it into its member.
template <typename Control> void Make(TForm1 &form, const Bound<Control> &bound, const Design::Control &design)
{
    form.*bound.member = form.template Add<Control>(design);
}

// Makes every control of the design, in its order.
inline void MakeControls(TForm1 &form)
{
    std::size_t index = 0;
    std::apply([&](const auto &...bound) { (Make(form, bound, Design::Form1.controls[index++]), ...); }, boundControls);
}

// ---- The radio buttons of the settings table ---------------------------------

// Each setting group's radio buttons, bound by member in the order of
// SettingGroups and of each group's choices.
using RadioButtonMember = TRadioButton *TForm1::*;
inline constexpr std::array videoSizeButtons{&TForm1::RadioButton13, &TForm1::RadioButton14, &TForm1::RadioButton15,
                                             &TForm1::RadioButton16};
inline constexpr std::array timeStampButtons{&TForm1::RadioButton17, &TForm1::RadioButton18};
inline constexpr std::array videoQualityButtons{&TForm1::RadioButton19, &TForm1::RadioButton20};
inline constexpr std::array flickerButtons{&TForm1::RadioButton21, &TForm1::RadioButton22};
inline constexpr std::array colorButtons{&TForm1::RadioButton23, &TForm1::RadioButton24, &TForm1::RadioButton25};
inline constexpr std::array<std::span<const RadioButtonMember>, SettingGroups.size()> choiceButtons{
    {videoSizeButtons, timeStampButtons, videoQualityButtons, flickerButtons, colorButtons}};

// The design's name of the radio button that member holds.
consteval std::string_view NameOf(RadioButtonMember member)
{
    std::string_view name;
    std::apply(
        [&](const auto &...bound) {
            const auto match = [&](const auto &b) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(b.member)>, RadioButtonMember>)
                    if (b.member == member)
                        name = b.name;
            };
            (match(bound), ...);
        },
        boundControls);
    return name;
}

// Every choice has exactly one radio button, which shows the choice's
// caption, and the buttons of a group, and only they, share a group box.
consteval bool EveryChoiceHasItsRadioButton(const Design::Form &design)
{
    for (std::size_t g = 0; g < SettingGroups.size(); ++g) {
        const SettingGroup &group = SettingGroups[g];
        if (choiceButtons[g].size() != group.choices.size())
            return false;
        const std::string_view box = Design::ControlNamed(design, NameOf(choiceButtons[g][0])).parent;
        for (std::size_t c = 0; c < group.choices.size(); ++c) {
            const Design::Control &button = Design::ControlNamed(design, NameOf(choiceButtons[g][c]));
            if (button.caption != group.choices[c].caption || button.parent != box)
                return false;
        }
        for (std::size_t other = 0; other < g; ++other)
            if (Design::ControlNamed(design, NameOf(choiceButtons[other][0])).parent == box)
                return false;
    }
    return true;
}
static_assert(EveryChoiceHasItsRadioButton(Design::Form1),
              "every choice of the settings table has its one radio button, with its caption, in its group");

// The member of a choice's radio button.
inline RadioButtonMember ButtonOf(const SettingGroup &group, const SettingChoice &choice)
{
    const auto g = static_cast<std::size_t>(&group - SettingGroups.data());
    return choiceButtons[g][static_cast<std::size_t>(&choice - group.choices.data())];
}

} // namespace Form1Binding
