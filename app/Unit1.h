#pragma once

#include "controls.h"
#include "settingstable.h"
#include "tform.h"

#include <string_view>

// The utility's one window: five setting groups, the date-and-time display
// and the three command buttons.
class TForm1 : public TForm
{
public:
    TForm1();
    ~TForm1() override;

    // The controls keep their names from app/design.h. The order they are
    // declared in changes nothing on screen; design.h gives the order in
    // which they are made.
    TLabel *Label1;              // "Configuration Utility for Vantrel"
    TImage *Image1;              // the gear wheels picture, top right
    TButton *Button1;            // "Create configuration file"
    TButton *Button2;            // "Exit"
    TButton *Button3;            // "Default setting"
    TLabel *Label3;              // "Date&Time Sync.": one "&" shown, no shortcut
    TLabel *Label8;              // "Video Frame Size", over GroupBox1
    TLabel *Label9;              // "Time Stamp", over GroupBox6
    TLabel *Label10;             // "Video Quality", over GroupBox7
    TLabel *Label11;             // "Optical Sourec Freq." (spelt so on purpose), over GroupBox8
    TLabel *Label12;             // "Color", over GroupBox9
    TEdit *Edit1;                // the date-and-time display; three blanks until the first tick
    TTimer *Timer1;              // refreshes Edit1 every second
    TGroupBox *GroupBox1;        // Video Frame Size: a plain frame without a title
    TGroupBox *GroupBox6;        // Time Stamp
    TGroupBox *GroupBox7;        // Video Quality
    TGroupBox *GroupBox9;        // Color
    TRadioButton *RadioButton13; // "1296p@30", VideoSize=0
    TRadioButton *RadioButton14; // "720p@60", VideoSize=3 (shown second, coded 3)
    TRadioButton *RadioButton15; // "1080p@30", VideoSize=1
    TRadioButton *RadioButton16; // "720p@30", VideoSize=2
    TRadioButton *RadioButton17; // "Enable", TimeStamp=1
    TRadioButton *RadioButton18; // " Disable" (leading blank on purpose), TimeStamp=3
    TGroupBox *GroupBox8;        // Optical Sourec Freq.: declared after GroupBox9
    TRadioButton *RadioButton19; // "Super Fine", VideoQuality=0
    TRadioButton *RadioButton20; // "Fine", VideoQuality=1
    TRadioButton *RadioButton21; // "50Hz", Flicker=0
    TRadioButton *RadioButton22; // "60Hz", Flicker=1
    TRadioButton *RadioButton23; // "Natural", Color=0
    TRadioButton *RadioButton24; // "Vivid", Color=1
    TRadioButton *RadioButton25; // "Pale", Color=2

    // "Exit": closes the window, writing nothing.
    void Button2Click(TObject *Sender);
    // "Create configuration file": writes both files from the window's choices.
    void Button1Click(TObject *Sender);
    // "Default setting": checks the defaults and writes both files from them.
    void Button3Click(TObject *Sender);
    // Puts the current local date and time into Edit1.
    void Timer1Timer(TObject *Sender);
    // Runs once the controls exist, before the window is shown.
    void FormCreate(TObject *Sender);

    // The line text of each group's checked choice, empty for a group without one.
    [[nodiscard]] Selection ReadSelection() const;
    // Checks every group's default choice.
    void SelectDefaults();
    // Checks the choice of group whose line text is exactly line; otherwise
    // the group keeps its choice.
    void SelectByLine(const SettingGroup &group, std::string_view line);

    // Selects the choices recorded in "Save Config.txt", if there is one,
    // and on a complete load sets the caption "Vantrel Setup Ver1.0".
    void LoadSavedSelections();

    // The radio button of a choice of the settings table.
    [[nodiscard]] TRadioButton *RadioButtonOf(const SettingGroup &group, const SettingChoice &choice) const;

private:
    // Writes both files and closes the window; on a failure it stays open.
    void WriteAndClose(const Selection &selection);
};

// The main window, set as soon as its building starts, so that code run
// while the window is built can reach it. A global on purpose.
extern TForm1 *Form1;
