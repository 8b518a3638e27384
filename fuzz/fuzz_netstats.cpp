// `ip -s link` output: the totals over the counted interfaces, each
// interface's counters, and the texts the gauge shows for them against an
// earlier sample.
#include "fuzz_text.h"
#include "gaugeface.h"
#include "netstats.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QRegularExpression shown(QStringLiteral("\\A(↑|↓)[0-9][0-9.e+]*[BKM]\\z"));
    const QString text = toolText(data, size);
    const NetTotals totals = netTotalsFromIpLink(text);
    FUZZ_CHECK(totals.up >= 0 && totals.down >= 0);

    // Interface by interface: nothing negative, and against the same sample
    // nothing moved.
    const InterfaceCounters counters = interfaceCountersFromIpLink(text);
    const NetTotals sum = sumCounters(counters);
    FUZZ_CHECK(sum.up >= 0 && sum.down >= 0);
    const NetTotals none = movedBetween(counters, counters);
    FUZZ_CHECK(none.up == 0 && none.down == 0);

    // After no sample, after one of half the bytes, and before it (the
    // counters went backwards), over intervals short and long.
    InterfaceCounters halved = counters;
    for (NetTotals &one : halved) {
        one.up /= 2;
        one.down /= 2;
    }
    const InterfaceCounters pairs[][2] = {
        {InterfaceCounters(), counters}, {halved, counters}, {counters, halved}};
    for (const auto &pair : pairs) {
        for (const qint64 ms : {0, 1, 1000, 10000}) {
            SpeedSampler sampler;
            QString up;
            QString down;
            sampler.sample(pair[0], 0, &up, &down);
            sampler.sample(pair[1], ms, &up, &down);
            FUZZ_CHECK(shown.match(up).hasMatch() && up.startsWith(QStringLiteral("↑")));
            FUZZ_CHECK(shown.match(down).hasMatch() && down.startsWith(QStringLiteral("↓")));
        }
    }
    return 0;
}
