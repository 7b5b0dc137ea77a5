#pragma once

#include <QRadioButton>
#include <QStringList>
#include <QWidget>

// The names of the checked radio buttons in window, sorted.
inline QStringList Checked(const QWidget *window)
{
    QStringList names;
    for (const QRadioButton *button : window->findChildren<QRadioButton *>())
        if (button->isChecked())
            names << button->objectName();
    names.sort();
    return names;
}
