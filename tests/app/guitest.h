#pragma once

#include "Unit1.h"

#include <QObject>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// Selections go into the tests' data tables.
Q_DECLARE_METATYPE(Selection)

// The names of the checked radio buttons in window, sorted.
[[nodiscard]] QStringList Checked(const QWidget *window);

// The base of the tests that drive the real window: each test runs in a
// fresh empty working folder, where the window reads and writes its files,
// with the error box replaced by a list of what it would have shown; the
// window and the clock go when the test ends. A test class with an init or
// cleanup of its own calls these first.
class GuiTest : public QObject
{
    Q_OBJECT

protected slots:
    void init();
    void cleanup();

protected:
    // Makes the window in the working folder, as the program does at start.
    void MakeWindow();
    // The window's widget of that name and class, or nullptr.
    template <typename Widget = QWidget> [[nodiscard]] Widget *Named(const QString &name) const
    {
        return form_->findChild<Widget *>(name);
    }
    // The texts of the error boxes shown so far, in order.
    [[nodiscard]] const QStringList &Shown() const { return shown_; }

    std::unique_ptr<TForm1> form_;

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString previous_;
    QStringList shown_;
};
