#include "errorbox.h"

#include "errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <utility>

namespace {

ErrorBoxPresenter &Presenter()
{
    static ErrorBoxPresenter presenter;
    return presenter;
}

} // namespace

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString ApplicationTitle(const QString &programPath)
{
    const QString name = QFileInfo(programPath).fileName();
    const QString stem = name.left(name.indexOf(QLatin1Char('.')));
    return stem.left(1) + stem.mid(1).toLower();
}

void ShowErrorBox(const QString &message)
{
    const QString title = ApplicationTitle(QCoreApplication::applicationFilePath());
    const QString text = ErrorBoxText(message);
    if (Presenter()) {
        Presenter()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void SetErrorBoxPresenter(ErrorBoxPresenter presenter)
{
    Presenter() = std::move(presenter);
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const EAbort &) {
        // The silent abort leaves the handler without a word.
    } catch (const Exception &e) {
        ShowErrorBox(QString::fromStdString(e.Message()));
    } catch (...) {
        ShowErrorBox(QString());
    }
}
