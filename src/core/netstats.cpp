#include "netstats.h"

#include <QRegularExpression>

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

// Sums the first number after every match of `pattern`.
qint64 sumCounters(const QString &text, const QRegularExpression &pattern)
{
    // Everything up to and including the last space of a match: what is left
    // is the counter itself.
    static const QRegularExpression trim(QStringLiteral("[\\s\\S]+ "));
    constexpr qint64 top = std::numeric_limits<qint64>::max();

    qint64 total = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        QString counter = it.next().captured(0);
        counter.remove(trim);
        const qint64 value = counter.toLongLong(); // 0 when not a number
        if (value > 0)
            total = value > top - total ? top : total + value;
    }
    return total;
}

} // namespace

NetTotals netTotalsFromIpLink(const QString &text)
{
    // Removes each interface whose link type is neither loopback nor ether,
    // from its "link/" line to the six numbers after its send header. The
    // search never runs past the next "link/": a block without its six
    // numbers then stays, instead of every "link/" scanning to the end of the
    // text (seconds for a long enough output).
    static const QRegularExpression otherLinks(QStringLiteral(
        "link/(?!loopback|ether)(?:(?!link/)[\\S\\s])+?collsns(?:(?!link/)[\\S\\s])+?(\\d+ +){6}"));
    static const QRegularExpression sent(QStringLiteral("collsns[\\s\\S]+?\\d+"));
    static const QRegularExpression received(QStringLiteral("mcast[\\s\\S]+?\\d+"));

    QString counted = text;
    counted.remove(otherLinks);

    NetTotals totals;
    totals.up = sumCounters(counted, sent);
    totals.down = sumCounters(counted, received);
    return totals;
}

QString speedText(const QString &arrow, qint64 bytes)
{
    const qint64 k = bytes / 1024;
    if (k > 999) {
        // MiB cut to two decimals: 2047 KiB gives 1.99.
        const float m = static_cast<float>((k * 100 / 1024) / 100.0);
        return arrow + QString::number(m) + QLatin1Char('M');
    }
    if (k < 1)
        return arrow + QString::number(bytes) + QLatin1Char('B');
    return arrow + QString::number(k) + QLatin1Char('K');
}

QString sampleText(const QString &arrow, qint64 last, qint64 total)
{
    if (last == 0 || total < last)
        return arrow + QStringLiteral("0B");
    return speedText(arrow, total - last);
}
