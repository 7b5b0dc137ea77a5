#pragma once

#include "settingstable.h"
#include "tform.h"

#include <string_view>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// The utility's one window: five setting groups, the date-and-time display
// and the three command buttons.
class TForm1 : public TForm
{
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The controls keep their design names, declared in the design's order.
    QLabel *Label1;              // "Configuration Utility for Vantrel"
    QLabel *Image1;              // the gear wheels picture, top right
    QPushButton *Button1;        // "Create configuration file"
    QPushButton *Button2;        // "Exit"
    QPushButton *Button3;        // "Default setting"
    QLabel *Label3;              // "Date&Time Sync.": one "&" shown, no shortcut
    QLabel *Label8;              // "Video Frame Size", over GroupBox1
    QLabel *Label9;              // "Time Stamp", over GroupBox6
    QLabel *Label10;             // "Video Quality", over GroupBox7
    QLabel *Label11;             // "Optical Sourec Freq." (spelt so on purpose), over GroupBox8
    QLabel *Label12;             // "Color", over GroupBox9
    QLineEdit *Edit1;            // the date-and-time display; three blanks until the first tick
    QTimer *Timer1;              // refreshes Edit1 every second
    QGroupBox *GroupBox1;        // Video Frame Size: a plain frame without a title
    QGroupBox *GroupBox6;        // Time Stamp
    QGroupBox *GroupBox7;        // Video Quality
    QGroupBox *GroupBox9;        // Color
    QRadioButton *RadioButton13; // "1296p@30", VideoSize=0
    QRadioButton *RadioButton14; // "720p@60", VideoSize=3 (shown second, coded 3)
    QRadioButton *RadioButton15; // "1080p@30", VideoSize=1
    QRadioButton *RadioButton16; // "720p@30", VideoSize=2
    QRadioButton *RadioButton17; // "Enable", TimeStamp=1
    QRadioButton *RadioButton18; // " Disable" (leading blank on purpose), TimeStamp=3
    QGroupBox *GroupBox8;        // Optical Sourec Freq.: declared here, after GroupBox9, as designed
    QRadioButton *RadioButton19; // "Super Fine", VideoQuality=0
    QRadioButton *RadioButton20; // "Fine", VideoQuality=1
    QRadioButton *RadioButton21; // "50Hz", Flicker=0
    QRadioButton *RadioButton22; // "60Hz", Flicker=1
    QRadioButton *RadioButton23; // "Natural", Color=0
    QRadioButton *RadioButton24; // "Vivid", Color=1
    QRadioButton *RadioButton25; // "Pale", Color=2

    // "Exit": closes the window, writing nothing.
    void Button2Click(QObject *Sender);
    // "Create configuration file": writes both files from the window's choices.
    void Button1Click(QObject *Sender);
    // "Default setting": checks the defaults and writes both files from them.
    void Button3Click(QObject *Sender);
    // Puts the current local date and time into Edit1.
    void Timer1Timer(QObject *Sender);
    // Runs once the controls exist, before the window is shown.
    void FormCreate(QObject *Sender);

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
    [[nodiscard]] QRadioButton *RadioButtonOf(const SettingGroup &group, const SettingChoice &choice) const;

private:
    // Writes both files and closes the window; on a failure it stays open.
    void WriteAndClose(const Selection &selection);
};

// The main window, set as soon as its building starts, so that code run
// while the window is built can reach it. A global on purpose.
extern TForm1 *Form1;
