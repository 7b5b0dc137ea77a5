#include "expectedwindow.h"
#include "guitest.h"
#include "localdatetime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

QString TextOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return box->title();
    return {};
}

// Clicks the round mark: a click beside a short caption misses the button.
void Click(QRadioButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

class WindowTest : public GuiTest
{
    Q_OBJECT

private slots:
    void init();

    void controlsInPlaceWithTextAndFont_data();
    void controlsInPlaceWithTextAndFont();
    void windowCaptionAndFrame();
    void scrollBarsWhenSmallerThanContent();

    void defaultsCheckedAfterStart();
    void radioButtonsExcludeOnlyWithinTheirBox();
    void readSelection_data();
    void readSelection();
    void readSelectionOfAGroupWithoutCheckedChoice();
    void selectDefaultsAfterChanges();
    void selectByLine_data();
    void selectByLine();

    void focusStartsOnCreate();
    void tabStopsInBothDirections_data();
    void tabStopsInBothDirections();
    void tabStopStaysOnTheCheckedButton();
    void keysPressOnlyTheFocusedButton_data();
    void keysPressOnlyTheFocusedButton();
    void arrowKeysMoveTheCheckWithinAGroup_data();
    void arrowKeysMoveTheCheckWithinAGroup();

    void displayShowsBlanksUntilTheFirstTick();
    void displayShowsTheClock();
    void displayReplacesTypedTextAtTheNextTick();
    void displayLooksLikeAPlainLineEdit_data();
    void displayLooksLikeAPlainLineEdit();
};

// No saved selections in the working folder: the window starts with the defaults.
void WindowTest::init()
{
    GuiTest::init();
    MakeWindow();
}

void WindowTest::controlsInPlaceWithTextAndFont_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // a label's: width and height -1
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontHeight");

    for (const Expected::Control &control : Expected::Controls())
        QTest::newRow(qPrintable(control.name))
            << control.parent << control.geometry << control.text << control.fontHeight;
}

void WindowTest::controlsInPlaceWithTextAndFont()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, fontHeight);

    const QWidget *control = Named(QTest::currentDataTag());
    QVERIFY(control);
    const QWidget *expectedParent = parent.isEmpty() ? form_->Client() : Named(parent);
    QCOMPARE(control->parentWidget(), expectedParent);
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->size(), geometry.width() < 0 ? control->sizeHint() : geometry.size());
    QCOMPARE(TextOf(control), text);
    QCOMPARE(control->font().pixelSize(), fontHeight);
    // The design's face, or where the system lacks it the stand-in that
    // scripts/deps.sh installs: the face text is drawn in.
    const QString face = QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"))
                             ? QStringLiteral("MS Sans Serif")
                             : QStringLiteral("Liberation Sans");
    QCOMPARE(QFontInfo(control->font()).family(), face);
}

void WindowTest::windowCaptionAndFrame()
{
    QCOMPARE(QString::fromStdString(form_->Caption()), Expected::FirstStartCaption);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // The offscreen platform draws no frame, so the outer frame is the window.
    QCOMPARE(form_->frameGeometry(), QRect(181, 142, 929, 607));
    QCOMPARE(form_->palette().color(QPalette::Window), Expected::WindowColor);
    QVERIFY(!form_->windowIcon().isNull());
    // 64 pixels square at 100 %, drawn for the screen's density when scaled
    // (window_tests_200), not a 64-pixel picture blown up.
    const QPixmap picture = form_->Image1->pixmap();
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(64, 64));
    QCOMPARE(picture.devicePixelRatio(), form_->devicePixelRatioF());
    const QPoint rim = (QPointF(22, 45) * picture.devicePixelRatio()).toPoint(); // the larger wheel, below its hole
    QCOMPARE(picture.toImage().pixelColor(rim).alpha(), 255);
    QCOMPARE(form_->Timer1->interval(), 1000);
    QVERIFY(form_->Timer1->isActive());
    QVERIFY(!form_->Label3->buddy()); // so "&" is shown, not a shortcut

    // Maximising leaves every control where it was.
    form_->showMaximized();
    for (const Expected::Control &control : Expected::Controls())
        QCOMPARE(Named(control.name)->pos(), control.geometry.topLeft());
}

void WindowTest::scrollBarsWhenSmallerThanContent()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QVERIFY(!form_->horizontalScrollBar()->isVisible());
    QVERIFY(!form_->verticalScrollBar()->isVisible());
    form_->resize(500, 300);
    QTRY_VERIFY(form_->horizontalScrollBar()->isVisible());
    QVERIFY(form_->verticalScrollBar()->isVisible());
    QCOMPARE(form_->horizontalScrollBar()->maximum() + form_->viewport()->width(), 857);
}

