#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

// The pids ticked for killing in the process window, as exact strings.

// Whether `pid` was ticked before a refresh of the table (`ticked`). A pid
// that was is appended to `kept`, the list the refresh carries over: once
// the table is refilled, a pid that left the table is ticked no more.
bool carryTick(const QStringList &ticked, const QString &pid, QStringList *kept);

// `ticked` after a click left the tick cell of `pid` in `state`: a checked
// cell lists its pid once, however often it is clicked, an unchecked one not
// at all; a partial state, or a row without a pid, changes nothing.
QStringList toggledTick(QStringList ticked, const QString &pid, Qt::CheckState state);
