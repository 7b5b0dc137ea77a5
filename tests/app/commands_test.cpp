/*
 * Runs the window against real files in the working folder and compares what is left: the files'
 * bytes, the checked radio buttons, the caption and the messages shown. The load happens while
 * MakeWindow() runs, so a file to be loaded must be in place before it. The tests of the buttons
 * go through Start() first, then press a button from the keyboard. File names are relative, so
 * each test counts on a working folder without files from another.
 */
#include "expectedwindow.h"
#include "guitest.h"
#include "localdatetime.h"
#include "savedfiles.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

// A file that cannot be opened reads as "<missing>", so a comparison tells it from an empty one.
// Its 9 bytes cannot pass for the sizes 60 and 203 checked below either.
QByteArray ReadAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly empties a file that is already there. A failed check marks the test as failed but
// returns only from this function: the caller goes on.
void WriteRaw(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The radio buttons that selection checks, by name.
QStringList ButtonsOf(const TForm1 &form, const Selection &selection)
{
    // A group whose line in selection matches none of its choices adds no name: no button of that
    // group is then expected to be checked. Sorted, because Checked() sorts its names too and the
    // lists are compared in order.
    QStringList names;
    for (const SettingGroup &group : SettingGroups)
        if (const SettingChoice *choice = FindChoiceByLine(group, selection.*group.field))
            names << form.RadioButtonOf(group, *choice)->objectName();
    names.sort();
    return names;
}

} // namespace

class CommandsTest : public GuiTest
{
    Q_OBJECT

private slots:
    void init();

    void loadAtStart_data();
    void loadAtStart();

    void createWritesTheWindowsChoicesAndCloses();
    void defaultSettingWritesTheDefaultsAndCloses();
    void exitWritesNothing();
    void aFailedWriteIsShownAndTheWindowStaysOpen();

private:
    void Start();
};

// The clock stands still, so that the files' bytes are known.
void CommandsTest::init()
{
    GuiTest::init();
    Clock::SetSource([] { return LocalDateTime{2016, 6, 5, 9, 7, 3}; });
}

void CommandsTest::Start()
{
    // Waits until the window is really on screen, so that a later !isVisible() means the button
    // closed it, not that it was never shown.
    MakeWindow();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void CommandsTest::loadAtStart_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file; "<folder>": a folder of that name
    QTest::addColumn<Selection>("selected");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("no file") << QByteArray() << DefaultSelection << Expected::FirstStartCaption << QStringList();
    QTest::newRow("folder of that name") << QByteArray("<folder>") << DefaultSelection << Expected::FirstStartCaption
                                         << QStringList();
    // Only a complete load changes the caption.
    for (const SavedFileCase &c : SavedFileCases()) {
        const QString caption = c.error.empty() ? Expected::LoadedCaption : Expected::FirstStartCaption;
        // A file that fails to load is expected to give exactly one message, and may still select
        // something: c.selected is compared whether or not there is an error.
        const QStringList shown = c.error.empty() ? QStringList() : QStringList{QString::fromStdString(c.error)};
        QTest::newRow(c.name) << QByteArray::fromStdString(c.bytes) << c.selected << caption << shown;
    }
}

void CommandsTest::loadAtStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Selection, selected);
    QFETCH(QString, caption);
    QFETCH(QStringList, shown);

    // isNull(), not isEmpty(): null means no file at all, while empty bytes would still make an
    // empty file.
    if (bytes == "<folder>")
        QVERIFY(QDir().mkdir("Save Config.txt"));
    else if (!bytes.isNull())
        WriteRaw("Save Config.txt", bytes);
    MakeWindow();
    // The load's errors are shown before the window is.
    QCOMPARE(Shown(), shown);
    QCOMPARE(Checked(form_.get()), ButtonsOf(*form_, selected));
    QCOMPARE(QString::fromStdString(form_->Caption()), caption);
    if (!bytes.isNull() && bytes != "<folder>")
        QCOMPARE(ReadAll("Save Config.txt"), bytes); // the load never writes
}

