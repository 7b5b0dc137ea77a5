/*
 * Sets up a fresh folder and error box record for each test and undoes them after it.
 */
#include "guitest.h"

#include "errorbox.h"
#include "localdatetime.h"

#include <QDir>
#include <QTest>

QStringList Checked(const QWidget *window)
{
    QStringList names;
    for (const QRadioButton *button : window->findChildren<QRadioButton *>())
        if (button->isChecked())
            names << button->objectName();
    names.sort();
    return names;
}

void GuiTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    previous_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder_->path()));
    shown_.clear();
    SetErrorBoxPresenter(
        [this](const std::string & /*title*/, const std::string &text) { shown_ << QString::fromStdString(text); });
}

void GuiTest::cleanup()
{
    // The window goes first, while the test's folder, clock and error box presenter are still in
    // place.
    form_.reset();
    Clock::SetSource({});
    SetErrorBoxPresenter({});
    // Windows does not delete a process's current folder, so it is left before folder_ is reset.
    QDir::setCurrent(previous_);
    folder_.reset();
}

void GuiTest::MakeWindow()
{
    form_ = std::make_unique<TForm1>();
}
