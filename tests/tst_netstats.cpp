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
    void countersPerInterface_data();
    void countersPerInterface();
    void movedPerInterface_data();
    void movedPerInterface();
    void bytesPerSecond_data();
    void bytesPerSecond();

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

    // Samples from other systems (see fixtures/README.md).
    // The sixteen "vf N" blocks' received bytes (7735232 in all) are the
    // card's functions', not the interface's: counting them gave 8405580.
    QTest::newRow("virtual functions")
        << "net-sriov-pf-16vf-ip6x.txt" << qint64(225778) << qint64(670348);
    // iproute2 4.x, a space after each figure; ppp0 and tun0 not counted.
    QTest::newRow("iproute2 4.x") << "net-insights-ip4x-ppp-tun-virbr.trailing-spaces-restored.txt"
                                  << qint64(217310132) << qint64(1112955101);
    // Figures of hundreds of GB in wider columns.
    QTest::newRow("wide columns") << "net-unraid-bond-ip6x-wide.txt" << qint64(356100617109)
                                  << qint64(770979210777);
    // link-netns, altname lines, macvlan, tun and tap, all at zero.
    QTest::newRow("altnames and link-netns")
        << "net-ns-devices-ip6.1.txt" << qint64(0) << qint64(0);
    // An LTE modem's raw-IP uplink (link/[519]) is not an Ethernet-type
    // link: its 205600 bytes sent are not counted, like a tunnel's.
    QTest::newRow("raw-IP uplink") << "net-rawip-wwan0-ip6.1.txt" << qint64(1042084 + 3678 + 3678)
                                   << qint64(4194 + 1028056 + 1042084);
    // busybox's ip prints no statistics: nothing.
    QTest::newRow("busybox") << "net-busybox1.35-ip-s-link.stdout.txt" << qint64(0) << qint64(0);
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
        {"100 MiB less a byte", 100 * MiB - 1, "99.99M"},
        // Four digits at most: one decimal from 100 MiB, none from 1000 MiB,
        // cut; a figure that has four anyway stays as it was.
        {"100 MiB", 100 * MiB, "100M"},
        {"123.46 MiB", qint64(123.46 * MiB), "123.4M"},
        {"123.06 MiB", qint64(123.06 * MiB), "123M"},
        {"123.4 MiB", 126362 * KiB, "123.4M"},
        {"999.99 MiB", 1000 * MiB - 1, "999.9M"},
        {"1000 MiB", 1000 * MiB, "1000M"},
        {"1 GiB", 1024 * MiB, "1024M"},
        {"1.2 GB", 1200000000, "1144M"},
        {"10 Gbit/s", 1250000000, "1192M"},
        {"3.2 GB", 3200000000, "3051M"},
        {"10000 MiB less a byte", 10000 * MiB - 1, "9999M"},
        // Then GiB from the whole MiB, as MiB come from the whole KiB.
        {"10000 MiB", 10000 * MiB, "9.76G"},
        {"10 GiB", 10240 * MiB, "10G"},
        {"10.5 GiB", 10752 * MiB, "10.5G"},
        {"123.46 GiB", qint64(123.46 * 1024) * MiB, "123.4G"},
        {"10000 GiB less a byte", 10000 * 1024 * MiB - 1, "9999G"},
        {"10000 GiB", 10000 * 1024 * MiB, "9.76T"},
        {"1 PiB", 1024 * 1024 * 1024 * MiB, "1024T"},
        {"10000 TiB", 10000LL * 1024 * 1024 * MiB, "9.76P"},
        {"the top less a byte", Top - 1, "8191P"},
        {"the top", Top, "8191P"},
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

namespace {

// "eth0=UP/DOWN,lo=UP/DOWN": counters by interface.
InterfaceCounters counters(const QString &text)
{
    InterfaceCounters out;
    for (const QString &one : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = one.section(QLatin1Char('='), 0, 0);
        const QString figures = one.section(QLatin1Char('='), 1);
        out.insert(name, {figures.section(QLatin1Char('/'), 0, 0).toLongLong(),
                          figures.section(QLatin1Char('/'), 1).toLongLong()});
    }
    return out;
}

QString described(const InterfaceCounters &counters)
{
    QStringList out;
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        out << QStringLiteral("%1=%2/%3").arg(it.key()).arg(it->up).arg(it->down);
    return out.join(QLatin1Char(','));
}

} // namespace

// Each interface's counters, by the name ip gives it; together they are the
// totals of the whole run.
void tst_netstats::countersPerInterface_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    QTest::newRow("this machine") << "machine.txt"
                                  << "eth0=54943/49925771,ifb0=0/0,ifb1=0/0,lo=3267/3267";
    QTest::newRow("counters above 2^32")
        << "bigcounters.txt"
        << "lo=5005585200/5005585200,veth0@if2=5008237582/2991935582";
    QTest::newRow("one of each link type") << "linktypes.txt" << QString();
    QTest::newRow("older headers") << "oldheaders.txt" << QString();
    QTest::newRow("virtual functions") << "net-sriov-pf-16vf-ip6x.txt"
                                       << "ens2f0=225778/670348";
    QTest::newRow("iproute2 4.x")
        << "net-insights-ip4x-ppp-tun-virbr.trailing-spaces-restored.txt"
        << "enp0s25=216483610/1112747593,lo=100608/100608,ppp0=0/0,tun0=0/0,virbr0=120681/48067,"
           "virbr0-nic=0/0,vnet0=605233/58833,wlp3s0=0/0";
    QTest::newRow("altnames and link-netns")
        << "net-ns-devices-ip6.1.txt"
        << "br0=0/0,hEc@if3=0/0,lo=0/0,mv0@veth0=0/0,tap0=0/0,tun0=0/0,veth0@if2=0/0,"
           "vethb0@vethb1=0/0,vethb1@vethb0=0/0";
    QTest::newRow("wide columns") << "net-unraid-bond-ip6x-wide.txt"
                                  << "bond1=355853126292/770731719960,lo=247490817/247490817";
}

