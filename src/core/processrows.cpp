#include "processrows.h"

QString psColumns()
{
    // pid_max is at most 4194304 (seven digits); a CPU share reaches 100 %
    // per core; a user name holds at most 32 characters; the kernel keeps
    // fifteen bytes of a command name. Lines of 8192 columns, not the 80 ps
    // keeps to when its output is no terminal: the command line whole, or
    // far more of it than a row keeps. With "ww" (no limit) ps would write
    // up to 128 KiB of a command line of megabytes into each line, and the
    // refresh would pay for it.
    return QStringLiteral("--cols 8192 -o ruser:32,pid:7,%cpu:8,%mem:5,comm:15,args");
}

QString psPipeline(ProcessOrder order)
{
    const QString sort =
        order == ProcessOrder::ByMemory ? QStringLiteral("pmem") : QStringLiteral("%cpu");
    return QStringLiteral("ps ax %1 --sort=-%2|head -16").arg(psColumns(), sort);
}

namespace {

// How many terminal cells ps gives a character: none to combining marks and
// invisible format characters, two to the wide characters of East Asian
// scripts (and the emoji drawn as wide), one to the rest.
int cellsOf(uint c)
{
    if (c < 0x300)
        return 1;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return 0;
    case QChar::Other_Format:
        return c == 0xad ? 1 : 0;
    default:
        break;
    }
    if ((c >= 0x1160 && c <= 0x11ff) || c == 0x200b)
        return 0;
    const bool wide = (c >= 0x1100 && c <= 0x115f) || c == 0x2329 || c == 0x232a
                      || (c >= 0x2e80 && c <= 0xa4cf && c != 0x303f) || (c >= 0xac00 && c <= 0xd7a3)
                      || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe10 && c <= 0xfe19)
                      || (c >= 0xfe30 && c <= 0xfe6f) || (c >= 0xff00 && c <= 0xff60)
                      || (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x1f300 && c <= 0x1f64f)
                      || (c >= 0x1f900 && c <= 0x1f9ff) || (c >= 0x20000 && c <= 0x2fffd)
                      || (c >= 0x30000 && c <= 0x3fffd);
    return wide ? 2 : 1;
}

// The places of the columns in the header, in cells: where the right-aligned
// pid and figures end, where the left-aligned command name and command line
// start.
//   RUSER                                PID     %CPU  %MEM COMMAND         COMMAND
//   RUSER      PID %CPU%MEM COMMAND         COMMAND                    (procps-ng 4, own widths)
struct Columns
{
    int pidEnd = -1;
    int cpuEnd = -1;
    int memEnd = -1;
    int nameStart = -1;
    int commandStart = -1;
};

// The header is ASCII: its characters are its cells.
bool columnsOf(const QStringRef &header, Columns &columns)
{
    const auto endOf = [&header](QLatin1String word, int from) {
        const int at = header.indexOf(word, from);
        return at < 0 ? -1 : at + word.size();
    };
    const QLatin1String command("COMMAND");
    columns.pidEnd = endOf(QLatin1String("PID"), 0);
    if (columns.pidEnd < 0)
        return false;
    columns.cpuEnd = endOf(QLatin1String("%CPU"), columns.pidEnd);
    if (columns.cpuEnd < 0)
        return false;
    columns.memEnd = endOf(QLatin1String("%MEM"), columns.cpuEnd);
    if (columns.memEnd < 0)
        return false;
    columns.nameStart = header.indexOf(command, columns.memEnd);
    if (columns.nameStart < 0)
        return false;
    columns.commandStart = header.indexOf(command, columns.nameStart + command.size());
    return columns.commandStart >= 0;
}

// Walks a line cell by cell, from its start: each step goes on from where
// the last one stopped, so a line costs one pass up to the last place asked.
class CellWalk
{
public:
    explicit CellWalk(const QStringRef &line)
        : line(line)
    {
    }

