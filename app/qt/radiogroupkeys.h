#pragma once

#include <QObject>

class QWidget;

// The keyboard in the window's radio button groups (the auto-exclusive
// buttons of one parent), as Windows has it:
// - Tab and Shift+Tab stop only at a group's checked button. Qt moves a
//   group's tab stop only when one of its buttons gains focus, so until then
//   every button of a group is a stop, and Shift+Tab enters a group at its
//   last button, checked or not.
// - Up or Left checks and focuses the previous button of the group, Down or
//   Right the next, in the order the buttons were made, wrapping at both
//   ends. Qt picks by screen position instead: no Up or Down in a one-row
//   group, and no wrapping.
class RadioGroupKeys : public QObject
{
public:
    // Takes on every radio button in window; make it once they all exist.
    explicit RadioGroupKeys(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
