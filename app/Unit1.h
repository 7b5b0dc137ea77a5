#pragma once

#include "controls.h"
#include "folder.h"
#include "settingstable.h"
#include "tform.h"

#include <string_view>

// The window's controls, each a member of TForm1 with its name and kind
// from app/design.h, in the order the design makes them. The one list of
// them: it declares the members, and binding.h binds each to the design's
// control of its name, checking while compiling that the two agree.
// clang-format off
#define TFORM1_CONTROLS(CONTROL)                                                                     \
    CONTROL(TLabel, Label1)              /* "Configuration Utility for Vantrel" */                   \
    CONTROL(TImage, Image1)              /* the gear wheels picture, top right */                    \
    CONTROL(TLabel, Label3)              /* "Date&Time Sync.": one "&" shown, no shortcut */         \
    CONTROL(TLabel, Label8)              /* "Video Frame Size", over GroupBox1 */                    \
    CONTROL(TLabel, Label9)              /* "Time Stamp", over GroupBox6 */                          \
    CONTROL(TLabel, Label10)             /* "Video Quality", over GroupBox7 */                       \
    CONTROL(TLabel, Label11)             /* "Optical Sourec Freq." (spelt so), over GroupBox8 */     \
    CONTROL(TLabel, Label12)             /* "Color", over GroupBox9 */                               \
    CONTROL(TButton, Button1)            /* "Create configuration file" */                           \
    CONTROL(TButton, Button2)            /* "Exit" */                                                \
    CONTROL(TButton, Button3)            /* "Default setting" */                                     \
    CONTROL(TEdit, Edit1)                /* the date-and-time display; blanks until the first tick */\
    CONTROL(TTimer, Timer1)              /* refreshes Edit1 every second */                          \
    CONTROL(TGroupBox, GroupBox1)        /* Video Frame Size: a plain frame without a title */       \
    CONTROL(TRadioButton, RadioButton13) /* "1296p@30", VideoSize=0 */                               \
    CONTROL(TRadioButton, RadioButton14) /* "720p@60", VideoSize=3 (shown second, coded 3) */        \
    CONTROL(TRadioButton, RadioButton15) /* "1080p@30", VideoSize=1 */                               \
    CONTROL(TRadioButton, RadioButton16) /* "720p@30", VideoSize=2 */                                \
    CONTROL(TGroupBox, GroupBox6)        /* Time Stamp */                                            \
    CONTROL(TRadioButton, RadioButton17) /* "Enable", TimeStamp=1 */                                 \
    CONTROL(TRadioButton, RadioButton18) /* " Disable" (leading blank on purpose), TimeStamp=3 */    \
    CONTROL(TGroupBox, GroupBox7)        /* Video Quality */                                         \
    CONTROL(TRadioButton, RadioButton19) /* "Super Fine", VideoQuality=0 */                          \
    CONTROL(TRadioButton, RadioButton20) /* "Fine", VideoQuality=1 */                                \
    CONTROL(TGroupBox, GroupBox9)        /* Color */                                                 \
    CONTROL(TRadioButton, RadioButton23) /* "Natural", Color=0 */                                    \
    CONTROL(TRadioButton, RadioButton24) /* "Vivid", Color=1 */                                      \
    CONTROL(TRadioButton, RadioButton25) /* "Pale", Color=2 */                                       \
    CONTROL(TGroupBox, GroupBox8)        /* Optical Sourec Freq.: made after GroupBox9 */            \
    CONTROL(TRadioButton, RadioButton21) /* "50Hz", Flicker=0 */                                     \
    CONTROL(TRadioButton, RadioButton22) /* "60Hz", Flicker=1 */
// clang-format on

// The utility's one window: five setting groups, the date-and-time display
// and the three command buttons.
class TForm1 : public TForm
{
public:
    TForm1();
    ~TForm1() override;

    // The controls of TFORM1_CONTROLS above: TLabel *Label1; and so on.
#define TFORM1_MEMBER(Class, name) Class *name;
    TFORM1_CONTROLS(TFORM1_MEMBER)
#undef TFORM1_MEMBER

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

    // Whether both files were written: the window closed after a write, not by Exit.
    [[nodiscard]] bool Written() const
    {
        return written_;
    }

    // The radio button of a choice of the settings table.
    [[nodiscard]] TRadioButton *RadioButtonOf(const SettingGroup &group, const SettingChoice &choice) const;

private:
    // Writes both files and closes the window; on a failure it stays open.
    void WriteAndClose(const Selection &selection);

    // The card's folder, where the files are read and written: the working
    // folder the window was started in.
    Folder folder_{"."};
    bool written_ = false;
};

// The main window, set as soon as its building starts, so that code run
// while the window is built can reach it. A global on purpose.
extern TForm1 *Form1;