void tst_netstats::countersPerInterface()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);

    const QString text = fixture(QStringLiteral("net/") + file);
    const InterfaceCounters found = interfaceCountersFromIpLink(text);
    if (!expected.isEmpty())
        QCOMPARE(described(found), expected);
    QCOMPARE(found.size(), interfaceBlocks(text).size());
    const NetTotals sum = sumCounters(found);
    const NetTotals whole = netTotalsFromIpLink(text);
    QCOMPARE(sum.up, whole.up);
    QCOMPARE(sum.down, whole.down);
}

// The bytes moved between two samples, interface by interface.
void tst_netstats::movedPerInterface_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("now");
    QTest::addColumn<qint64>("up");
    QTest::addColumn<qint64>("down");

    QTest::newRow("steady") << "eth0=100/1000,lo=5/5"
                            << "eth0=612/1001000,lo=9/9" << qint64(516) << qint64(1000004);
    QTest::newRow("first sample") << QString() << "eth0=100/1000" << qint64(0) << qint64(0);
    // A link with gigabytes of counters moved into this namespace.
    QTest::newRow("a moved link's gigabytes")
        << "eth0=100/1000"
        << "eth0=1124/1049576,veth9=2901870000/2901870000" << qint64(1024) << qint64(MiB);
    // A link with 36 MB deleted while 512 KiB/s flows on another.
    QTest::newRow("one vanishes") << "eth0=0/36000000,veth1=0/1000"
                                  << "veth1=0/525288" << qint64(0) << qint64(512 * KiB);
    QTest::newRow("one resets, the other counts")
        << "eth0=90000/90000,lo=5/5"
        << "eth0=10/10,lo=1029/1029" << qint64(1024) << qint64(1024);
    QTest::newRow("one wraps") << QStringLiteral("eth0=%1/5,lo=5/5").arg(Top - 10)
                               << "eth0=20/2053,lo=5/5" << qint64(0) << qint64(2048);
    QTest::newRow("each direction on its own") << "eth0=5000/5000"
                                               << "eth0=1/6024" << qint64(0) << qint64(1024);
    QTest::newRow("all vanish") << "eth0=1/1" << QString() << qint64(0) << qint64(0);
    QTest::newRow("sum saturates")
        << "a=0/0,b=0/0" << QStringLiteral("a=%1/%1,b=%1/%1").arg(Top) << Top << Top;
}

void tst_netstats::movedPerInterface()
{
    QFETCH(QString, before);
    QFETCH(QString, now);
    QFETCH(qint64, up);
    QFETCH(qint64, down);

    const NetTotals moved = movedBetween(counters(before), counters(now));
    QCOMPARE(moved.up, up);
    QCOMPARE(moved.down, down);
}

// A regular tick (1000 ms, give or take 100) shows the bytes moved as they
// are; any other interval, the bytes per second of the time that passed.
void tst_netstats::bytesPerSecond_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<qint64>("perSecond");

    QTest::newRow("a second") << qint64(1500000) << qint64(1000) << qint64(1500000);
    QTest::newRow("900 ms") << qint64(1500000) << qint64(900) << qint64(1500000);
    QTest::newRow("1100 ms") << qint64(1500000) << qint64(1100) << qint64(1500000);
    QTest::newRow("899 ms") << qint64(899) << qint64(899) << qint64(1000);
    QTest::newRow("1101 ms") << qint64(1101) << qint64(1101) << qint64(1000);
    QTest::newRow("3 s stopped") << 3 * MiB << qint64(3000) << MiB;
    QTest::newRow("10 s stopped") << 10 * MiB + 512 << qint64(10000) << MiB + 51;
    QTest::newRow("a missed sample") << 2 * MiB << qint64(2000) << MiB;
    QTest::newRow("a refresh's 1.7 s") << qint64(1782579) << qint64(1700) << qint64(1048575);
    QTest::newRow("then 0.3 s") << qint64(314573) << qint64(300) << qint64(1048576);
    QTest::newRow("no time at all") << qint64(7) << qint64(0) << qint64(7000);
    QTest::newRow("the top over 10 s") << Top << qint64(10000) << qint64(922337203685477580);
    QTest::newRow("the top over 1 ms") << Top << qint64(1) << Top;
}

void tst_netstats::bytesPerSecond()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, ms);
    QFETCH(qint64, perSecond);
    QCOMPARE(::bytesPerSecond(bytes, ms), perSecond);
}

QTEST_APPLESS_MAIN(tst_netstats)
#include "tst_netstats.moc"
