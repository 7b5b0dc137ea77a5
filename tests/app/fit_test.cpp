// Every text of the window fits its control in every language of the
// catalogue: one row a language, each control of the design checked with
// its translated text, measured with Qt's own font metrics on the real
// widgets. Run again at 200 % (fit_tests_200). A translation that does not
// fit is shortened in its po/LL.po: the layout is the design's.

#include "catalogue.h"
#include "design.h"
#include "guitest.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// The writing system a language's texts need a font for, where the
// window's own face has none.
QFontDatabase::WritingSystem ScriptOf(const QString &language)
{
    if (language == "ja")
        return QFontDatabase::Japanese;
    if (language == "ko")
        return QFontDatabase::Korean;
    if (language == "zh_CN")
        return QFontDatabase::SimplifiedChinese;
    return QFontDatabase::Any;
}

// Where a button or radio button draws its text, as its style lays it out.
QRect TextRect(const QAbstractButton *button, QStyle::SubElement contents)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(contents, &option, button);
}

// What is wrong with how control shows text; empty when it fits. Widths are
// the text's advance, as Qt lays a line out; heights its ink, since the
// design's 17-pixel radio buttons are already lower than a 16-pixel font's
// line in English.
QString Misfit(const QWidget *control, const QString &text, const QRect &room)
{
    const QFontMetricsF metrics(control->font());
    const qreal width = metrics.size(Qt::TextShowMnemonic, text).width();
    const qreal ink = metrics.tightBoundingRect(text).height();
    QStringList faults;
    if (width > room.width())
        faults << QStringLiteral("%1 pixels wide in %2").arg(width, 0, 'f', 1).arg(room.width());
    if (ink > control->height())
        faults << QStringLiteral("%1 pixels high in %2").arg(ink, 0, 'f', 1).arg(control->height());
    return faults.join(QStringLiteral(", "));
}

} // namespace

class FitTest : public GuiTest
{
    Q_OBJECT

private slots:
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
    void cleanup();
};

void FitTest::everyTextFitsItsControl_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    for (const CatalogueLanguage &language : CatalogueLanguages) {
        const QString code = QString::fromUtf8(language.code);
        QTest::newRow(qPrintable(code)) << code;
    }
}

void FitTest::everyTextFitsItsControl()
{
    QFETCH(QString, language);
    const QFontDatabase::WritingSystem script = ScriptOf(language);
    if (script != QFontDatabase::Any && QFontDatabase::families(script).isEmpty())
        QSKIP("no font for this language's script: install fonts-noto-cjk (scripts/deps.sh test)");
    SetLanguage(language.toStdString());
    QCOMPARE(QString::fromUtf8(Language()), language);
    MakeWindow();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));

    // The frame's borders at 100 %, as the design's outer size counts them.
    const int clientWidth = Design::Form1.size.width - 16;
    QStringList faults;
    for (const Design::Control &design : Design::Form1.controls) {
        const QString name = QString::fromUtf8(design.name);
        const QString english = QString::fromUtf8(design.caption);
        QString fault;
        if (const auto *radio = Named<QRadioButton>(name)) {
            fault = Misfit(radio, radio->text(), TextRect(radio, QStyle::SE_RadioButtonContents));
        } else if (const auto *button = Named<QPushButton>(name)) {
            fault = Misfit(button, button->text(), TextRect(button, QStyle::SE_PushButtonContents));
        } else if (const auto *label = Named<QLabel>(name); label && design.kind == Design::Kind::Label) {
            // A label is as large as its text: it must stay in the window
            // and off every other control.
            if (label->size() != label->sizeHint())
                fault = QStringLiteral("not as large as its text");
            else if (label->geometry().right() >= clientWidth)
                fault =
                    QStringLiteral("reaches %1, past the window's %2").arg(label->geometry().right()).arg(clientWidth);
            for (const Design::Control &other : Design::Form1.controls) {
                const QWidget *widget = Named(QString::fromUtf8(other.name));
                if (other.name != design.name && other.parent.empty() && widget &&
                    label->geometry().intersects(widget->geometry()))
                    fault = QStringLiteral("runs into %1").arg(widget->objectName());
            }
        }
        if (!fault.isEmpty())
            faults << QStringLiteral("%1: \"%2\" on %3 (shown \"%4\") does not fit: %5")
                          .arg(language, english, name, QString::fromUtf8(Tr(design.caption)), fault);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void FitTest::cleanup()
{
    SetLanguage("en");
    GuiTest::cleanup();
}

QTEST_MAIN(FitTest)
#include "fit_test.moc"
