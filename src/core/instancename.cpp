#include "instancename.h"

#include <QRegularExpression>

QString sameDisplayName(const QString &display)
{
    // An X display is "[host]:N[.S]": N the server on that host, S the
    // screen. "unix" as the host, or none, is this machine's server over its
    // local socket; any other host is reached over TCP and names a server of
    // its own. The screen does not change the server.
    static const QRegularExpression x(
        QStringLiteral("\\A(unix|[A-Za-z0-9][A-Za-z0-9.-]*)?:([0-9]+)(\\.[0-9]+)?\\z"));
    const QRegularExpressionMatch match = x.match(display);
    if (!match.hasMatch())
        return display;
    QString host = match.captured(1);
    if (host == QLatin1String("unix"))
        host.clear();
    // ":07" is display 7.
    QString number = match.captured(2);
    while (number.size() > 1 && number.startsWith(QLatin1Char('0')))
        number.remove(0, 1);
    return host + QLatin1Char(':') + number;
}

QString instanceLockName(const QString &display)
{
    // A display name is short; anything far longer is cut, so that the
    // file name stays within what a file system allows.
    constexpr int longest = 200;
    QString name =
        display.isEmpty() ? QStringLiteral("none") : sameDisplayName(display).left(longest);
    for (QChar &c : name) {
        const ushort u = c.unicode();
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                          || u == '.' || u == '-' || u == '_' || u == ':';
        if (!kept)
            c = QLatin1Char('_');
    }
    return QStringLiteral("ferrowisp-") + name + QStringLiteral(".lock");
}
