#include "radiogroupkeys.h"

#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

namespace {

QList<QRadioButton *> GroupOf(const QRadioButton *button)
{
    return button->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

// The checked button is the group's one tab stop; with none checked, the first.
void PlaceTabStop(const QList<QRadioButton *> &group)
{
    const auto checked = std::find_if(group.begin(), group.end(), [](auto *button) { return button->isChecked(); });
    const QRadioButton *stop = checked != group.end() ? *checked : group.value(0);
    for (QRadioButton *button : group)
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

RadioGroupKeys::RadioGroupKeys(QWidget *window) : QObject(window)
{
    for (QRadioButton *button : window->findChildren<QRadioButton *>()) {
        button->installEventFilter(this);
        connect(button, &QAbstractButton::toggled, this, [button] { PlaceTabStop(GroupOf(button)); });
        PlaceTabStop(GroupOf(button));
    }
}

bool RadioGroupKeys::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QRadioButton *>(watched);
    if (!button)
        return false;
    if (event->type() == QEvent::FocusOut) {
        // Qt makes a button the stop as it gains focus, checked or not (a
        // mouse press released beside it); leaving it, the stop goes back.
        PlaceTabStop(GroupOf(button));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;

    qsizetype step = 0;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        return false;
    }
    const QList<QRadioButton *> group = GroupOf(button);
    QRadioButton *next = group[(group.indexOf(button) + step + group.size()) % group.size()];
    next->setChecked(true);
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}
