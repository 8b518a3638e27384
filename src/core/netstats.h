#pragma once

#include <QMap>
#include <QString>
#include <QtGlobal>

// Byte totals over the counted interfaces of one `ip -s link` run.
struct NetTotals
{
    qint64 up = 0;   // bytes sent
    qint64 down = 0; // bytes received
};

// Sums the send and receive byte counters of the loopback interface and of
// every interface of link type ether; blocks of any other link type are
// dropped. A counter that is not a number counts as 0; sums saturate at the
// largest qint64 instead of overflowing.
NetTotals netTotalsFromIpLink(const QString &text);

// The byte counters of each interface of one `ip -s link` run, keyed by the
// name `ip` gives it ("eth0", "veth1@if2"), counted as netTotalsFromIpLink()
// counts them; an interface of another link type counts 0. Anything before
// the first interface's line is kept under "".
using InterfaceCounters = QMap<QString, NetTotals>;
InterfaceCounters interfaceCountersFromIpLink(const QString &text);

// The sum of all interfaces' counters, saturating as netTotalsFromIpLink().
NetTotals sumCounters(const InterfaceCounters &counters);

// The bytes moved from one sample to the next, interface by interface: an
// interface first seen in `now` adds nothing (its counters hold what it
// moved before, elsewhere or long ago), one gone from `now` is dropped, and
// one whose counter went backwards (reset, wrapped, or another interface
// under the same name) adds nothing in that direction; the others' traffic
// still counts.
NetTotals movedBetween(const InterfaceCounters &before, const InterfaceCounters &now);

// The bytes per second of `bytes` moved over `elapsedMs`. A regular tick,
// within a tenth of a second of 1000 ms, counts as one second exactly;
// anything else (a stalled, stopped or slow gauge, a missed sample) is
// divided by the time that really passed.
qint64 bytesPerSecond(qint64 bytes, qint64 elapsedMs);

// The text the gauge shows for `bytes` moved in one second: arrow, number and
// unit letter ("↑1023B", "↑999K", "↑1.5M"). Megabytes are cut, not rounded,
// to two decimals; a figure keeps at most four digits, so from 100 MiB on
// fewer decimals are shown ("↑123.4M", "↑3051M") and from 10000 MiB on the
// next unit, cut the same way ("↑9.76G", "↑10G", then T and P).
QString speedText(const QString &arrow, qint64 bytes);
