/*
 * Supplies the benchmark's clocks, its repeated-call timing, a snapshot of what the process holds,
 * and the printing of result rows. The timing helper sizes its batches from a short probe, then
 * reduces the batch means with the same median that callers use on their own samples. Process
 * figures are read from /proc, so they hold for Linux only. Nothing is kept between calls.
 */
#include "measure.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

qint64 clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

qint64 wallNs()
{
    return clockNs(CLOCK_MONOTONIC);
}

qint64 ownCpuNs()
{
    return clockNs(CLOCK_PROCESS_CPUTIME_ID);
}

qint64 childrenCpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // Adds user and system time in microseconds before scaling: 1.25 s user and 0.5 s system give
    // 1750000 µs.
    const qint64 us = (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000
                      + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    return us * 1000;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // Sorts its own copy, so the caller's samples keep their order, which paired differences rely
    // on. For 4, 1, 3, 2 the result is 2.5.
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double nsPerCall(const std::function<void()> &call, int batches, double batchMs)
{
    // A few calls first: they warm the caches and size the batches.
    qint64 start = wallNs();
    int probe = 0;
    // The probe ends after 2 ms or 1000 calls, whichever comes first, but makes at least one call.
    do {
        call();
        ++probe;
    } while (wallNs() - start < 2000000 && probe < 1000);
    const double each = double(wallNs() - start) / probe;
    // A 50 µs call with 20 ms batches gives 400 calls; one slower than the batch still runs once.
    // The inner floor of 1 ns prevents a division by zero.
    const int calls = std::max(1, int(batchMs * 1e6 / std::max(each, 1.0)));

    std::vector<double> means;
    for (int b = 0; b < batches; ++b) {
        start = wallNs();
        for (int i = 0; i < calls; ++i)
            call();
        means.push_back(double(wallNs() - start) / calls);
    }
    return median(means);
}

Holdings holdings()
{
    Holdings now;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // VmRSS:	   48232 kB
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                now.rssKib = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    // Pipes and sockets appear here as links to no real path, which QDir lists only with the
    // System flag. The status file is still open and counts in each snapshot alike.
    now.fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();

    const qint64 self = getpid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may exit between the listing and this open; it is then passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // 1234 (name, which may hold spaces and parentheses) S 1 ...
        const QByteArray text = stat.readAll();
        // Searching from the end copes with a name such as "a) b". What follows starts with the
        // state, so the parent's pid is field 1.
        const int close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == self)
            ++now.children;
    }
    return now;
}

int processCount()
{
    int count = 0;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (numeric)
            ++count;
    }
    return count;
}

void row(const QString &measure, const QString &gauge, const QString &floor, const QString &ratio,
         const QString &target, const QString &verdict)
{
    QTextStream out(stdout);
    out << "| " << measure << " | " << gauge << " | " << floor << " | " << ratio << " | " << target
        << " | " << verdict << " |\n";
    out.flush();
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString ratioText(double gauge, double floor)
{
    // Without a positive floor there is no meaningful ratio, so a dash fills the cell; 3 against 2
    // gives "1.50 ×".
    if (floor <= 0)
        return QStringLiteral("–");
    return fixed(gauge / floor, 2) + QStringLiteral(" ×");
}

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("**MISSED**");
}
