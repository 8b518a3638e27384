#include "processrows.h"

QString psPipeline(ProcessOrder order)
{
    return order == ProcessOrder::ByMemory
               ? QStringLiteral("ps ax -o \"%u %p %C\" -o pmem -o \"%c %a\" --sort=-pmem|head -16")
               : QStringLiteral("ps ax -o \"%u %p %C\" -o pmem -o \"%c %a\" --sort=-%cpu|head -16");
}

namespace {

// The words of `line` as the table reads them: parted by runs of spaces, so a
// line that starts with a space has an empty first word. The first five are
// returned; `rest` is everything after the fifth run of spaces with each run
// cut to one space. False for a line of fewer than five words.
bool splitWords(const QStringRef &line, QStringRef (&words)[5], QString &rest)
{
    const QChar space = QLatin1Char(' ');
    const int size = line.size();
    int at = 0;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            if (at == size)
                return false;
            while (at < size && line.at(at) == space)
                ++at; // the run after a word
        }
        const int begin = at;
        while (at < size && line.at(at) != space)
            ++at;
        words[i] = line.mid(begin, at - begin);
    }
    rest.clear();
    if (at == size)
        return true;
    while (at < size && line.at(at) == space)
        ++at;
    rest.reserve(size - at);
    while (at < size) {
        const int begin = at;
        while (at < size && line.at(at) != space)
            ++at;
        rest.append(line.mid(begin, at - begin));
        if (at == size)
            break;
        rest.append(space);
        while (at < size && line.at(at) == space)
            ++at;
    }
    return true;
}

} // namespace

QVector<ProcessRow> processRowsFromPs(const QString &text)
{
    // RUSER      PID %CPU %MEM COMMAND         COMMAND
    // root         1  1.8  0.0 systemd         /sbin/init splash
    // nobody    4711  0.0 10.2 python3         python3 -c import time;  time.sleep(60)
    //
    // Words: user, pid, CPU, memory, command name, then the command line. The
    // header line and the last line are not rows. Each line is read once, in
    // place: a command line of a megabyte costs one pass over it.
    QVector<ProcessRow> rows;
    const int headerEnd = text.indexOf(QLatin1Char('\n'));
    const int lastEnd = text.lastIndexOf(QLatin1Char('\n'));
    if (headerEnd < 0)
        return rows;

    QStringRef words[5];
    QString rest;
    for (int begin = headerEnd + 1; begin <= lastEnd;) {
        const int end = text.indexOf(QLatin1Char('\n'), begin);
        const QStringRef line = text.midRef(begin, end - begin);
        begin = end + 1;
        if (!splitWords(line, words, rest))
            continue;
        ProcessRow row;
        row.root = words[0] == QLatin1String("root");
        row.pid = words[1].toString();
        row.cpu = words[2].toString();
        row.mem = words[3].toString();
        row.name = row.root ? QStringLiteral("[Root] ") + words[4] : words[4].toString();
        row.command = rest;
        rows.append(row);
    }
    return rows;
}
