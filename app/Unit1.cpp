#include "Unit1.h"

#include "binding.h"
#include "design.h"
#include "errorbox.h"
#include "filestore.h"
#include "localdatetime.h"
#include "savedselections.h"

#include <string>

TForm1 *Form1 = nullptr;

TForm1::TForm1() : TForm(Design::Form1)
{
    Form1 = this;
    Form1Binding::MakeControls(*this);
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
    WriteConfigurationFiles(folder_, selection, Clock::Now());
    written_ = true;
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
    CompleteInterruptedWrites(folder_);
    const std::optional<StringList> lines = ReadSavedSelectionsFile(folder_);
    if (!lines)
        return;
    ApplySavedSelections(*lines,
                         [this](const SettingGroup &group, const std::string &line) { SelectByLine(group, line); });
    SetCaption("Vantrel Setup Ver1.0");
}

TRadioButton *TForm1::RadioButtonOf(const SettingGroup &group, const SettingChoice &choice) const
{
    return this->*Form1Binding::ButtonOf(group, choice);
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
