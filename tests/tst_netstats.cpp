// Network totals from `ip -s link` text and the speed texts the gauge draws.
// The totals are checked on real output of this machine's iproute2 (see
// fixtures/README.md for how each file was made and why its totals are what
// they are); garbage and overflow rows are built from the same real blocks
// with only the counters swapped.
#include "netstats.h"

#include "fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <limits>

namespace {

constexpr qint64 Top = std::numeric_limits<qint64>::max();
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * 1024;

// The interface blocks of one run, each from its "N: name:" line up to the
// next one, keeping every byte.
QStringList interfaceBlocks(const QString &text)
{
    static const QRegularExpression start(QStringLiteral("^\\d+: "),
                                          QRegularExpression::MultilineOption);
    QStringList blocks;
    QRegularExpressionMatchIterator it = start.globalMatch(text);
    QVector<int> starts;
    while (it.hasNext())
        starts << it.next().capturedStart();
    for (int i = 0; i < starts.size(); ++i) {
        const int end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        blocks << text.mid(starts[i], end - starts[i]);
    }
    return blocks;
}

QString linkType(const QString &block)
{
    static const QRegularExpression link(QStringLiteral("link/(\\S+)"));
    return link.match(block).captured(1);
}

// `block` with the byte counters (the first figure under the receive and the
// send header) replaced by `rx` and `tx`, the rest of the real text kept.
QString withCounters(QString block, const QString &rx, const QString &tx)
{
    static const QRegularExpression rxCounter(QStringLiteral("(mcast *\\n *)\\d+"));
    static const QRegularExpression txCounter(QStringLiteral("(collsns *\\n *)\\d+"));
    block.replace(rxCounter, QStringLiteral("\\1") + rx);
    block.replace(txCounter, QStringLiteral("\\1") + tx);
    return block;
}

} // namespace

class tst_netstats : public QObject
{
    Q_OBJECT

private slots:
    void totalsOfRealOutput_data();
    void totalsOfRealOutput();
    void otherLinkTypesAreDropped_data();
    void otherLinkTypesAreDropped();
    void garbageAndOverflow_data();
    void garbageAndOverflow();
    void speedText_data();
    void speedText();
    void sampleText_data();
    void sampleText();

private:
    void compareTotalsOfText();
};

void tst_netstats::totalsOfRealOutput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("up");
    QTest::addColumn<qint64>("down");

    // lo, ifb0, ifb1, eth0: all counted.
    QTest::newRow("this machine") << "machine.txt" << qint64(58210) << qint64(49929038);
    // Counting every block would give 67886 / 49158.
    QTest::newRow("one of each link type") << "linktypes.txt" << qint64(50566) << qint64(41598);
    // "RX: bytes  packets  errors  dropped overrun mcast" spelling.
    QTest::newRow("older headers") << "oldheaders.txt" << qint64(50566) << qint64(41598);
    // Every counter above 2^31, three above 2^32.
    QTest::newRow("counters above 2^32")
        << "bigcounters.txt" << qint64(10013822782) << qint64(7997520782);
}

void tst_netstats::totalsOfRealOutput()
{
    QFETCH(QString, file);
    QFETCH(qint64, up);
    QFETCH(qint64, down);

    const NetTotals totals = netTotalsFromIpLink(fixture("net/" + file));
    QCOMPARE(totals.up, up);
    QCOMPARE(totals.down, down);
}

void tst_netstats::otherLinkTypesAreDropped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("up");
    QTest::addColumn<qint64>("down");

    // Each uncounted block of the real run (none, sit, gre, ipip, ppp) put
    // before, between and after counted ones: dropping it must take nothing
    // of its neighbours with it, whatever their order.
    const QStringList blocks = interfaceBlocks(fixture(QStringLiteral("net/linktypes.txt")));
    QString lo, veth;
    QStringList others;
    for (const QString &block : blocks) {
        const QString type = linkType(block);
        if (type == QLatin1String("loopback"))
            lo = block;
        else if (block.contains(QLatin1String("veth0")))
            veth = block;
        else if (type != QLatin1String("ether"))
            others << block;
    }
    QVERIFY(!lo.isEmpty() && !veth.isEmpty());

    QStringList seen;
    for (const QString &other : others) {
        const QString type = linkType(other);
        seen << type;
        const QByteArray name = type.toUtf8();
        QTest::newRow((name + " first").constData())
            << other + lo << qint64(32080) << qint64(32080);
        QTest::newRow((name + " between").constData())
            << lo + other + veth << qint64(32080 + 18486) << qint64(32080 + 9518);
        QTest::newRow((name + " last").constData())
            << veth + lo + other << qint64(32080 + 18486) << qint64(32080 + 9518);
        QTest::newRow((name + " alone").constData()) << other << qint64(0) << qint64(0);
    }
    seen.sort();
    QCOMPARE(seen, QStringList({"gre", "ipip", "none", "ppp", "sit"}));

    QString allOthers;
    for (const QString &other : others)
        allOthers += other;
    QTest::newRow("all of them between")
        << lo + allOthers + veth << qint64(32080 + 18486) << qint64(32080 + 9518);
}

// Both tables hold a text and the totals expected from it.
void tst_netstats::compareTotalsOfText()
{
    QFETCH(QString, text);
    QFETCH(qint64, up);
    QFETCH(qint64, down);

    const NetTotals totals = netTotalsFromIpLink(text);
    QCOMPARE(totals.up, up);
    QCOMPARE(totals.down, down);
}

void tst_netstats::otherLinkTypesAreDropped()
{
    compareTotalsOfText();
}

