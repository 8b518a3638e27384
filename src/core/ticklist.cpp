/*
 * Ties ticks to processes by comparing pid and start time together. runningStartTime takes the
 * start time from stat text, while carryTick and toggledTick build the lists of ticks. Their
 * contains and removeAll calls rely on operator==, so a change there alters which ticks survive.
 */
#include "ticklist.h"

bool operator==(const TickedProcess &a, const TickedProcess &b)
{
    return a.pid == b.pid && a.start == b.start;
}

bool sameProcess(const TickedProcess &ticked, const QString &pid, qint64 start)
{
    // Two starts of -1 are equal under operator==, so the sign is tested first; otherwise a tick
    // on an ended process could match.
    return ticked.start >= 0 && ticked == TickedProcess{pid, start};
}

qint64 runningStartTime(const QByteArray &stat)
{
    const int paren = stat.lastIndexOf(')');
    if (paren < 0)
        return -1;
    // After ") ": the state, then fields 4 to 22.
    const QList<QByteArray> fields = stat.mid(paren + 1).simplified().split(' ');
    constexpr int stateAt = 0;
    // The split begins at field 3, so field 22 sits at index 19 and the line needs at least 20
    // entries.
    constexpr int startAt = 22 - 3;
    if (fields.size() <= startAt || fields.at(stateAt).size() != 1)
        return -1;
    const char state = fields.at(stateAt).at(0);
    if (state == 'Z' || state == 'X' || state == 'x')
        return -1;
    const QByteArray &start = fields.at(startAt);
    // toLongLong would accept a sign, so "-5" is refused here; a number too large for 64 bits is
    // caught by ok.
    for (const char c : start) {
        if (c < '0' || c > '9')
            return -1;
    }
    bool ok = false;
    const qint64 value = start.toLongLong(&ok);
    return ok ? value : -1;
}

bool carryTick(const QVector<TickedProcess> &ticked, const QString &pid, qint64 start,
               QVector<TickedProcess> *kept)
{
    const TickedProcess row{pid, start};
    if (!ticked.contains(row))
        return false;
    // Written only on a match; kept must not be null.
    kept->append(row);
    return true;
}

QVector<TickedProcess> toggledTick(QVector<TickedProcess> ticked, const QString &pid,
                                   qint64 start, Qt::CheckState state)
{
    const TickedProcess process{pid, start};
    switch (state) {
    case Qt::Checked:
        // A click beside the box leaves it ticked: the process is listed once.
        if (!pid.isEmpty() && !ticked.contains(process))
            ticked.append(process);
        break;
    case Qt::Unchecked:
        ticked.removeAll(process);
        break;
    case Qt::PartiallyChecked:
        break;
    }
    return ticked;
}

QStringList tickedPids(const QVector<TickedProcess> &ticked)
{
    QStringList pids;
    for (const TickedProcess &process : ticked)
        pids.append(process.pid);
    return pids;
}
