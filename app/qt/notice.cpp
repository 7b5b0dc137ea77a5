// The notice on Linux desktops: the freedesktop Notifications service, on
// the session bus.

#include "notice.h"

#include "writtennotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace {

// How long the service may take to answer: the program ends then, whatever
// it said, so that it ends as it did without the notice.
constexpr int replyMilliseconds = 300;

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A session bus the desktop has started. Without an address D-Bus would
// start one for the program (dbus-launch --autolaunch), which outlives it.
bool SessionBusAtHand()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace

void ShowWrittenNotice()
{
    if (!SessionBusAtHand())
        return;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The window has left the screen before the notice comes.
    QGuiApplication::sync();
    const QString title = FromUtf8(Tr(WrittenNoticeTitle));
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application, id to replace, icon, summary, body, actions, hints and
    // the server's own time on screen (-1).
    notify << title << 0U << QStringLiteral("vantrel-setup") << title
           << QString::fromStdString(WrittenNoticeText(PlaceOfWorkingFolder())) << QStringList()
           << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("vantrel-setup")}} << -1;
    // The answer (the notice's id, or an error) changes nothing.
    (void)bus.call(notify, QDBus::Block, replyMilliseconds);
}
