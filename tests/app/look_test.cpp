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
    void groupBoxesArePlainFrames_data();
    void groupBoxesArePlainFrames();
};

void LookTest::groupBoxesArePlainFrames_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::newRow("GroupBox1") << QRect(40, 368, 385, 89);
    QTest::newRow("GroupBox6") << QRect(472, 144, 385, 49);
    QTest::newRow("GroupBox7") << QRect(40, 248, 385, 49);
    QTest::newRow("GroupBox9") << QRect(472, 368, 385, 89);
    QTest::newRow("GroupBox8") << QRect(472, 248, 385, 49);
}

// The frame runs along the group box's rectangle, and every pixel
// inside it that no radio button covers shows the window colour.
void LookTest::groupBoxesArePlainFrames()
{
    QFETCH(QRect, frame);
    const QColor window(166, 202, 240);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.Client()->grab().toImage();
    const auto *box = form.Client()->findChild<QGroupBox *>(QTest::currentDataTag());
    QVERIFY(box != nullptr);

    const QPoint middle = frame.center();
    for (const QPoint edge : {QPoint(frame.left(), middle.y()), QPoint(middle.x(), frame.top()),
                              QPoint(frame.right(), middle.y()), QPoint(middle.x(), frame.bottom())}) {
        QVERIFY2(shot.pixelColor(edge) != window,
                 qPrintable(QStringLiteral("no frame at %1,%2").arg(edge.x()).arg(edge.y())));
    }
    for (const QPoint outside : {QPoint(frame.left() - 1, middle.y()), QPoint(middle.x(), frame.top() - 1)})
        QCOMPARE(shot.pixelColor(outside), window);

    const QRect inside = frame.adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QPoint at(x, y);
            if (box->childAt(at - frame.topLeft()) != nullptr)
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