void tst_netstats::garbageAndOverflow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("up");
    QTest::addColumn<qint64>("down");

    const QStringList blocks = interfaceBlocks(fixture(QStringLiteral("net/machine.txt")));
    QCOMPARE(blocks.size(), 4);
    const QString lo = blocks.at(0);  // 3267 both ways
    const QString eth = blocks.at(3); // 49925771 received, 54943 sent
    QVERIFY(lo.contains(QLatin1String("link/loopback")));
    QVERIFY(eth.contains(QLatin1String("eth0")));

    const QString big = QString::number(Top); // 9223372036854775807
    const QString tooBig = QStringLiteral("9223372036854775808");
    const QString huge = QStringLiteral("123456789012345678901234567890");

    QTest::newRow("empty") << QString() << qint64(0) << qint64(0);
    QTest::newRow("error message") << "Cannot open netlink socket: Operation not permitted\n"
                                   << qint64(0) << qint64(0);
    QTest::newRow("cut after the receive header")
        << lo.left(lo.indexOf(QLatin1String("mcast")) + 6) << qint64(0) << qint64(0);
    QTest::newRow("counter of 2^63 - 1")
        << withCounters(lo, QStringLiteral("5"), big) << Top << qint64(5);
    QTest::newRow("counter of 2^63 counts as 0")
        << withCounters(lo, tooBig, QStringLiteral("7")) + eth << qint64(7 + 54943)
        << qint64(49925771);
    QTest::newRow("counter of 30 digits counts as 0")
        << withCounters(lo, huge, huge) + eth << qint64(54943) << qint64(49925771);
    QTest::newRow("sum saturates")
        << withCounters(lo, QStringLiteral("5000000000000000000"), big)
               + withCounters(eth, QStringLiteral("5000000000000000000"), QStringLiteral("1"))
        << Top << Top;
    QTest::newRow("sum saturates and stays there")
        << withCounters(lo, big, big) + withCounters(eth, big, big) + lo << Top << Top;
}

void tst_netstats::garbageAndOverflow()
{
    compareTotalsOfText();
}

void tst_netstats::speedText_data()
{
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    struct Row
    {
        const char *name;
        qint64 bytes;
        const char *text;
    };
    const Row rows[] = {
        {"0 B", 0, "0B"},
        {"1 B", 1, "1B"},
        {"1023 B", 1023, "1023B"},
        {"1024 B", 1024, "1K"},
        {"1 KiB cut", 2047, "1K"},
        {"999 KiB", 999 * KiB, "999K"},
        {"just below 1000 KiB", 1000 * KiB - 1, "999K"},
        {"1000 KiB", 1000 * KiB, "0.97M"},
        {"1024 KiB", 1024 * KiB, "1M"},
        {"1536 KiB", 1536 * KiB, "1.5M"},
        {"2047 KiB", 2047 * KiB, "1.99M"},
        {"2 MiB less a byte", 2 * MiB - 1, "1.99M"},
        {"2 MiB", 2 * MiB, "2M"},
        {"12.34 MiB", qint64(12.34 * MiB), "12.33M"},
        {"10 GiB", 10240 * MiB, "10240M"},
    };
    const char *arrows[] = {"↑", "↓"};
    for (const char *arrow : arrows) {
        for (const Row &row : rows) {
            QTest::addRow("%s %s", arrow, row.name)
                << QString::fromUtf8(arrow) << row.bytes
                << QString::fromUtf8(arrow) + QString::fromUtf8(row.text);
        }
    }
}

void tst_netstats::speedText()
{
    QFETCH(QString, arrow);
    QFETCH(qint64, bytes);
    QFETCH(QString, text);

    QCOMPARE(::speedText(arrow, bytes), text);
}

void tst_netstats::sampleText_data()
{
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");

    const QString up = QStringLiteral("↑");
    const QString down = QStringLiteral("↓");
    QTest::newRow("first sample") << up << qint64(0) << qint64(49929038) << "↑0B";
    QTest::newRow("first sample, down") << down << qint64(0) << qint64(7997520782) << "↓0B";
    QTest::newRow("nothing found twice") << up << qint64(0) << qint64(0) << "↑0B";
    QTest::newRow("no change") << up << qint64(58210) << qint64(58210) << "↑0B";
    QTest::newRow("1023 B more") << up << qint64(58210) << qint64(58210 + 1023) << "↑1023B";
    QTest::newRow("1.5 MiB more, down")
        << down << qint64(49929038) << qint64(49929038 + 1536 * KiB) << "↓1.5M";
    QTest::newRow("beyond 2^32") << up << qint64(5005585200) << qint64(5005585200 + 2047 * KiB)
                                 << "↑1.99M";
    QTest::newRow("counters went down") << up << qint64(49929038) << qint64(58210) << "↑0B";
    QTest::newRow("counters went down, down") << down << qint64(7997520782) << qint64(1) << "↓0B";
    QTest::newRow("counters went to 0") << up << qint64(58210) << qint64(0) << "↑0B";
    QTest::newRow("from the top to 1") << up << Top << qint64(1) << "↑0B";
    QTest::newRow("from 1 to the top") << up << qint64(1) << Top << "↑8.79609e+12M";
}

void tst_netstats::sampleText()
{
    QFETCH(QString, arrow);
    QFETCH(qint64, last);
    QFETCH(qint64, total);
    QFETCH(QString, text);

    QCOMPARE(::sampleText(arrow, last, total), text);
}

QTEST_APPLESS_MAIN(tst_netstats)
#include "tst_netstats.moc"
