#pragma once

#include <QString>
#include <QVector>

// One line of the process pipeline, cut into the table's cells.
struct ProcessRow
{
    QString pid;     // decimal text, as ps printed it
    QString name;    // command name; "[Root] name" for root's processes
    QString cpu;     // CPU share in percent
    QString mem;     // memory share in percent
    QString command; // the command line, single-spaced, cut with "…" past commandChars
    bool root = false;
};

// The order of the process table.
enum class ProcessOrder { ByMemory, ByCpu };

// How much of a command line a row keeps: a longer one is cut there and
// ends in "…". Enough for the tooltip's twenty lines, and a bound on what a
// command line of megabytes costs.
constexpr int commandChars = 1000;

// The columns the table is read from, as options of ps: real user, pid, CPU
// share, memory share, command name and command line, each wide enough for
// any value it can hold, in lines of up to 8192 columns.
QString psColumns();

// The pipeline, run by bash, that the process table is filled from: the
// columns above for every process, largest first, cut to the header and
// fifteen processes.
QString psPipeline(ProcessOrder order);

// Rows from the output of that pipeline, or of ps with the same columns in
// its own default widths (procps-ng 3.3 and 4, whose figures may touch).
// Each line is read at the places its header gives, in terminal cells:
// figures end where their header ends, the command name and the command
// line start where theirs start. The header line and the last line (empty
// after the final newline, or cut short when the pipeline was interrupted)
// are dropped, as is a line without a user, a whole pid, both figures and
// a command name. Without a header naming the columns there are no rows.
QVector<ProcessRow> processRowsFromPs(const QString &text);
