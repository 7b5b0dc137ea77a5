#include "Unit1.h"

#include "errorbox.h"
#include "filestore.h"
#include "groupbox.h"
#include "localdatetime.h"
#include "radiogroupkeys.h"
#include "savedselections.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTimer>

#include <array>
#include <span>

TForm1 *Form1 = nullptr;

namespace {

const QString designCaption = QStringLiteral("ZLQ-417M Vantrel Setup Ver1.0");
const QColor skyBlue(166, 202, 240);

// "MS Sans Serif" where the system has it, else the nearest sans-serif face.
QFont WindowFont(int characterHeight)
{
    QFont font;
    // Each absent family costs a font look-up at start, so the face Linux
    // has comes right after the design's.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(characterHeight);
    return font;
}

template <typename Control> Control *Place(Control *control, const char *name, QRect geometry, int fontHeight = 0)
{
    control->setObjectName(QLatin1String(name));
    if (fontHeight > 0)
        control->setFont(WindowFont(fontHeight));
    control->setGeometry(geometry);
    return control;
}

// Labels take the size of their text.
QLabel *MakeLabel(QWidget *parent, const char *name, QPoint position, const QString &text, int fontHeight)
{
    auto *label = Place(new QLabel(text, parent), name, QRect(position, QSize()), fontHeight);
    label->adjustSize();
    return label;
}

QPushButton *MakeButton(QWidget *parent, const char *name, QRect geometry, const QString &text)
{
    auto *button = Place(new QPushButton(text, parent), name, geometry, 19);
    button->setAutoDefault(true); // Enter presses the focused button, as Space does
    return button;
}

QGroupBox *MakeGroupBox(QWidget *parent, const char *name, QRect geometry)
{
    return Place(new TGroupBox(parent), name, geometry);
}

QRadioButton *MakeRadioButton(QGroupBox *parent, const char *name, QPoint position, int width = 113)
{
    return Place(new QRadioButton(parent), name, QRect(position, QSize(width, 17)), 16);
}

// Each setting group's title label, group box and radio buttons, bound by
// member in the order of SettingGroups and of each group's choices.
struct GroupControls
{
    QLabel *TForm1::*title;
    QGroupBox *TForm1::*box;
    std::span<QRadioButton * TForm1::*const> choices;
};
constexpr std::array videoSizeButtons{&TForm1::RadioButton13, &TForm1::RadioButton14, &TForm1::RadioButton15,
                                      &TForm1::RadioButton16};
constexpr std::array timeStampButtons{&TForm1::RadioButton17, &TForm1::RadioButton18};
constexpr std::array videoQualityButtons{&TForm1::RadioButton19, &TForm1::RadioButton20};
constexpr std::array flickerButtons{&TForm1::RadioButton21, &TForm1::RadioButton22};
constexpr std::array colorButtons{&TForm1::RadioButton23, &TForm1::RadioButton24, &TForm1::RadioButton25};
constexpr std::array<GroupControls, SettingGroups.size()> groupControls{{
    {&TForm1::Label8, &TForm1::GroupBox1, videoSizeButtons},
    {&TForm1::Label9, &TForm1::GroupBox6, timeStampButtons},
    {&TForm1::Label10, &TForm1::GroupBox7, videoQualityButtons},
    {&TForm1::Label11, &TForm1::GroupBox8, flickerButtons},
    {&TForm1::Label12, &TForm1::GroupBox9, colorButtons},
}};
constexpr bool EveryChoiceHasOneRadioButton()
{
    for (std::size_t g = 0; g < SettingGroups.size(); ++g)
        if (groupControls[g].choices.size() != SettingGroups[g].choices.size())
            return false;
    return true;
}
static_assert(EveryChoiceHasOneRadioButton(), "every choice of the settings table has exactly one radio button");

const GroupControls &ControlsOf(const SettingGroup &group)
{
    return groupControls[static_cast<std::size_t>(&group - SettingGroups.data())];
}

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The gear wheels, 64 logical pixels square, drawn from their SVG for the
// screen's pixel density: a 64-pixel picture blown up at 200 % is blurred.
QPixmap GearsPicture(qreal devicePixelRatio)
{
    QImage image((QSizeF(64, 64) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/gears.svg"));
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(image);
}

} // namespace

TForm1::TForm1(QWidget *parent) : TForm(QPoint(181, 142), QSize(929, 607), parent)
{
    Form1 = this;
    SetCaption(designCaption);
    setWindowIcon(QIcon(QStringLiteral(":/gear-32.png")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, skyBlue);
    setPalette(palette);
    setFont(WindowFont(11));

    QWidget *client = Client();
    Label1 = MakeLabel(client, "Label1", {136, 16}, QStringLiteral("Configuration Utility for Vantrel"), 32);
    Image1 = Place(new QLabel(client), "Image1", {704, 8, 73, 57});
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop); // drawn at its own size, cut below row 57
    Image1->setPixmap(GearsPicture(Image1->devicePixelRatioF()));
    // A QLabel without a buddy shows "&" as it is: one ampersand, no shortcut.
    Label3 = MakeLabel(client, "Label3", {40, 104}, QStringLiteral("Date&Time Sync."), 19);
    Label8 = MakeLabel(client, "Label8", {40, 328}, QStringLiteral("Video Frame Size"), 19);
    Label9 = MakeLabel(client, "Label9", {472, 104}, QStringLiteral("Time Stamp"), 19);
    Label10 = MakeLabel(client, "Label10", {40, 208}, QStringLiteral("Video Quality"), 19);
    // "Sourec" is the design's spelling: keep it.
    Label11 = MakeLabel(client, "Label11", {472, 208}, QStringLiteral("Optical Sourec Freq."), 19);
    Label12 = MakeLabel(client, "Label12", {480, 328}, QStringLiteral("Color"), 19);
    Button1 = MakeButton(client, "Button1", {96, 504, 225, 33}, QStringLiteral("Create configuration file"));
    Button2 = MakeButton(client, "Button2", {384, 504, 137, 33}, QStringLiteral("Exit"));
    Button3 = MakeButton(client, "Button3", {576, 504, 225, 33}, QStringLiteral("Default setting"));
    // Three blanks, as designed: the display until the timer's first tick.
    Edit1 = Place(new QLineEdit(QStringLiteral("   "), client), "Edit1", {56, 152, 337, 37}, 24);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    GroupBox1 = MakeGroupBox(client, "GroupBox1", {40, 368, 385, 89});
    RadioButton13 = MakeRadioButton(GroupBox1, "RadioButton13", {48, 24});
    RadioButton14 = MakeRadioButton(GroupBox1, "RadioButton14", {256, 24});
    RadioButton15 = MakeRadioButton(GroupBox1, "RadioButton15", {48, 53});
    RadioButton16 = MakeRadioButton(GroupBox1, "RadioButton16", {256, 53});
    GroupBox6 = MakeGroupBox(client, "GroupBox6", {472, 144, 385, 49});
    RadioButton17 = MakeRadioButton(GroupBox6, "RadioButton17", {56, 19});
    RadioButton18 = MakeRadioButton(GroupBox6, "RadioButton18", {256, 19});
    GroupBox7 = MakeGroupBox(client, "GroupBox7", {40, 248, 385, 49});
    RadioButton19 = MakeRadioButton(GroupBox7, "RadioButton19", {48, 19});
    RadioButton20 = MakeRadioButton(GroupBox7, "RadioButton20", {256, 19});
    GroupBox9 = MakeGroupBox(client, "GroupBox9", {472, 368, 385, 89});
    RadioButton23 = MakeRadioButton(GroupBox9, "RadioButton23", {56, 19});
    RadioButton24 = MakeRadioButton(GroupBox9, "RadioButton24", {256, 19});
    RadioButton25 = MakeRadioButton(GroupBox9, "RadioButton25", {56, 51}, 80);
    GroupBox8 = MakeGroupBox(client, "GroupBox8", {472, 248, 385, 49});
    RadioButton21 = MakeRadioButton(GroupBox8, "RadioButton21", {56, 19});
    RadioButton22 = MakeRadioButton(GroupBox8, "RadioButton22", {256, 19});
    for (const SettingGroup &group : SettingGroups)
        for (const SettingChoice &choice : group.choices)
            RadioButtonOf(group, choice)->setText(Latin1(choice.caption));
    FitContentToControls();

    // Screen readers name each group and the date-and-time box by the label
    // above it. Not as the label's buddy: "&" would then mark Alt+T, shown
    // as an underlined T instead of the "&".
    for (const GroupControls &group : groupControls)
        (this->*group.box)->setAccessibleName((this->*group.title)->text());
    Edit1->setAccessibleName(Label3->text());
    Image1->setAccessibleName(QStringLiteral("Gear wheels"));

    // Keyboard order; within a group only the checked button is a tab stop.
    QWidget *const tabOrder[] = {Button1,       Button2,       Button3,       Edit1,         RadioButton13,
                                 RadioButton14, RadioButton15, RadioButton16, RadioButton17, RadioButton18,
                                 RadioButton19, RadioButton20, RadioButton23, RadioButton24, RadioButton25,
                                 RadioButton21, RadioButton22};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    new RadioGroupKeys(this);
    Button1->setFocus();

    // Qt calls into our handlers here; whatever escapes them is shown.
    const auto bind = [this](auto handler, QObject *sender) {
        return [this, handler, sender] { RunGuarded([&] { (this->*handler)(sender); }); };
    };
    connect(Button1, &QPushButton::clicked, this, bind(&TForm1::Button1Click, Button1));
    connect(Button2, &QPushButton::clicked, this, bind(&TForm1::Button2Click, Button2));
    connect(Button3, &QPushButton::clicked, this, bind(&TForm1::Button3Click, Button3));
    connect(Timer1, &QTimer::timeout, this, bind(&TForm1::Timer1Timer, Timer1));
    Timer1->start();

    RunGuarded([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::Button2Click(QObject * /*Sender*/)
{
    close();
}

void TForm1::Button1Click(QObject * /*Sender*/)
{
    WriteAndClose(ReadSelection());
}

void TForm1::Button3Click(QObject * /*Sender*/)
{
    SelectDefaults();
    WriteAndClose(DefaultSelection);
}

void TForm1::WriteAndClose(const Selection &selection)
{
    // Closing only after both files are written: the user must not believe
    // the camera is configured when a file is missing.
    WriteConfigurationFiles(selection, Clock::Now());
    close();
}

void TForm1::Timer1Timer(QObject * /*Sender*/)
{
    const QString text = QString::fromStdString(FormatDisplayDateTime(Clock::Now()));
    if (Edit1->text() != text)
        Edit1->setText(text);
}

void TForm1::FormCreate(QObject * /*Sender*/)
{
    SelectDefaults();
    LoadSavedSelections();
}

void TForm1::LoadSavedSelections()
{
    const std::optional<StringList> lines = ReadSavedSelectionsFile();
    if (!lines)
        return;
    ApplySavedSelections(*lines,
                         [this](const SettingGroup &group, const std::string &line) { SelectByLine(group, line); });
    SetCaption(QStringLiteral("Vantrel Setup Ver1.0"));
}

QRadioButton *TForm1::RadioButtonOf(const SettingGroup &group, const SettingChoice &choice) const
{
    return this->*ControlsOf(group).choices[static_cast<std::size_t>(&choice - group.choices.data())];
}

Selection TForm1::ReadSelection() const
{
    Selection selection;
    for (const SettingGroup &group : SettingGroups) {
        for (const SettingChoice &choice : group.choices) {
            if (RadioButtonOf(group, choice)->isChecked()) {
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
        RadioButtonOf(group, group.DefaultChoice())->setChecked(true);
}

void TForm1::SelectByLine(const SettingGroup &group, std::string_view line)
{
    if (const SettingChoice *choice = FindChoiceByLine(group, line))
        RadioButtonOf(group, *choice)->setChecked(true);
}