void WindowTest::defaultsCheckedAfterStart()
{
    QCOMPARE(Checked(form_.get()), Expected::DefaultChecked);
    QCOMPARE(form_->ReadSelection(), DefaultSelection);
}

void WindowTest::radioButtonsExcludeOnlyWithinTheirBox()
{
    Click(form_->RadioButton14);
    Click(form_->RadioButton25);
    QCOMPARE(Checked(form_.get()),
             (QStringList{"RadioButton14", "RadioButton17", "RadioButton19", "RadioButton21", "RadioButton25"}));
    // The checked one cannot be unchecked by a click.
    Click(form_->RadioButton14);
    QVERIFY(form_->RadioButton14->isChecked());
}

void WindowTest::readSelection_data()
{
    // The radio button of each line text, written out here so that
    // the window's binding to the settings table is checked, not restated.
    QTest::addColumn<QString>("button");
    QTest::addColumn<Selection>("expected");
    const std::pair<const char *, std::string> buttons[] = {
        {"RadioButton13", "VideoSize=0"},    {"RadioButton14", "VideoSize=3"},    {"RadioButton15", "VideoSize=1"},
        {"RadioButton16", "VideoSize=2"},    {"RadioButton17", "TimeStamp=1"},    {"RadioButton18", "TimeStamp=3"},
        {"RadioButton19", "VideoQuality=0"}, {"RadioButton20", "VideoQuality=1"}, {"RadioButton21", "Flicker=0"},
        {"RadioButton22", "Flicker=1"},      {"RadioButton23", "Color=0"},        {"RadioButton24", "Color=1"},
        {"RadioButton25", "Color=2"},
    };
    for (const auto &[button, line] : buttons) {
        Selection expected = DefaultSelection;
        expected.*GroupByKey(line.substr(0, line.find('=')))->field = line;
        QTest::newRow(line.c_str()) << QString::fromLatin1(button) << expected;
    }
}

void WindowTest::readSelection()
{
    QFETCH(QString, button);
    QFETCH(Selection, expected);
    Click(Named<QRadioButton>(button));
    QCOMPARE(form_->ReadSelection(), expected);
}

void WindowTest::readSelectionOfAGroupWithoutCheckedChoice()
{
    Click(form_->RadioButton22);
    form_->RadioButton13->setAutoExclusive(false);
    form_->RadioButton13->setChecked(false);
    Selection expected = DefaultSelection;
    expected.VideoSize.clear();
    expected.Flicker = "Flicker=1";
    QCOMPARE(form_->ReadSelection(), expected);
}

void WindowTest::selectDefaultsAfterChanges()
{
    for (QRadioButton *button :
         {form_->RadioButton16, form_->RadioButton18, form_->RadioButton20, form_->RadioButton22, form_->RadioButton24})
        Click(button);
    const QString edit = form_->Edit1->text();
    form_->SelectDefaults();
    QCOMPARE(form_->ReadSelection(), DefaultSelection);
    QCOMPARE(form_->Edit1->text(), edit);
}

void WindowTest::selectByLine_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("checked");

    const QStringList &defaults = Expected::DefaultChecked;
    QStringList videoSize2 = defaults;
    videoSize2[0] = "RadioButton16";
    QStringList color2 = defaults;
    color2[4] = "RadioButton25";
    QTest::newRow("exact") << "VideoSize"
                           << "VideoSize=2" << videoSize2;
    QTest::newRow("exact, last group") << "Color"
                                       << "Color=2" << color2;
    // Which texts match is the settings table's matter, with its cases there;
    // here, that a text matching nothing leaves the radio buttons alone.
    QTest::newRow("no match") << "VideoSize"
                              << "videosize=2" << defaults;
    QTest::newRow("other group's key") << "Color"
                                       << "Flicker=1" << defaults;
}

void WindowTest::selectByLine()
{
    QFETCH(QString, key);
    QFETCH(QString, line);
    QFETCH(QStringList, checked);
    form_->SelectByLine(*GroupByKey(key.toStdString()), line.toStdString());
    checked.sort();
    QCOMPARE(Checked(form_.get()), checked);
}

void WindowTest::focusStartsOnCreate()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(QApplication::focusWidget(), form_->Button1);
}

