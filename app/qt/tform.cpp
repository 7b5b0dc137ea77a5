#include "tform.h"

#include "accessible.h"
#include "controls.h"
#include "pictures.h"
#include "radiogroupkeys.h"
#include "translation.h"

#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QMargins>
#include <QWindow>

#include <algorithm>

namespace {

// The design's face where the system has it, else the nearest sans-serif one
// it has. Chosen once here: given the whole list, Qt would look up each
// absent face and work out its fallbacks again for every font size.
QFont WindowFont(std::string_view family, int characterHeight)
{
    const QStringList faces{
        QString::fromUtf8(family), QStringLiteral("Liberation Sans"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Arial"),   QStringLiteral("Helvetica"),       QStringLiteral("DejaVu Sans")};
    const QStringList installed = QFontDatabase::families();
    const auto face = std::find_if(faces.begin(), faces.end(),
                                   [&](const QString &name) { return installed.contains(name, Qt::CaseInsensitive); });
    QFont font;
    font.setFamilies(face != faces.end() ? QStringList{*face} : faces);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(characterHeight);
    return font;
}

} // namespace

TForm::TForm(const Design::Form &design)
    : design_(design), client_(new QWidget), framePosition_(design.position.x, design.position.y),
      frameSize_(design.size.width, design.size.height)
{
    InstallAccessibleInterfaces();
    setObjectName(QString::fromUtf8(design.name));
    SetCaption(design.caption);
    setWindowIcon(WindowIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(design.color.red, design.color.green, design.color.blue));
    setPalette(palette);
    setFont(WindowFont(design.fontName, design.fontHeight));

    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true); // extra room shows the window colour, controls stay put
    setWidget(client_);
    // Until the frame is known, take it as zero (as without a window manager).
    move(framePosition_);
    resize(frameSize_);
}

void TForm::SetCaption(std::string_view caption)
{
    setWindowTitle(QString::fromUtf8(caption));
}

QWidget *TForm::Named(std::string_view name) const
{
    return client_->findChild<QWidget *>(QString::fromUtf8(name));
}

QWidget *TForm::ParentOf(const Design::Control &design) const
{
    return design.parent.empty() ? client_ : Named(design.parent);
}

void TForm::Loaded()
{
    const QRect reach = client_->childrenRect();
    client_->setMinimumSize(reach.right() + 1, reach.bottom() + 1);

    // Screen readers name a control by the label the design gives it. Not
    // as the label's buddy: "&" would then mark a shortcut (Alt+T), shown as
    // an underlined letter instead of the "&". A group box's label names the
    // group of each of its radio buttons instead (accessible.h).
    for (const Design::Control &control : design_.controls) {
        auto *label = control.labelledBy.empty() ? nullptr : qobject_cast<QLabel *>(Named(control.labelledBy));
        if (control.kind == Design::Kind::GroupBox && label != nullptr)
            static_cast<TGroupBox *>(Named(control.name))->SetTitle(label);
        else if (label != nullptr)
            Named(control.name)->setAccessibleName(label->text());
        else if (!control.accessibleName.empty())
            Named(control.name)->setAccessibleName(QString::fromUtf8(Tr(control.accessibleName)));
    }

    QWidget *previous = nullptr;
    for (const std::string_view name : design_.tabOrder) {
        QWidget *stop = Named(name);
        if (previous)
            QWidget::setTabOrder(previous, stop);
        else
            stop->setFocus();
        previous = stop;
    }
    // Within a group only the checked button is a stop, and the arrow keys
    // go round the group.
    new RadioGroupKeys(this);
}

bool TForm::event(QEvent *event)
{
    // A window manager tells the frame's size some time after the window
    // is shown; it moves or exposes the window when it does.
    const QEvent::Type type = event->type();
    if (!frameApplied_ && (type == QEvent::Move || type == QEvent::Expose || type == QEvent::Show))
        ApplyFrameMargins();
    return QScrollArea::event(event);
}

void TForm::ApplyFrameMargins()
{
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        return;
    frameApplied_ = true;
    resize(frameSize_.shrunkBy(frame));
    move(framePosition_);
}
