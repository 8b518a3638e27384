// `ip -s link` output: the totals over the counted interfaces, each
// interface's counters, and the texts
// the gauge shows for them against earlier totals.
#include "fuzz_text.h"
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

    const qint64 earlier[] = {0, 1, 1000, totals.up / 2, totals.up, totals.down};
    for (const qint64 last : earlier) {
        const QString up = sampleText(QStringLiteral("↑"), last, totals.up);
        const QString down = sampleText(QStringLiteral("↓"), last, totals.down);
        FUZZ_CHECK(shown.match(up).hasMatch() && up.startsWith(QStringLiteral("↑")));
        FUZZ_CHECK(shown.match(down).hasMatch() && down.startsWith(QStringLiteral("↓")));
    }
    return 0;
}
