#include "netstats.h"

#include <limits>

namespace {

// One interface block of `ip -s link`:
//
//   2: eth0: <BROADCAST,MULTICAST,UP,LOWER_UP> mtu 1500 qdisc ...
//       link/ether 02:fc:00:00:00:01 brd ff:ff:ff:ff:ff:ff
//       RX:  bytes packets errors dropped  missed   mcast
//         49925771    1060      0       0       0       0
//       TX:  bytes packets errors dropped carrier collsns
//            54943     642      0       0       0       0
//
// Older iproute2 spells the receive header "... dropped overrun mcast".
// The byte count is the first number after each header.
//
// Every scan below moves forward through the text and looks at each
// character a bounded number of times: a hostile output of a megabyte costs
// about a thousand normal ones, never a megabyte times a megabyte.

const QLatin1String linkTag("link/");
const QLatin1String sentHeader("collsns");
const QLatin1String receivedHeader("mcast");

constexpr qint64 top = std::numeric_limits<qint64>::max();

qint64 saturatingSum(qint64 a, qint64 b)
{
    return b > top - a ? top : a + b;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The end of six runs of digits, each followed by a run of spaces, starting
// at `at`; -1 if they are not there.
int afterSixFigures(const QString &text, int at)
{
    const int size = text.size();
    for (int group = 0; group < 6; ++group) {
        const int digits = at;
        while (at < size && isDigit(text.at(at)))
            ++at;
        if (at == digits)
            return -1;
        const int spaces = at;
        while (at < size && text.at(at) == QLatin1Char(' '))
            ++at;
        if (at == spaces)
            return -1;
    }
    return at;
}

// Where the block of another link type that starts at `tag` ends: after the
// six figures that follow its send header. The block reaches no further than
// the next "link/"; -1 if its header or figures are not there by then.
int otherLinkEnd(const QString &text, int tag)
{
    const int nextTag = text.indexOf(linkTag, tag + linkTag.size());
    const int limit = nextTag < 0 ? text.size() : nextTag;
    // Something between the tag and the header, and between the header and
    // the figures.
    const int first = tag + linkTag.size() + 1;
    if (first >= limit)
        return -1;
    const int found = text.midRef(first, limit - first).indexOf(sentHeader);
    if (found < 0)
        return -1;
    const int header = first + found;
    int at = header + sentHeader.size() + 1;
    while (at < limit) {
        if (!isDigit(text.at(at))) {
            ++at;
            continue;
        }
        const int end = afterSixFigures(text, at);
        if (end >= 0)
            return end;
        // Starting later in the same run of digits gives the same answer.
        while (at < limit && isDigit(text.at(at)))
            ++at;
    }
    return -1;
}

// The text without the blocks of interfaces whose link type is neither
// loopback nor ether. A block without its six figures stays.
QString withoutOtherLinks(const QString &text)
{
    QString counted;
    int kept = 0; // what comes before this is decided
    int from = 0;
    while (true) {
        const int tag = text.indexOf(linkTag, from);
        if (tag < 0)
            break;
        const QStringRef type = text.midRef(tag + linkTag.size());
        const int end = type.startsWith(QLatin1String("loopback"))
                                || type.startsWith(QLatin1String("ether"))
                            ? -1
                            : otherLinkEnd(text, tag);
        if (end < 0) {
            from = tag + linkTag.size();
            continue;
        }
        counted.append(text.midRef(kept, tag - kept));
        kept = end;
        from = end;
    }
    if (kept == 0)
        return text;
    counted.append(text.midRef(kept));
    return counted;
}

// Sums the first number after every `header`, at least one character after
// it. The number is what follows the last space before the end of its
// digits; with no space between the header and the digits it reads as 0.
qint64 sumHeaderCounters(const QString &text, QLatin1String header)
{
    const int size = text.size();
    qint64 total = 0;
    int from = 0;
    while (true) {
        const int at = text.indexOf(header, from);
        if (at < 0)
            break;
        const int afterHeader = at + header.size();
        int digits = afterHeader + 1;
        while (digits < size && !isDigit(text.at(digits)))
            ++digits;
        if (digits >= size)
            break; // no figure after this header, nor after any later one
        int end = digits;
        while (end < size && isDigit(text.at(end)))
            ++end;
        int space = digits - 1;
        while (space >= afterHeader && text.at(space) != QLatin1Char(' '))
            --space;
        if (space >= afterHeader) {
            const qint64 value = text.midRef(space + 1, end - space - 1).toLongLong();
            if (value > 0) // 0 when not a number
                total = saturatingSum(total, value);
        }
        from = end;
    }
    return total;
}

bool startsWithVirtualFunction(const QStringRef &line)
{
    if (!line.startsWith(QLatin1String("vf ")))
        return false;
    int at = 3;
    while (at < line.size() && line.at(at) == QLatin1Char(' '))
        ++at;
    return at < line.size() && isDigit(line.at(at));
}

bool onlyDigitsAndSpaces(const QStringRef &line)
{
    bool digit = false;
    for (const QChar c : line) {
        if (isDigit(c))
            digit = true;
        else if (c != QLatin1Char(' '))
            return false;
    }
    return digit;
}

// The text without the blocks of an interface's virtual functions, which
// count what passes through the card's functions, not the interface:
//
//       vf 0     link/ether 92:be:3c:24:4a:7d brd ff:ff:ff:ff:ff:ff, spoof checking on, ...
//       RX: bytes  packets  mcast   bcast   dropped
//           519160     6565       0    6565        0
//       TX: bytes  packets   dropped
//                0        0        0
//
// A block is its "vf N" line and the headers (without "errors", which only
// the interface's own have) and figures under it.
QString withoutVirtualFunctions(const QString &text)
{
    if (!text.contains(QLatin1String("vf ")))
        return text;
    QString kept;
    bool inFunction = false;
    const int size = text.size();
    int line = 0;
    int keptFrom = 0; // the start of lines kept but not yet copied
    while (line < size) {
        int next = text.indexOf(QLatin1Char('\n'), line);
        next = next < 0 ? size : next + 1;
        int start = line;
        while (start < next && text.at(start) == QLatin1Char(' '))
            ++start;
        const QStringRef words = text.midRef(start, next - start).trimmed();
        bool drop = false;
        if (start > line && startsWithVirtualFunction(words)) {
            drop = inFunction = true;
        } else if (inFunction) {
            const bool header =
                (words.startsWith(QLatin1String("RX:")) || words.startsWith(QLatin1String("TX:")))
                && !words.contains(QLatin1String("errors"));
            drop = inFunction = header || onlyDigitsAndSpaces(words);
        }
        if (drop) {
            kept.append(text.midRef(keptFrom, line - keptFrom));
            keptFrom = next;
        }
        line = next;
    }
    if (keptFrom == 0)
        return text;
    kept.append(text.midRef(keptFrom));
    return kept;
}

} // namespace

NetTotals netTotalsFromIpLink(const QString &text)
{
    const QString counted = withoutOtherLinks(withoutVirtualFunctions(text));
    NetTotals totals;
    totals.up = sumHeaderCounters(counted, sentHeader);
    totals.down = sumHeaderCounters(counted, receivedHeader);
    return totals;
}

namespace {

// The name of the interface whose block starts at `at`, a line
// "12: veth1@if2: <BROADCAST,..." ; empty when the line is not such a start.
// An interface name holds no ':' and no space.
QString interfaceNameAt(const QString &text, int at, int end)
{
    int i = at;
    while (i < end && isDigit(text.at(i)))
        ++i;
    if (i == at || i + 1 >= end || text.at(i) != QLatin1Char(':')
        || text.at(i + 1) != QLatin1Char(' '))
        return QString();
    const int name = i + 2;
    int j = name;
    while (j < end && text.at(j) != QLatin1Char(':') && text.at(j) != QLatin1Char(' '))
        ++j;
    if (j == name || j >= end || text.at(j) != QLatin1Char(':'))
        return QString();
    return text.mid(name, j - name);
}

} // namespace

InterfaceCounters interfaceCountersFromIpLink(const QString &text)
{
    InterfaceCounters counters;
    QString name;  // of the block being read; "" before the first
    int start = 0; // where that block starts
    const auto close = [&](int end) {
        if (end <= start)
            return;
        const NetTotals block = netTotalsFromIpLink(text.mid(start, end - start));
        NetTotals &kept = counters[name]; // a name given twice sums its blocks
        kept.up = saturatingSum(kept.up, block.up);
        kept.down = saturatingSum(kept.down, block.down);
    };
    int line = 0;
    const int size = text.size();
    while (line < size) {
        int next = text.indexOf(QLatin1Char('\n'), line);
        next = next < 0 ? size : next + 1;
        const QString found = interfaceNameAt(text, line, next);
        if (!found.isEmpty()) {
            close(line);
            name = found;
            start = line;
        }
        line = next;
    }
    close(size);
    return counters;
}

NetTotals sumCounters(const InterfaceCounters &counters)
{
    NetTotals sum;
    for (const NetTotals &one : counters) {
        sum.up = saturatingSum(sum.up, one.up);
        sum.down = saturatingSum(sum.down, one.down);
    }
    return sum;
}

NetTotals movedBetween(const InterfaceCounters &before, const InterfaceCounters &now)
{
    NetTotals moved;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.cend())
            continue;
        if (it->up >= was->up)
            moved.up = saturatingSum(moved.up, it->up - was->up);
        if (it->down >= was->down)
            moved.down = saturatingSum(moved.down, it->down - was->down);
    }
    return moved;
}

