#include "killpids.h"

#include <QRegularExpression>

QStringList killablePids(const QStringList &pids)
{
    static const QRegularExpression decimal(QStringLiteral("\\A[1-9][0-9]{0,9}\\z"));
    QStringList killable;
    for (const QString &pid : pids) {
        bool ok = false;
        if (decimal.match(pid).hasMatch() && pid.toInt(&ok) > 0 && ok)
            killable.append(pid);
    }
    return killable;
}
