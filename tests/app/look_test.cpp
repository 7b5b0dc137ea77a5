// The window's look, read off a picture of it: what the offscreen platform
// renders is what the window paints on any screen.

#include "expectedwindow.h"
#include "guitest.h"

#include <QGroupBox>
#include <QImage>
#include <QTest>

class LookTest : public GuiTest
{
    Q_OBJECT

private slots:
    void groupBoxesArePlainFrames_data();
    void groupBoxesArePlainFrames();
};

void LookTest::groupBoxesArePlainFrames_data()
{
    QTest::addColumn<QRect>("frame");
    for (const Expected::Control &control : Expected::Controls())
        if (control.name.startsWith(QLatin1String("GroupBox")))
            QTest::newRow(qPrintable(control.name)) << control.geometry;
}

// The frame runs along the group box's rectangle, and every pixel
// inside it that no radio button covers shows the window colour.
void LookTest::groupBoxesArePlainFrames()
{
    QFETCH(QRect, frame);
    const QColor &window = Expected::WindowColor;
    MakeWindow();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const QImage shot = form_->Client()->grab().toImage();
    const auto *box = Named<QGroupBox>(QTest::currentDataTag());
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
