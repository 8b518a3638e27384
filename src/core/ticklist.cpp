#include "ticklist.h"

bool carryTick(const QStringList &ticked, const QString &pid, QStringList *kept)
{
    if (!ticked.contains(pid))
        return false;
    kept->append(pid);
    return true;
}

QStringList toggledTick(QStringList ticked, const QString &pid, Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        // A click beside the box leaves it ticked: the pid is listed once.
        if (!pid.isEmpty() && !ticked.contains(pid))
            ticked.append(pid);
        break;
    case Qt::Unchecked:
        ticked.removeOne(pid);
        break;
    case Qt::PartiallyChecked:
        break;
    }
    return ticked;
}
