#pragma once

#include <QString>

// Text of `ip -s link` for `count` interfaces: the loopback first, then
// mostly Ethernet devices with a tunnel (link/none) every fifth and a ppp link
// every seventh, which the network parse must drop. `up` and `down` receive
// the totals the parse should find.
QString generatedIpLink(int count, qint64 *up, qint64 *down);
