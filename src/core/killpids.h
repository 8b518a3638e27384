#pragma once

#include <QMap>
#include <QStringList>
#include <QVector>

// The entries of `pids` that name one process each: positive decimal numbers
// that fit a pid. Anything else is dropped, since `kill` reads "-1" as every
// process the user may signal and "0" as its own process group.
QStringList killablePids(const QStringList &pids);

// Why `kill` did not end a process.
enum class KillFailure {
    NotPermitted,  // the process belongs to another user
    NoSuchProcess, // kill found no process of that pid
    Ended,         // found ended, or its pid held by another process, before the signal
    KillNotRun,    // `kill` itself could not be run, or did not finish
    Other,         // any other reason kill gave, kept in its own words
};

struct KillRefusal
{
    QString pid;
    KillFailure why = KillFailure::Other;
    QString text; // kill's own words for Other
};

// The processes of `pids` that were not ended, in the order of `pids`, from
// what `kill` wrote to its standard error. procps-ng's kill writes a line for
// each pid it could not signal, and nothing for the others:
//
//   /usr/bin/kill: (4194001): No such process
//   /usr/bin/kill: (10203): Operation not permitted
//
// Lines about pids that were not asked for are ignored. When `kill` itself
// did not run to its end (`ran` false), none of `pids` is known to be ended.
QVector<KillRefusal> killRefusals(const QStringList &pids, const QString &errors, bool ran);

// The warning shown for `refusals`: one line per process, with its name (from
// `names`, by pid, when known), its pid and why it was not ended. The names
// and kill's own words are shown as visibleText(): a process cannot, by its
// name, reorder or hide what the warning says.
QString killRefusalText(const QVector<KillRefusal> &refusals, const QMap<QString, QString> &names);

// `refusals` in the order of `ticked`, the pids as they were ticked; a pid not
// there comes last.
QVector<KillRefusal> inTickOrder(QVector<KillRefusal> refusals, const QStringList &ticked);
