/*
 * Turns a text table of '|'-separated rows into a list of controls on the first call of
 * Controls(), and gives later calls that same list.
 */
#include "expectedwindow.h"

#include <QFile>
#include <QtGlobal>

namespace Expected {

namespace {

// A table that cannot be read or a row out of form ends the test program:
// no test may pass on a table it did not read.
QList<Control> ReadTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    QList<Control> controls;
    while (!file.atEnd()) {
        const QString row = QString::fromUtf8(file.readLine()).trimmed();
        if (row.isEmpty() || row.startsWith(u'#'))
            continue;
        const QStringList fields = row.split(u'|');
        // value() gives an empty string for a missing field, so a short row reaches the check
        // below instead of indexing past the end.
        const QStringList place = fields.value(2).split(u' ', Qt::SkipEmptyParts);
        const QString text = fields.value(4).trimmed();
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one; a '|' inside the text makes a sixth field and fails too.
        if (fields.size() != 5 || place.size() != 4 || text.size() < 2 || !text.startsWith(u'"') ||
            !text.endsWith(u'"'))
            qFatal("%s: a row out of form: %s", qPrintable(path), qPrintable(row));
        const auto number = [&](const QString &field) {
            // A place of "8 16 - -" gives QRect(8, 16, -1, -1).
            if (field == u"-")
                return -1;
            bool ok = false;
            const int value = field.toInt(&ok);
            if (!ok)
                qFatal("%s: not a number in: %s", qPrintable(path), qPrintable(row));
            return value;
        };
        const QString parent = fields[1].trimmed();
        // Only the outer quotes come off, so blanks inside them survive.
        controls.append({.name = fields[0].trimmed(),
                         .parent = parent == u"-" ? QString() : parent,
                         .geometry = QRect(number(place[0]), number(place[1]), number(place[2]), number(place[3])),
                         .fontHeight = number(fields[3].trimmed()),
                         .text = text.mid(1, text.size() - 2)});
    }
    if (controls.isEmpty())
        qFatal("%s holds no control", qPrintable(path));
    return controls;
}

} // namespace

const QList<Control> &Controls()
{
    static const QList<Control> controls = ReadTable(QStringLiteral(VANTREL_WINDOW_TABLE));
    return controls;
}

} // namespace Expected
