#pragma once

#include <QString>

#include <functional>
#include <vector>

// Wall-clock time in nanoseconds (monotonic).
qint64 wallNs();

// CPU time of this process, all threads, in nanoseconds.
qint64 ownCpuNs();

// CPU time of this process's reaped children, in nanoseconds.
qint64 childrenCpuNs();

double median(std::vector<double> values);

// Median over `batches` batches of the mean time of one call of `call`, in
// nanoseconds. The batch size is chosen so that a batch takes about
// `batchMs`, which keeps the clock's own cost out of very short calls.
double nsPerCall(const std::function<void()> &call, int batches = 15, double batchMs = 20);

// What the process holds at one moment.
struct Holdings
{
    qint64 rssKib = 0;
    int fds = 0;
    int children = 0; // live (or unreaped) processes whose parent is this one
};
Holdings holdings();

// Processes on the machine now.
int processCount();

// One row of the result table, printed on standard output as a Markdown
// table row; every other message of the benchmark goes to standard error.
void row(const QString &measure, const QString &gauge, const QString &floor, const QString &ratio,
         const QString &target, const QString &verdict);

QString fixed(double value, int decimals);
QString ratioText(double gauge, double floor);
QString verdict(bool met);
