// The error box: its text and title, and what escapes a handler, shown
// through the box's seam for tests in place of the modal box.

#include "errorbox.h"
#include "errors.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <stdexcept>
#include <string>

class ErrorBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void errorBoxText_data();
    void errorBoxText();
    void applicationTitle_data();
    void applicationTitle();
    void errorsEscapingHandlersAreShown();

private:
    // Each entry is "title|text", in the order shown. Nothing clears it between tests, and only
    // errorsEscapingHandlersAreShown fills it.
    QStringList shown_;
};

void ErrorBoxTest::cleanup()
{
    // The presenter set by a test captures this, so it is taken away after each one.
    SetErrorBoxPresenter({});
}

// A full stop is added when the last character comes after "." (46) in ASCII order, not when it is
// a letter or digit. The rows stand on both sides of that border: "-" is 45 and gets none, "/" is
// 47 and gets one.
void ErrorBoxTest::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << "Cannot open file Save Config.txt"
                            << "Cannot open file Save Config.txt.";
    QTest::newRow("digit") << "Error 42"
                           << "Error 42.";
    // ")" is 41, before ".", so the text stays without a full stop. The index error in
    // errorsEscapingHandlersAreShown ends the same way.
    QTest::newRow("closing parenthesis") << "List index out of bounds (3)"
                                         << "List index out of bounds (3)";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("blank") << "Trailing "
                           << "Trailing ";
    QTest::newRow("quotation mark") << "Say \"hi\""
                                    << "Say \"hi\"";
    QTest::newRow("slash") << "a/"
                           << "a/."; // "/" comes right after "."
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    // A character beyond ASCII, as a file name may end in, comes after "." too.
    QTest::newRow("letter beyond ASCII") << QStringLiteral("Cannot open file Café")
                                         << QStringLiteral("Cannot open file Café.");
    // A write failure's text, composed whole in settings/, ends its advice
    // with its own full stop: shown as it stands, line breaks and all.
    QTest::newRow("write failure") << "Cannot write usercfg.txt: Is a directory.\nusercfg.txt was left as it was.\n"
                                      "A folder or a link has the file's name: move or rename it."
                                   << "Cannot write usercfg.txt: Is a directory.\nusercfg.txt was left as it was.\n"
                                      "A folder or a link has the file's name: move or rename it.";
    // Chinese and Japanese end a sentence with their own full stop.
    QTest::newRow("ideographic full stop")
        << QStringLiteral("无法写入 usercfg.txt。") << QStringLiteral("无法写入 usercfg.txt。");
    // There is no last character to judge by, and nothing is added: the box's text stays empty.
    QTest::newRow("empty") << ""
                           << "";
}

void ErrorBoxTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), text);
}

// The title is the file name after the last slash of either kind, cut at its first dot. The first
// letter stays as it is and the rest become small: "CamSetup.exe" gives "Camsetup", while
// "vantrel-setup" does not gain a capital.
void ErrorBoxTest::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("installed") << "/usr/bin/vantrel-setup"
                               << "vantrel-setup";
    QTest::newRow("windows") << "C:/Programs/CamSetup.exe"
                             << "Camsetup";
    QTest::newRow("windows backslashes") << "C:\\Programs\\CamSetup.exe"
                                         << "Camsetup";
    QTest::newRow("capitals") << "/opt/VANTREL-Setup.x.y"
                              << "Vantrel-setup";
    // Cut at the first dot, not the last, which would leave "a.b".
    QTest::newRow("first dot") << "/tmp/a.b.c"
                               << "a";
}

void ErrorBoxTest::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(ApplicationTitle(path.toStdString())), title);
}

void ErrorBoxTest::errorsEscapingHandlersAreShown()
{
    SetErrorBoxPresenter([this](const std::string &title, const std::string &text) {
        shown_ << QString::fromStdString(title + "|" + text);
    });
    // The title expected is made from this test program's own path, so the test holds whatever the
    // program is called.
    const QString title =
        QString::fromStdString(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    // EAbort ends the handler silently: RunGuarded() returns false as for the other errors, but
    // nothing is shown.
    QVERIFY(!RunGuarded([] { throw EAbort(); }));
    QCOMPARE(shown_, QStringList());
    QVERIFY(!RunGuarded([] { throw EStringListError::IndexOutOfBounds(4); }));
    QVERIFY(!RunGuarded([] { throw EFOpenError::CannotOpen("Save Config.txt"); }));
    // An exception of a foreign type is still caught and shown, but with an empty text: its own
    // words, "not ours", do not reach the box.
    QVERIFY(!RunGuarded([] { throw std::runtime_error("not ours"); }));
    // True only when nothing escapes, and then nothing is shown: the list below has three entries
    // for five calls.
    QVERIFY(RunGuarded([] {}));
    QCOMPARE(shown_, (QStringList{title + "|List index out of bounds (4)", title + "|Cannot open file Save Config.txt.",
                                  title + "|"}));
}

// No display is needed, since the presenter stands in for the box. An application object is still
// made, which applicationFilePath() relies on.
QTEST_GUILESS_MAIN(ErrorBoxTest)
#include "errorbox_test.moc"
