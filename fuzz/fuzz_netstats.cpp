// `ip -s link` output: the totals over the counted interfaces, each
// interface's counters, and the texts the gauge shows for them against an
// earlier sample.
#include "fuzz_text.h"
#include "gaugeface.h"
#include "netstats.h"

#include <QRegularExpression>

#include <cstring>

namespace {

// "↑3051M": the arrow, a number of at most four digits without trailing
// zeros, a unit letter.
bool shown(const QString &text, const QString &arrow)
{
    static const QRegularExpression form(
        QStringLiteral("\\A(↑|↓)((?:0|[1-9][0-9]*)(?:\\.[0-9]*[1-9])?)([BKMGTP])\\z"));
    const QRegularExpressionMatch match = form.match(text);
    return match.hasMatch() && match.captured(1) == arrow
           && match.captured(2).remove(QLatin1Char('.')).size() <= 4;
}

// The figure `text` shows for `rate` bytes a second: never more than the
// rate (cut, not rounded), and from MiB on within 2 % of it.
bool faithful(const QString &text, qint64 rate)
{
    const QString number = text.mid(1, text.size() - 2);
    const int unit = QStringLiteral("BKMGTP").indexOf(text.back());
    long double bytes = number.toDouble();
    for (int i = 0; i < unit; ++i)
        bytes *= 1024;
    // The number's decimals are exact in a long double's 64 bits only to
    // a part in 10^18; allow that much above.
    if (bytes > rate * (1 + 1e-15L))
        return false;
    return unit < 2 || bytes >= rate / 1.02L;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Any rate up to the counters' top: the first eight bytes, as one.
    qint64 rate = 0;
    std::memcpy(&rate, data, qMin(size, sizeof rate));
    rate = rate < 0 ? -(rate + 1) : rate;
    for (const QString arrow : {QStringLiteral("↑"), QStringLiteral("↓")}) {
        const QString text = speedText(arrow, rate);
        FUZZ_CHECK(shown(text, arrow) && faithful(text, rate));
    }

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
            FUZZ_CHECK(shown(up, QStringLiteral("↑")));
            FUZZ_CHECK(shown(down, QStringLiteral("↓")));
        }
    }
    return 0;
}