    // Where the character at cell `cell` starts (past a wide character that
    // covers it); the line's end if it is shorter.
    int indexAt(int cell)
    {
        const int size = line.size();
        while (cells < cell && at < size) {
            uint c = line.at(at).unicode();
            int step = 1;
            if (QChar::isHighSurrogate(c) && at + 1 < size
                && QChar::isLowSurrogate(line.at(at + 1).unicode())) {
                c = QChar::surrogateToUcs4(line.at(at), line.at(at + 1));
                step = 2;
            }
            cells += cellsOf(c);
            at += step;
        }
        return at;
    }

private:
    const QStringRef line;
    int at = 0;
    int cells = 0;
};

QStringRef trimmedRight(const QStringRef &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// The command line single-spaced, as a tooltip shows it, cut after
// commandChars characters (never between the two halves of one) with "…" to
// say so. A command line of megabytes costs one pass up to the cut.
QString commandText(const QStringRef &command)
{
    QString text;
    text.reserve(qMin(command.size(), commandChars + 1));
    const QChar space = QLatin1Char(' ');
    for (int at = 0; at < command.size(); ++at) {
        if (command.at(at) == space && at > 0 && command.at(at - 1) == space)
            continue;
        if (text.size() == commandChars) {
            if (text.at(commandChars - 1).isHighSurrogate())
                text.chop(1);
            return text + QChar(0x2026);
        }
        text.append(command.at(at));
    }
    return text;
}

// One row from `line`, read at the places of `columns`; false when the line
// cannot fill one.
//   nobody                             25784     10.2  13.1 Web Content     /usr/bin/python3 -c
//   import time
bool rowOf(const QStringRef &line, const Columns &columns, ProcessRow &row)
{
    CellWalk walk(line);
    const int pidEnd = walk.indexAt(columns.pidEnd);
    // The user and the pid: two words, neither with a space in it, the pid
    // whole (a line pushed out of its columns could have another one's
    // digits there). Whether the pid is a number is for the kill to judge.
    const QVector<QStringRef> words = line.left(pidEnd).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2 || (pidEnd < line.size() && line.at(pidEnd) != QLatin1Char(' ')))
        return false;
    const int cpuEnd = walk.indexAt(columns.cpuEnd);
    const int memEnd = walk.indexAt(columns.memEnd);
    const QStringRef cpu = line.mid(pidEnd, cpuEnd - pidEnd).trimmed();
    const QStringRef mem = line.mid(cpuEnd, memEnd - cpuEnd).trimmed();
    if (cpu.isEmpty() || mem.isEmpty() || cpu.contains(QLatin1Char(' '))
        || mem.contains(QLatin1Char(' ')))
        return false;
    const int nameStart = walk.indexAt(columns.nameStart);
    const int commandStart = walk.indexAt(columns.commandStart);
    const QStringRef name = trimmedRight(line.mid(nameStart, commandStart - nameStart));
    if (name.isEmpty())
        return false;

    row.root = words.at(0) == QLatin1String("root");
    row.pid = words.at(1).toString();
    row.cpu = cpu.toString();
    row.mem = mem.toString();
    row.name = row.root ? QStringLiteral("[Root] ") + name : name.toString();
    row.command = commandText(trimmedRight(line.mid(commandStart)));
    return true;
}

} // namespace

QVector<ProcessRow> processRowsFromPs(const QString &text)
{
    QVector<ProcessRow> rows;
    const int headerEnd = text.indexOf(QLatin1Char('\n'));
    const int lastEnd = text.lastIndexOf(QLatin1Char('\n'));
    Columns columns;
    if (headerEnd < 0 || !columnsOf(text.midRef(0, headerEnd), columns))
        return rows;

    for (int begin = headerEnd + 1; begin <= lastEnd;) {
        const int end = text.indexOf(QLatin1Char('\n'), begin);
        const QStringRef line = text.midRef(begin, end - begin);
        begin = end + 1;
        ProcessRow row;
        if (rowOf(line, columns, row))
            rows.append(row);
    }
    return rows;
}
