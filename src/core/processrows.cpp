#include "processrows.h"

#include <QRegularExpression>
#include <QStringList>

QString psPipeline(ProcessOrder order)
{
    return order == ProcessOrder::ByMemory
               ? QStringLiteral("ps ax -o \"%u %p %C\" -o pmem -o \"%c %a\" --sort=-pmem|head -16")
               : QStringLiteral("ps ax -o \"%u %p %C\" -o pmem -o \"%c %a\" --sort=-%cpu|head -16");
}

QVector<ProcessRow> processRowsFromPs(const QString &text)
{
    // RUSER      PID %CPU %MEM COMMAND         COMMAND
    // root         1  1.8  0.0 systemd         /sbin/init splash
    // nobody    4711  0.0 10.2 python3         python3 -c import time;  time.sleep(60)
    //
    // Words: user, pid, CPU, memory, command name, then the command line.
    static const QRegularExpression spaces(QStringLiteral(" +"));

    QString single = text;
    single.replace(spaces, QStringLiteral(" "));
    QStringList lines = single.split(QLatin1Char('\n'), Qt::KeepEmptyParts);

    QVector<ProcessRow> rows;
    if (lines.size() < 2)
        return rows;
    lines.removeFirst();
    lines.removeLast();

    rows.reserve(lines.size());
    for (const QString &line : qAsConst(lines)) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        if (words.size() < 5)
            continue;
        ProcessRow row;
        row.root = words.at(0) == QLatin1String("root");
        row.pid = words.at(1);
        row.cpu = words.at(2);
        row.mem = words.at(3);
        row.name = row.root ? QStringLiteral("[Root] ") + words.at(4) : words.at(4);
        row.command = words.mid(5).join(QLatin1Char(' '));
        rows.append(row);
    }
    return rows;
}
