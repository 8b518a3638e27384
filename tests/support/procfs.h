#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Present in /proc and not yet a zombie waiting for its parent. The state
// follows the name: "1234 (name) S 1 ...", and the name may hold ")".
inline bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int paren = text.lastIndexOf(')');
    return paren >= 0 && text.mid(paren + 2, 1) != "Z";
}

// /proc/<pid> is gone, or only its exit status is left.
inline bool ended(qint64 pid)
{
    return !alive(pid);
}

// Processes, zombies excepted, whose environment holds `marker`.
inline int aliveWithMarker(const QByteArray &marker)
{
    int count = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().contains(marker))
            continue;
        if (alive(pid.toLongLong()))
            ++count;
    }
    return count;
}

// Resident memory of a process in KiB, from "VmRSS:   1049600 kB".
inline qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The pid a script wrote to `path` with `echo $$ > path`, or 0.
inline qint64 pidFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

// MemTotal and MemAvailable, in kB, from /proc/meminfo:
//
//   MemTotal:       24683536 kB
//   MemFree:        24106292 kB
//   MemAvailable:   24311968 kB
inline bool readMeminfo(qint64 *total, qint64 *available)
{
    static const QRegularExpression line(QStringLiteral("^(MemTotal|MemAvailable): +(\\d+) kB$"),
                                         QRegularExpression::MultilineOption);
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromLatin1(file.readAll());
    *total = *available = -1;
    QRegularExpressionMatchIterator it = line.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        (m.captured(1) == QLatin1String("MemTotal") ? *total : *available) =
            m.captured(2).toLongLong();
    }
    return *total > 0 && *available >= 0;
}

// Starts each of `sleepers` on a ten-minute sleep: processes of the test's
// own, to list, tick and kill; a QProcess ends its sleep when it goes. False
// when one did not start.
inline bool startSleeps(std::initializer_list<QProcess *> sleepers)
{
    for (QProcess *sleeper : sleepers) {
        sleeper->start(QStringLiteral("sleep"), {QStringLiteral("600")});
        if (!sleeper->waitForStarted())
            return false;
    }
    return true;
}
