// The window's look, read off a picture of it: what the offscreen platform
// renders is what the window paints on any screen.

#include "Unit1.h"

#include <QGroupBox>
#include <QImage>
#include <QTest>

#include <memory>

class LookTest : public QObject
{
    Q_OBJECT

private slots:
    void groupBoxesArePlainFramesAsDesigned_data();
    void groupBoxesArePlainFramesAsDesigned();
};

void LookTest::groupBoxesArePlainFramesAsDesigned_data()
{
    QTest::addColumn<QRect>("designed");
    QTest::newRow("GroupBox1") << QRect(40, 368, 385, 89);
    QTest::newRow("GroupBox6") << QRect(472, 144, 385, 49);
    QTest::newRow("GroupBox7") << QRect(40, 248, 385, 49);
    QTest::newRow("GroupBox9") << QRect(472, 368, 385, 89);
    QTest::newRow("GroupBox8") << QRect(472, 248, 385, 49);
}

// The frame runs along the designed rectangle's edges, and every pixel
// inside it that no radio button covers shows the window colour.
void LookTest::groupBoxesArePlainFramesAsDesigned()
{
    QFETCH(QRect, designed);
    const QColor window(166, 202, 240);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.Client()->grab().toImage();
    const auto *box = form.Client()->findChild<QGroupBox *>(QTest::currentDataTag());
    QVERIFY(box != nullptr);

    const QPoint middle = designed.center();
    for (const QPoint edge : {QPoint(designed.left(), middle.y()), QPoint(middle.x(), designed.top()),
                              QPoint(designed.right(), middle.y()), QPoint(middle.x(), designed.bottom())}) {
        QVERIFY2(shot.pixelColor(edge) != window,
                 qPrintable(QStringLiteral("no frame at %1,%2").arg(edge.x()).arg(edge.y())));
    }
    for (const QPoint outside : {QPoint(designed.left() - 1, middle.y()), QPoint(middle.x(), designed.top() - 1)})
        QCOMPARE(shot.pixelColor(outside), window);

    const QRect inside = designed.adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QPoint at(x, y);
            if (box->childAt(at - designed.topLeft()) != nullptr)
                continue;
            if (shot.pixelColor(at) != window)
                QFAIL(qPrintable(QStringLiteral("%1,%2 is %3, not the window colour")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shot.pixelColor(at).name())));
        }
    }
}

QTEST_MAIN(LookTest)
#include "look_test.moc"
