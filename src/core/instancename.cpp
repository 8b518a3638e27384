#include "instancename.h"

QString instanceLockName(const QString &display)
{
    // A display name is short; anything far longer is cut, so that the
    // file name stays within what a file system allows.
    constexpr int longest = 200;
    QString name = display.isEmpty() ? QStringLiteral("none") : display.left(longest);
    for (QChar &c : name) {
        const ushort u = c.unicode();
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                          || u == '.' || u == '-' || u == '_' || u == ':';
        if (!kept)
            c = QLatin1Char('_');
    }
    return QStringLiteral("ferrowisp-") + name + QStringLiteral(".lock");
}