qint64 bytesPerSecond(qint64 bytes, qint64 elapsedMs)
{
    constexpr qint64 secondMs = 1000;
    constexpr qint64 slackMs = secondMs / 10;
    if (qAbs(elapsedMs - secondMs) <= slackMs)
        return bytes;
    const qint64 ms = qMax<qint64>(elapsedMs, 1);
    // bytes * 1000 / ms without overflow: the whole seconds' share, then the rest.
    const qint64 whole = bytes / ms;
    const qint64 rest = bytes % ms;
    if (whole > top / secondMs)
        return top;
    return whole * secondMs + rest * secondMs / ms;
}

namespace {

// The most digits a speed figure has. The text area ends in the panel's
// rounded right end: at pixel size 11, in DejaVu Sans (the widest of the
// usual desktop fonts), "↑12.33M" stays whole inside it at 1x, 1.5x and 2x,
// while a fifth digit ("↑999.99M", "↓1144.4M") runs over its outline.
constexpr int speedDigits = 4;

int digitsOf(qint64 whole)
{
    return QString::number(whole).size();
}

// `hundredths` of a unit with as many decimals as speedDigits leaves room
// for, at most two, cut rather than rounded and without trailing zeros:
// 97 gives "0.97", 150 "1.5", 12345 "123.4", 305175 "3051".
QString cutFigure(qint64 hundredths)
{
    const qint64 whole = hundredths / 100;
    int decimals = qBound(0, speedDigits - digitsOf(whole), 2);
    qint64 part = hundredths % 100;
    for (int cut = decimals; cut < 2; ++cut)
        part /= 10;
    while (decimals > 0 && part % 10 == 0) {
        part /= 10;
        --decimals;
    }
    QString text = QString::number(whole);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(part).rightJustified(decimals, QLatin1Char('0'));
    return text;
}

} // namespace

QString speedText(const QString &arrow, qint64 bytes)
{
    const qint64 k = bytes / 1024;
    if (k < 1)
        return arrow + QString::number(bytes) + QLatin1Char('B');
    if (k <= 999)
        return arrow + QString::number(k) + QLatin1Char('K');
    // From 1000 KiB: MiB cut to hundredths as k * 100 / 1024 (1000 KiB gives
    // 0.97, 2047 KiB 1.99). Where the whole MiB take more than speedDigits
    // digits, GiB from the whole MiB the same way, and so on; the 64-bit
    // range ends at 8191 PiB.
    const char units[] = {'M', 'G', 'T', 'P'};
    int unit = 0;
    qint64 below = k; // whole units of the size below the one shown
    while (digitsOf(below * 100 / 1024 / 100) > speedDigits && unit + 1 < int(sizeof units)) {
        below /= 1024;
        ++unit;
    }
    return arrow + cutFigure(below * 100 / 1024) + QLatin1Char(units[unit]);
}
