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

    QLabel *Label1;
    QLabel *Image1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QLabel *Label3;
    QLabel *Label8;
    QLabel *Label9;
    QLabel *Label10;
    QLabel *Label11;
    QLabel *Label12;
    QLineEdit *Edit1;
    QTimer *Timer1;
    QGroupBox *GroupBox1;
    QGroupBox *GroupBox6;
    QGroupBox *GroupBox7;
    QGroupBox *GroupBox9;
    QRadioButton *RadioButton13;
    QRadioButton *RadioButton14;
    QRadioButton *RadioButton15;
    QRadioButton *RadioButton16;
    QRadioButton *RadioButton17;
    QRadioButton *RadioButton18;
    QGroupBox *GroupBox8;
    QRadioButton *RadioButton19;
    QRadioButton *RadioButton20;
    QRadioButton *RadioButton21;
    QRadioButton *RadioButton22;
    QRadioButton *RadioButton23;
    QRadioButton *RadioButton24;
    QRadioButton *RadioButton25;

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

// The main window, set as soon as its building starts.
extern TForm1 *Form1;
