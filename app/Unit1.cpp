#include "Unit1.h"

#include "design.h"
#include "errorbox.h"
#include "filestore.h"
#include "localdatetime.h"
#include "savedselections.h"
#include "ui.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>

TForm1 *Form1 = nullptr;

namespace {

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

// Each member holds the design's control of its own name.
#define BOUND(member) Bound(&TForm1::member, #member)
constexpr std::tuple boundControls{
    BOUND(Label1),        BOUND(Image1),        BOUND(Label3),        BOUND(Label8),        BOUND(Label9),
    BOUND(Label10),       BOUND(Label11),       BOUND(Label12),       BOUND(Button1),       BOUND(Button2),
    BOUND(Button3),       BOUND(Edit1),         BOUND(Timer1),        BOUND(GroupBox1),     BOUND(RadioButton13),
    BOUND(RadioButton14), BOUND(RadioButton15), BOUND(RadioButton16), BOUND(GroupBox6),     BOUND(RadioButton17),
    BOUND(RadioButton18), BOUND(GroupBox7),     BOUND(RadioButton19), BOUND(RadioButton20), BOUND(GroupBox9),
    BOUND(RadioButton23), BOUND(RadioButton24), BOUND(RadioButton25), BOUND(GroupBox8),     BOUND(RadioButton21),
    BOUND(RadioButton22),
};
#undef BOUND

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

// ---- The radio buttons of the settings table ---------------------------------

// Each setting group's radio buttons, bound by member in the order of
// SettingGroups and of each group's choices.
using RadioButtonMember = TRadioButton *TForm1::*;
constexpr std::array videoSizeButtons{&TForm1::RadioButton13, &TForm1::RadioButton14, &TForm1::RadioButton15,
                                      &TForm1::RadioButton16};
constexpr std::array timeStampButtons{&TForm1::RadioButton17, &TForm1::RadioButton18};
constexpr std::array videoQualityButtons{&TForm1::RadioButton19, &TForm1::RadioButton20};
constexpr std::array flickerButtons{&TForm1::RadioButton21, &TForm1::RadioButton22};
constexpr std::array colorButtons{&TForm1::RadioButton23, &TForm1::RadioButton24, &TForm1::RadioButton25};
constexpr std::array<std::span<const RadioButtonMember>, SettingGroups.size()> choiceButtons{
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

const std::span<const RadioButtonMember> &ButtonsOf(const SettingGroup &group)
{
    return choiceButtons[static_cast<std::size_t>(&group - SettingGroups.data())];
}

// Makes the design's control on its platform and puts it into its member.
template <typename Control> void Make(TForm1 &form, const Bound<Control> &bound, const Design::Control &design)
{
    form.*bound.member = form.Add<Control>(design);
}

} // namespace

TForm1::TForm1() : TForm(Design::Form1)
{
    Form1 = this;
    std::size_t index = 0;
    std::apply([&](const auto &...bound) { (Make(*this, bound, Design::Form1.controls[index++]), ...); },
               boundControls);
    Loaded();

    // The platform calls into our handlers here; whatever escapes them is shown.
    const auto guarded = [this](void (TForm1::*handler)(TObject *)) {
        return [this, handler](TObject *Sender) { RunGuarded([&] { (this->*handler)(Sender); }); };
    };
    Button1->SetOnClick(guarded(&TForm1::Button1Click));
    Button2->SetOnClick(guarded(&TForm1::Button2Click));
    Button3->SetOnClick(guarded(&TForm1::Button3Click));
    Timer1->SetOnTimer(guarded(&TForm1::Timer1Timer));
    Timer1->SetEnabled(true);

    RunGuarded([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::Button2Click(TObject * /*Sender*/)
{
    Close();
}

void TForm1::Button1Click(TObject * /*Sender*/)
{
    WriteAndClose(ReadSelection());
}

void TForm1::Button3Click(TObject * /*Sender*/)
{
    SelectDefaults();
    WriteAndClose(DefaultSelection);
}

void TForm1::WriteAndClose(const Selection &selection)
{
    // Closing only after both files are written: the user must not believe
    // the camera is configured when a file is missing.
    WriteConfigurationFiles(selection, Clock::Now());
    Close();
}

void TForm1::Timer1Timer(TObject * /*Sender*/)
{
    const std::string text = FormatDisplayDateTime(Clock::Now());
    if (Edit1->Text() != text)
        Edit1->SetText(text);
}

void TForm1::FormCreate(TObject * /*Sender*/)
{
    SelectDefaults();
    LoadSavedSelections();
}

void TForm1::LoadSavedSelections()
{
    // A card pulled while the files were written may hold the new file
    // whole under its temporary name only: in place, its choices are loaded.
    CompleteInterruptedWrites();
    const std::optional<StringList> lines = ReadSavedSelectionsFile();
    if (!lines)
        return;
    ApplySavedSelections(*lines,
                         [this](const SettingGroup &group, const std::string &line) { SelectByLine(group, line); });
    SetCaption("Vantrel Setup Ver1.0");
}

TRadioButton *TForm1::RadioButtonOf(const SettingGroup &group, const SettingChoice &choice) const
{
    return this->*ButtonsOf(group)[static_cast<std::size_t>(&choice - group.choices.data())];
}

Selection TForm1::ReadSelection() const
{
    Selection selection;
    for (const SettingGroup &group : SettingGroups) {
        for (const SettingChoice &choice : group.choices) {
            if (RadioButtonOf(group, choice)->Checked()) {
                selection.*group.field = choice.lineText;
                break;
            }
        }
    }
    return selection;
}

void TForm1::SelectDefaults()
{
    for (const SettingGroup &group : SettingGroups)
        RadioButtonOf(group, group.DefaultChoice())->SetChecked(true);
}

void TForm1::SelectByLine(const SettingGroup &group, std::string_view line)
{
    if (const SettingChoice *choice = FindChoiceByLine(group, line))
        RadioButtonOf(group, *choice)->SetChecked(true);
}
