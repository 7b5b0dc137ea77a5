#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// What the window must be, written apart from app/design.h: a test must not
// read the values it checks from the code under test. Each fact once, for
// every window test.
namespace Expected {

// A control's row of tests/fixtures/window.table, which the Windows
// program's cases read too.
struct Control
{
    QString name;
    QString parent; // a group box, or empty for the window's client area
    QRect geometry; // a label's size follows its text: width and height -1
    int fontHeight = 0;
    QString text;
};

// Every row of the table, read once.
[[nodiscard]] const QList<Control> &Controls();

// The window's caption at a start without saved choices, and after a
// complete load of them.
inline const QString FirstStartCaption = QStringLiteral("ZLQ-417M Vantrel Setup Ver1.0");
inline const QString LoadedCaption = QStringLiteral("Vantrel Setup Ver1.0");

// The window's colour, sky blue, which shows inside the group boxes too.
inline const QColor WindowColor(166, 202, 240);

// The radio buttons of the camera's defaults, sorted by name (as Checked
// gives them): 1296p@30, time stamp on, Super Fine, 50Hz, Natural.
inline const QStringList DefaultChecked{"RadioButton13", "RadioButton17", "RadioButton19", "RadioButton21",
                                        "RadioButton23"};

} // namespace Expected