void WindowTest::tabStopsInBothDirections_data()
{
    QTest::addColumn<QStringList>("checked"); // checked before the window is shown
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("stops"); // from Button1 round to Button1

    QStringList defaults = Expected::DefaultChecked;
    defaults.move(4, 3); // Color's box comes before Optical Sourec Freq.'s
    const QStringList lastOfEach{"RadioButton14", "RadioButton18", "RadioButton20", "RadioButton25", "RadioButton22"};
    const auto stops = [](const QStringList &groups) {
        return QStringList{"Button2", "Button3", "Edit1"} + groups + QStringList{"Button1"};
    };
    const auto reversed = [](QStringList list) {
        std::reverse(list.begin(), list.end() - 1); // Button1 stays the end of the round
        return list;
    };
    // Shift+Tab straight after start is where Qt went wrong: no button of a
    // group had had focus yet, so each of them was a stop.
    QTest::newRow("Tab, defaults") << QStringList() << true << stops(defaults);
    QTest::newRow("Shift+Tab, defaults") << QStringList() << false << reversed(stops(defaults));
    QTest::newRow("Tab, later buttons checked") << lastOfEach << true << stops(lastOfEach);
    QTest::newRow("Shift+Tab, later buttons checked") << lastOfEach << false << reversed(stops(lastOfEach));
}

void WindowTest::tabStopsInBothDirections()
{
    QFETCH(QStringList, checked);
    QFETCH(bool, forward);
    QFETCH(QStringList, stops);

    for (const QString &name : checked)
        Named<QRadioButton>(name)->setChecked(true);
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QStringList visited;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        // As X sends them: Shift+Tab is Backtab with Shift held.
        if (forward)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, stops);
}

void WindowTest::tabStopStaysOnTheCheckedButton()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const auto shiftTab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); };

    // A click moves the stop along with the check.
    Click(form_->RadioButton15);
    form_->Edit1->setFocus();
    QTest::keyClick(form_->Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->RadioButton15);

    // A press released beside the button focuses it without checking it;
    // the button leaves that release to its parent.
    QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MouseRelease\" not accepted by receiving widget");
    QTest::mousePress(form_->RadioButton16, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseRelease(form_->RadioButton16, Qt::LeftButton, {}, QPoint(-40, 8));
    QCOMPARE(QApplication::focusWidget(), form_->RadioButton16);
    QVERIFY(form_->RadioButton15->isChecked());
    QTest::keyClick(form_->RadioButton16, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->RadioButton17);
    shiftTab();
    QCOMPARE(QApplication::focusWidget(), form_->RadioButton15);

    // Checks set by the program move it too.
    form_->SelectDefaults();
    form_->Edit1->setFocus();
    QTest::keyClick(form_->Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->RadioButton13);
}

void WindowTest::keysPressOnlyTheFocusedButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pressed");
    const int none = Qt::NoModifier;
    QTest::newRow("Enter on Exit") << "Button2" << int(Qt::Key_Return) << none << "Button2";
    QTest::newRow("keypad Enter on Exit") << "Button2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "Button2";
    QTest::newRow("Space on Exit") << "Button2" << int(Qt::Key_Space) << none << "Button2";
    QTest::newRow("Escape on Exit") << "Button2" << int(Qt::Key_Escape) << none << "";
    QTest::newRow("Enter in the edit box") << "Edit1" << int(Qt::Key_Return) << none << "";
    QTest::newRow("Enter on a radio button") << "RadioButton13" << int(Qt::Key_Return) << none << "";
}

void WindowTest::keysPressOnlyTheFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pressed);

    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QStringList clicked;
    for (QPushButton *button : form_->findChildren<QPushButton *>())
        connect(button, &QPushButton::pressed, this, [&clicked, button] { clicked << button->objectName(); });
    auto *target = Named(focus);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    QCOMPARE(form_->isVisible(), pressed != "Button2"); // "Exit" closes the window
}

