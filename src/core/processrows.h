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
    QString command; // the full command line, single-spaced
    bool root = false;
};

// The order of the process table.
enum class ProcessOrder { ByMemory, ByCpu };

// The pipeline, run by bash, that the process table is filled from: user,
// pid, CPU share, memory share, command name and command line of every
// process, largest first, cut to the header and fifteen processes.
QString psPipeline(ProcessOrder order);

// Rows from the output of that pipeline.
// The header line and the last line (empty after the final newline, or cut
// short when the pipeline was interrupted) are dropped; lines with fewer than
// five words cannot fill a row and are skipped.
QVector<ProcessRow> processRowsFromPs(const QString &text);
