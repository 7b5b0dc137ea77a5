#include "accessible.h"

#include "controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace {

class AccessibleRadioButton : public QAccessibleWidget
{
public:
    explicit AccessibleRadioButton(QRadioButton *button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Button()->text();
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        state.pressed = Button()->isDown();
        return state;
    }

    // Orca names a radio button's group by the first labelled-by relation
    // of the button: here the label over its group box.
    [[nodiscard]] QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto relations = QAccessibleWidget::relations(match);
        const auto *box = dynamic_cast<const TGroupBox *>(widget()->parentWidget());
        if ((match & QAccessible::Label) && box != nullptr && box->Title() != nullptr)
            relations.prepend({QAccessible::queryAccessibleInterface(box->Title()), QAccessible::Label});
        return relations;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == toggleAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    [[nodiscard]] QRadioButton *Button() const { return static_cast<QRadioButton *>(widget()); }
};

// The date box as Qt reads a line edit, except that the select-all of a Tab
// into it is not reported as a selection: it lasts until the next tick at
// most, and read out it comes before the label ("selected") and after it
// ("unselected").
class AccessibleEdit : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleEdit(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Edit()->text();
        return QAccessibleWidget::text(t);
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // Text.
    [[nodiscard]] int selectionCount() const override { return Selected() ? 1 : 0; }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Selected()) {
            *startOffset = Edit()->selectionStart();
            *endOffset = *startOffset + Edit()->selectionLength();
        }
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int /*selectionIndex*/) override { Edit()->deselect(); }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override
    {
        Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    [[nodiscard]] int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    [[nodiscard]] QString text(int startOffset, int endOffset) const override
    {
        return Edit()->text().mid(startOffset, endOffset - startOffset);
    }
    [[nodiscard]] int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    // From the caret's place: the text before offset is that much wider or
    // narrower than the text before the caret.
    [[nodiscard]] QRect characterRect(int offset) const override
    {
        const QFontMetrics metrics(Edit()->font());
        const QString shown = Edit()->displayText();
        const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(Edit()->cursorPosition()));
        const QPoint topLeft = Edit()->mapToGlobal(QPoint(x, caret.top()));
        return {topLeft, QSize(metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height())};
    }
    [[nodiscard]] int offsetAtPoint(const QPoint &point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }
    // One run without attributes over the whole text. Qt's line edit gives an
    // empty run at each offset, and Orca, building the line from the runs,
    // then drops its last character (the clock's last digit).
    [[nodiscard]] QString attributes(int /*offset*/, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editable text.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    [[nodiscard]] QLineEdit *Edit() const { return static_cast<QLineEdit *>(widget()); }
    [[nodiscard]] bool Selected() const
    {
        const auto *ours = dynamic_cast<const TEdit *>(Edit());
        return Edit()->hasSelectedText() && (ours == nullptr || !ours->SelectedOnEntry());
    }
};

// By Qt's class: a widget's interface can be asked for while its Qt base
// is being made, before it is one of ours (the window has no other radio
// button or line edit).
QAccessibleInterface *Interface(const QString & /*className*/, QObject *object)
{
    if (auto *button = qobject_cast<QRadioButton *>(object))
        return new AccessibleRadioButton(button);
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        return new AccessibleEdit(edit);
    return nullptr;
}

QAccessible::UpdateHandler platformHandler = nullptr;

bool IsTextEvent(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::ValueChanged:
        return true;
    default:
        return false;
    }
}

// Passes every event on to the platform's bridge, but the date box's text
// events while it is quiet (TEdit::Quiet).
void Update(QAccessibleEvent *event)
{
    const auto *edit = dynamic_cast<const TEdit *>(event->object());
    if (edit != nullptr && edit->Quiet() && IsTextEvent(event->type()))
        return;
    if (platformHandler != nullptr) {
        platformHandler(event);
        return;
    }
    // Without a handler of its own, Qt hands the event to the bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(Update);
}

} // namespace

void InstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(Interface);
        platformHandler = QAccessible::installUpdateHandler(Update);
        return true;
    }();
    (void)installed;
}
