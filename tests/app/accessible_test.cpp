// What the window tells screen readers through Qt's accessibility API,
// below what Orca makes of it (tests/a11y/orca.sh): the radio buttons'
// groups, the date box's selection and text runs, and which of the date
// box's changes are told at all. The events are taken where the platform's
// bridge would get them.
#include "guitest.h"
#include "localdatetime.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// The events that reach the platform's bridge, by type, for the date box.
std::vector<QAccessible::Event> toldOfEdit;
QObject *edit = nullptr;

void Bridge(QAccessibleEvent *event)
{
    if (edit != nullptr && event->object() == edit)
        toldOfEdit.push_back(event->type());
}

bool TextEvent(QAccessible::Event type)
{
    return type == QAccessible::TextInserted || type == QAccessible::TextRemoved || type == QAccessible::TextUpdated ||
           type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged;
}

int TextEvents()
{
    return static_cast<int>(std::count_if(toldOfEdit.begin(), toldOfEdit.end(), TextEvent));
}

QAccessibleTextInterface *TextOf(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->textInterface();
}

} // namespace

class AccessibleTest : public GuiTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void radioButtonsLabelledByTheLabelOverTheirBox_data();
    void radioButtonsLabelledByTheLabelOverTheirBox();
    void groupBoxesUnnamed();
    void tabSelectionNotToldButTheUsersIs();
    void dateBoxTextIsOneRun();
    void tickNotToldButTypingIs();
};

void AccessibleTest::initTestCase()
{
    // Before the first window: the window's filter hands on to whatever
    // handled the events before it, here the stand-in for the bridge.
    QAccessible::installUpdateHandler(Bridge);
    // Qt's widgets tell nothing while no screen reader listens: the bridge
    // turns on once it has found the accessibility bus.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "no accessibility bus: run with tests/a11y/with-atspi.sh",
                              10000);
}

void AccessibleTest::init()
{
    GuiTest::init();
    MakeWindow();
    edit = form_->Edit1;
    toldOfEdit.clear();
}

void AccessibleTest::cleanup()
{
    edit = nullptr;
    GuiTest::cleanup();
}

void AccessibleTest::radioButtonsLabelledByTheLabelOverTheirBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("group");
    QTest::newRow("first of Video Frame Size") << "RadioButton13"
                                               << "Video Frame Size";
    QTest::newRow("last of Video Frame Size") << "RadioButton16"
                                              << "Video Frame Size";
    QTest::newRow("Time Stamp") << "RadioButton18"
                                << "Time Stamp";
    QTest::newRow("Video Quality") << "RadioButton19"
                                   << "Video Quality";
    QTest::newRow("Color") << "RadioButton25"
                           << "Color";
    QTest::newRow("Optical Sourec Freq.") << "RadioButton22"
                                          << "Optical Sourec Freq.";
}

void AccessibleTest::radioButtonsLabelledByTheLabelOverTheirBox()
{
    QFETCH(QString, button);
    QFETCH(QString, group);
    auto *radio = Named<QRadioButton>(button);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(radio);
    QCOMPARE(iface->role(), QAccessible::RadioButton);
    QCOMPARE(iface->text(QAccessible::Name), radio->text());

    // Orca takes the first labelled-by relation as the group's name.
    const auto labels = iface->relations(QAccessible::Label);
    QVERIFY(!labels.isEmpty());
    QCOMPARE(labels.first().first->role(), QAccessible::StaticText);
    QCOMPARE(labels.first().first->text(QAccessible::Name), group);

    QCOMPARE(iface->state().checkable, true);
    radio->setChecked(true);
    QCOMPARE(iface->state().checked, true);
    const auto box = radio->parentWidget()->findChildren<QRadioButton *>();
    QRadioButton *other = box.first() == radio ? box.last() : box.first();
    other->setChecked(true);
    QCOMPARE(iface->state().checked, false);
}

// A named box would be read as it is entered, before the button that reads
// the same title.
void AccessibleTest::groupBoxesUnnamed()
{
    for (QWidget *box : {static_cast<QWidget *>(form_->GroupBox1), static_cast<QWidget *>(form_->GroupBox6),
                         static_cast<QWidget *>(form_->GroupBox7), static_cast<QWidget *>(form_->GroupBox8),
                         static_cast<QWidget *>(form_->GroupBox9)})
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), QString());
}

void AccessibleTest::tabSelectionNotToldButTheUsersIs()
{
    form_->Edit1->setText(QStringLiteral("       2017:01:03  09:05:00"));
    QAccessibleTextInterface *text = TextOf(form_->Edit1);
    toldOfEdit.clear();

    // What Tab into the box gives it.
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(form_->Edit1, &tab);
    QVERIFY(form_->Edit1->hasSelectedText()); // shown selected, as on Windows
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(TextEvents(), 0);

    // The user's own selection is read as it is.
    QTest::keyClick(form_->Edit1, Qt::Key_Home);
    QTest::keyClick(form_->Edit1, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 1);
    QVERIFY(std::count(toldOfEdit.begin(), toldOfEdit.end(), QAccessible::TextSelectionChanged) > 0);
}

// Orca builds the line it reads from the attribute runs: one per offset (as
// Qt's line edit gives) makes it drop the last character.
void AccessibleTest::dateBoxTextIsOneRun()
{
    form_->Edit1->setText(QStringLiteral("       2017:01:03  09:05:00"));
    QAccessibleTextInterface *text = TextOf(form_->Edit1);
    for (int offset : {0, 13, 26}) {
        int start = -1;
        int end = -1;
        QCOMPARE(text->attributes(offset, &start, &end), QString());
        QCOMPARE(start, 0);
        QCOMPARE(end, 27);
    }
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(26, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("       2017:01:03  09:05:00"));
}

void AccessibleTest::tickNotToldButTypingIs()
{
    Clock::SetSource([] { return LocalDateTime{2017, 1, 3, 9, 5, 0}; });

    form_->Timer1Timer(form_->Timer1);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("       2017:01:03  09:05:00"));
    QCOMPARE(TextOf(form_->Edit1)->text(0, 27), QStringLiteral("       2017:01:03  09:05:00"));
    QCOMPARE(TextEvents(), 0);

    QTest::keyClicks(form_->Edit1, "x");
    QVERIFY(TextEvents() > 0);
}

QTEST_MAIN(AccessibleTest)
#include "accessible_test.moc"
