#pragma once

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

// The text the gauge shows for `bytes` moved in one second: arrow, number and
// unit letter ("↑1023B", "↑999K", "↑1.5M"). Megabytes are cut, not rounded,
// to two decimals.
QString speedText(const QString &arrow, qint64 bytes);

// The text for a new sample `total` after the previous one `last`. A last of
// 0 means there was no previous sample, and a total below the last one means
// an interface went away or its counters were reset: both show as "0B".
QString sampleText(const QString &arrow, qint64 last, qint64 total);
