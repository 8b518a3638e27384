/*
 * Makes one blocking property read over the session bus; a failure at any step counts as no screen
 * reader.
 */
#include "screenreader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace {

// A bus that does not answer within this is taken to have no screen reader.
constexpr int busAnswerMs = 1000;

} // namespace

bool screenReaderRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    // Holds up the calling thread, its event loop included, for up to 1000 ms.
    const QDBusMessage answer = bus.call(ask, QDBus::Block, busAnswerMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return false;
    // Get wraps the property in a D-Bus variant, hence the double unwrapping; any other type
    // yields false.
    return answer.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}
