/*
 * Builds text in the shape of `ip -s link` output along with the byte totals a parse of it should
 * give. One loop picks each interface's header from its index, appends a counter block to it, and
 * adds the same figures to the totals when the link kind counts. Text and totals come from one
 * pass over the same numbers, so they stay in step.
 */
#include "iplinktext.h"

namespace {

// Header and counter lines as iproute2 6.1 prints them, trailing spaces
// included:
//
//     RX:  bytes packets errors dropped  missed   mcast
//       49925771    1060      0       0       0       0
//     TX:  bytes packets errors dropped carrier collsns
//          54943     642      0       0       0       0
QString counters(qint64 rx, qint64 tx, int packets)
{
    // The widths are minimums that right-align the figures; a longer number widens its line and is
    // never cut.
    return QStringLiteral("    RX:  bytes packets errors dropped  missed   mcast           \n"
                          "    %1 %2      0       0       0       0 \n"
                          "    TX:  bytes packets errors dropped carrier collsns           \n"
                          "    %3 %4      0       0       0       0 \n")
        .arg(rx, 10)
        .arg(packets, 7)
        .arg(tx, 10)
        .arg(packets, 7);
}

} // namespace

QString generatedIpLink(int count, qint64 *up, qint64 *down)
{
    QString text;
    qint64 sent = 0;
    qint64 received = 0;
    for (int i = 1; i <= count; ++i) {
        // Counters differ per interface and some pass 2^32, as on a busy host.
        const qint64 rx = qint64(i) * 48271 * 1013 + 977;
        // Widening `i` first keeps the product in 64 bits; in int it would overflow from i = 44
        // for rx. The received figure passes 2^32 from i = 88, the sent one from i = 128.
        const qint64 tx = qint64(i) * 16807 * 2003 + 131;
        bool counted = true;
        if (i == 1) {
            text += QStringLiteral("1: lo: <LOOPBACK,UP,LOWER_UP> mtu 65536 qdisc noqueue state "
                                   "UNKNOWN mode DEFAULT group default qlen 1000\n"
                                   "    link/loopback 00:00:00:00:00:00 brd 00:00:00:00:00:00\n");
        } else if (i % 5 == 0) {
            // Tested before the sevenths, so interface 35 becomes a tunnel, not a ppp link.
            text += QStringLiteral("%1: tun%1: <POINTOPOINT,MULTICAST,NOARP,UP,LOWER_UP> mtu 1500 "
                                   "qdisc pfifo_fast state UP mode DEFAULT group default qlen 500\n"
                                   "    link/none \n")
                        .arg(i);
            counted = false;
        } else if (i % 7 == 0) {
            text +=
                QStringLiteral("%1: ppp%1: <POINTOPOINT,MULTICAST,NOARP,UP,LOWER_UP> mtu 1492 "
                               "qdisc pfifo_fast state UNKNOWN mode DEFAULT group default qlen 3\n"
                               "    link/ppp \n")
                    .arg(i);
            counted = false;
        } else {
            text +=
                QStringLiteral("%1: veth%1@if%2: <BROADCAST,MULTICAST,UP,LOWER_UP> mtu 1500 qdisc "
                               "noqueue state UP mode DEFAULT group default qlen 1000\n"
                               "    link/ether 02:42:ac:%3:%4:%5 brd ff:ff:ff:ff:ff:ff "
                               "link-netnsid %6\n")
                    .arg(i)
                    .arg(i + 1000)
                    .arg(i / 256 % 256, 2, 16, QLatin1Char('0'))
                    .arg(i % 256, 2, 16, QLatin1Char('0'))
                    .arg(i * 7 % 256, 2, 16, QLatin1Char('0'))
                    .arg(i % 40);
        }
        text += counters(rx, tx, i * 37);
        // Links left out of the totals still carry counters, so a parse that fails to skip them
        // gives sums that are too high.
        if (counted) {
            sent += tx;
            received += rx;
        }
    }
    *up = sent;
    *down = received;
    return text;
}