void WindowTest::arrowKeysMoveTheCheckWithinAGroup_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    // Up and Left go back, Down and Right on, in the buttons' number order,
    // round at both ends, in one-row and two-row groups alike.
    const struct
    {
        const char *from;
        Qt::Key key;
        const char *to;
    } moves[] = {
        {"RadioButton13", Qt::Key_Right, "RadioButton14"}, {"RadioButton14", Qt::Key_Right, "RadioButton15"},
        {"RadioButton14", Qt::Key_Down, "RadioButton15"},  {"RadioButton16", Qt::Key_Down, "RadioButton13"},
        {"RadioButton13", Qt::Key_Up, "RadioButton16"},    {"RadioButton15", Qt::Key_Left, "RadioButton14"},
        {"RadioButton17", Qt::Key_Down, "RadioButton18"},  {"RadioButton18", Qt::Key_Down, "RadioButton17"},
        {"RadioButton17", Qt::Key_Up, "RadioButton18"},    {"RadioButton20", Qt::Key_Right, "RadioButton19"},
        {"RadioButton19", Qt::Key_Left, "RadioButton20"},  {"RadioButton23", Qt::Key_Right, "RadioButton24"},
        {"RadioButton24", Qt::Key_Down, "RadioButton25"},  {"RadioButton25", Qt::Key_Right, "RadioButton23"},
        {"RadioButton23", Qt::Key_Up, "RadioButton25"},    {"RadioButton25", Qt::Key_Left, "RadioButton24"},
        {"RadioButton21", Qt::Key_Left, "RadioButton22"},  {"RadioButton22", Qt::Key_Down, "RadioButton21"},
    };
    for (const auto &move : moves)
        QTest::addRow("%s %s", move.from, QKeySequence(move.key).toString().toLatin1().constData())
            << move.from << int(move.key) << move.to;
}

void WindowTest::arrowKeysMoveTheCheckWithinAGroup()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);

    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    auto *start = Named<QRadioButton>(from);
    Click(start);
    QStringList expected = Checked(form_.get());
    expected.replace(expected.indexOf(from), to);
    expected.sort();

    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    QCOMPARE(Checked(form_.get()), expected);
}

void WindowTest::displayShowsBlanksUntilTheFirstTick()
{
    QCOMPARE(form_->Edit1->text(), QStringLiteral("   "));
    QVERIFY(!form_->Edit1->isReadOnly());
}

// The text's format has its cases with the settings; here, that a tick puts
// the clock's time into the box in that format.
void WindowTest::displayShowsTheClock()
{
    Clock::SetSource([] { return LocalDateTime{2017, 1, 3, 9, 5, 0}; });
    form_->Timer1Timer(form_->Timer1);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("       2017:01:03  09:05:00"));
}

void WindowTest::displayReplacesTypedTextAtTheNextTick()
{
    Clock::SetSource([] { return LocalDateTime{2024, 2, 29, 23, 59, 58}; });
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_COMPARE_WITH_TIMEOUT(form_->Edit1->text(), QStringLiteral("       2024:02:29  23:59:58"), 2500);
    form_->Edit1->setFocus();
    QTest::keyClicks(form_->Edit1, "typed");
    QVERIFY(form_->Edit1->text().endsWith("typed"));
    QTRY_COMPARE_WITH_TIMEOUT(form_->Edit1->text(), QStringLiteral("       2024:02:29  23:59:58"), 2500);
}

void WindowTest::displayLooksLikeAPlainLineEdit_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("unfocused") << false;
    QTest::newRow("focused") << true;
}

// Whatever the date box does to repaint less: after each tick it shows the
// new text and the same pixels as a line edit of the window's own style in
// its place, in a second window where the date box is hidden.
void WindowTest::displayLooksLikeAPlainLineEdit()
{
    QFETCH(bool, focused);
    TForm1 plainForm;
    plainForm.Edit1->hide();
    QLineEdit plain(plainForm.Client());
    plain.setFont(form_->Edit1->font());
    plain.setGeometry(form_->Edit1->geometry());
    // The cursor blinks in a focused edit: where it is drawn, a stable look needs it off.
    QApplication::setCursorFlashTime(0);
    const auto shot = [](TForm1 &form, QWidget *edit) {
        return form.Client()->grab(edit->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    };

    QImage previous;
    std::vector<LocalDateTime> ticks{{2017, 1, 3, 9, 5, 0}, {2017, 1, 3, 9, 5, 1}, {2038, 12, 31, 23, 59, 59}};
    for (const LocalDateTime &tick : ticks) {
        Clock::SetSource([tick] { return tick; });
        for (TForm1 *form : {form_.get(), &plainForm}) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            form->Timer1Timer(form->Timer1);
        }
        plain.setText(form_->Edit1->text());
        // One window is active at a time: each is shot while it is.
        const auto focus = [focused](TForm1 &form, QWidget *edit) {
            if (!focused)
                return true;
            form.activateWindow();
            edit->setFocus();
            return QTest::qWaitFor([edit] { return edit->hasFocus(); });
        };
        QVERIFY(focus(*form_, form_->Edit1));
        const QImage edit = shot(*form_, form_->Edit1);
        QVERIFY(focus(plainForm, &plain));
        QCOMPARE(edit, shot(plainForm, &plain));
        QVERIFY(edit != previous); // the new text is shown
        previous = edit;
    }
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
