#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

// The processes ticked for killing in the process window. A tick names a
// process, not a pid: a pid is handed to a newcomer once its process ends,
// so each tick also carries the start time of the process it was made on.

// A process as the table showed it: its pid as exact decimal text and its
// start time (clock ticks after boot, /proc/PID/stat's 22nd field); -1 where
// the process had already ended when the row was filled.
struct TickedProcess
{
    QString pid;
    qint64 start = -1;
};

// The same pid and the same start time: a refreshed row shows the ticked
// process, where an ended process's row (-1) stays the row of that ended
// process.
bool operator==(const TickedProcess &a, const TickedProcess &b);

// Whether the running process `pid`, started at `start`, is the ticked
// process `ticked`: the same pid, compared as strings, and the same start
// time. A tick made on a process that had already ended is no running
// process's.
bool sameProcess(const TickedProcess &ticked, const QString &pid, qint64 start);

// The start time of a process that still runs, from the text of its
// /proc/PID/stat:
//
//   4242 (python3) S 4240 4242 13749 0 -1 4194304 98 0 0 0 ... 68582 ...
//
// the name in parentheses may hold spaces and ')', so the fields are counted
// after the last ')': the state is the 3rd field, the start time the 22nd.
// -1 for a process that has ended (a zombie, "Z", or dead, "X") and for text
// that is not such a line.
qint64 runningStartTime(const QByteArray &stat);

// Whether the row of `pid`, started at `start`, was ticked before a refresh
// of the table (`ticked`). A process that was is appended to `kept`, the
// list the refresh carries over: once the table is refilled, a process that
// left the table, or whose pid another process now holds, is ticked no more.
bool carryTick(const QVector<TickedProcess> &ticked, const QString &pid, qint64 start,
               QVector<TickedProcess> *kept);

// `ticked` after a click left the tick cell of `pid`, started at `start`, in
// `state`: a checked cell lists its process once, however often it is
// clicked, an unchecked one not at all; a partial state, or a row without a
// pid, changes nothing. A row whose process had ended when it was shown is
// ticked as such: a kill then says that it had ended.
QVector<TickedProcess> toggledTick(QVector<TickedProcess> ticked, const QString &pid,
                                   qint64 start, Qt::CheckState state);

// The pids of `ticked`, in order.
QStringList tickedPids(const QVector<TickedProcess> &ticked);