void CommandsTest::createWritesTheWindowsChoicesAndCloses()
{
    Start();
    for (QRadioButton *button :
         {form_->RadioButton14, form_->RadioButton18, form_->RadioButton20, form_->RadioButton22, form_->RadioButton25})
        button->setChecked(true);
    // Longer than the 203 bytes written over it: any x left behind after "delete=1" would fail the
    // comparison.
    WriteRaw("usercfg.txt", QByteArray(1000, 'x')); // replaced whole
    QTest::keyClick(form_->Button1, Qt::Key_Space);

    // The five choices stand among fixed lines. DateTime is the clock's 2016, 6, 5, 9, 7, 3 with
    // each part after the year padded to two digits.
    QCOMPARE(ReadAll("usercfg.txt"), QByteArray("VideoSize=3\r\nVideoQuality=1\r\nRecordWithAudio=0\r\nEV=6 \r\n"
                                                "VideoClipTime=5\r\nColor=2\r\nAutoPowerOff=1\r\nFlicker=1\r\n"
                                                "TimeStamp=3\r\nMotionSensitivity=3\r\nTimeStampLogoTXT=Logo\r\n"
                                                "DateTime=2016/06/05-09:07:03\r\ndelete=1"));
    // Only the five choices, in an order of their own, with a line break between lines but none
    // after the last: 13 + 9 + 13 + 16 + 9 = 60 bytes.
    QCOMPARE(ReadAll("Save Config.txt"),
             QByteArray("VideoSize=3\r\nColor=2\r\nTimeStamp=3\r\nVideoQuality=1\r\nFlicker=1"));
    QVERIFY(!form_->isVisible());
    QCOMPARE(Shown(), QStringList());

    // The next start opens with these choices.
    MakeWindow();
    QCOMPARE(Checked(form_.get()),
             Sorted({"RadioButton14", "RadioButton18", "RadioButton20", "RadioButton22", "RadioButton25"}));
    QCOMPARE(QString::fromStdString(form_->Caption()), Expected::LoadedCaption);
}

void CommandsTest::defaultSettingWritesTheDefaultsAndCloses()
{
    Start();
    // Three of these differ from the defaults for certain: by the test above they would write
    // TimeStamp=3, VideoQuality=1 and Flicker=1, where 1, 0 and 0 are expected below. So the
    // button must set the choices back before it writes.
    for (QRadioButton *button :
         {form_->RadioButton16, form_->RadioButton18, form_->RadioButton20, form_->RadioButton22, form_->RadioButton24})
        button->setChecked(true);
    QTest::keyClick(form_->Button3, Qt::Key_Space);

    QCOMPARE(Checked(form_.get()), Expected::DefaultChecked);
    QCOMPARE(ReadAll("Save Config.txt"),
             QByteArray("VideoSize=0\r\nColor=0\r\nTimeStamp=1\r\nVideoQuality=0\r\nFlicker=0"));
    // The same length as with other choices, since each choice is a single digit and the date is
    // padded.
    QCOMPARE(ReadAll("usercfg.txt").size(), 203);
    QVERIFY(ReadAll("usercfg.txt").startsWith("VideoSize=0\r\nVideoQuality=0\r\n"));
    QVERIFY(!form_->isVisible());
}

void CommandsTest::exitWritesNothing()
{
    Start();
    QTest::keyClick(form_->Button2, Qt::Key_Space);
    QVERIFY(!form_->isVisible());
    QCOMPARE(QDir().entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void CommandsTest::aFailedWriteIsShownAndTheWindowStaysOpen()
{
    Start();
    QVERIFY(QDir().mkdir("usercfg.txt")); // as a card with a folder of that name
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    // The two files fail separately: Save Config.txt is written although usercfg.txt could not be.
    // The last sentence is the advice for a folder in the file's place, in the window's words,
    // naming the button to press again.
    QCOMPARE(Shown(), QStringList{"Cannot write usercfg.txt: Is a directory.\n"
                                  "usercfg.txt was left as it was: the camera keeps its old settings. "
                                  "Save Config.txt was written.\n"
                                  "A folder or a link has the file's name: move or rename it, then press Create "
                                  "configuration file again."});
    QVERIFY(form_->isVisible());
    // All five lines are there, not a part of them.
    QCOMPARE(ReadAll("Save Config.txt").size(), 60);

    // Once the cause is gone, pressing again writes and closes.
    QVERIFY(QDir().rmdir("usercfg.txt"));
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    QCOMPARE(ReadAll("usercfg.txt").size(), 203);
    QVERIFY(!form_->isVisible());
}

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
