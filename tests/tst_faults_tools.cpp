// The gauge's tick against hostile `ip` and `free`: tools that hang (ignoring
// SIGTERM, with children of their own) tick after tick, and tools that print
// garbage. A tick must stay within its waits, leave no tool running behind it,
// keep its figures within their rules and recover as soon as the real tool
// answers again. Fake tools are scripts first on PATH; every fake exports a
// marker so that it and whatever it started can be found in /proc.
#include "faketools.h"
#include "memstats.h"
#include "monitot.h"
#include "netstats.h"
#include "repeated.h"
#include "testaccess.h"

#include "fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <memory>

using T = TestAccess;

namespace {

// The fakes hang for ten minutes; a sampler waits a second for its tool and
// then ends it. A tick that takes longer than this has not cut the hang, yet
// the bound is far above the wait, so a machine many times slower or fully
// busy still passes. How fast a tick is belongs to the benchmark.
constexpr qint64 hangCutMs = 30000;
// How long the processes a tick killed may take to leave /proc.
constexpr int reapedMs = 10000;

QByteArray runReal(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QByteArray();
    return process.readAllStandardOutput();
}

QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (char &byte : bytes)
        byte = char(1 + random.bounded(255)); // no NUL: the parsers see all of it
    return bytes;
}

// A tool's text shown by the gauge: its arrow, a figure that is not negative,
// and a unit.
bool wellFormed(const QString &text, const QString &arrow)
{
    static const QRegularExpression form(QStringLiteral("\\A(↑|↓)[0-9][0-9.e+]*[BKM]\\z"));
    return text.startsWith(arrow) && form.match(text).hasMatch();
}

} // namespace

class tst_faults_tools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hangingToolsAreEnded_data();
    void hangingToolsAreEnded();
    void garbageFromIp_data();
    void garbageFromIp();
    void garbageFromFree_data();
    void garbageFromFree();
    void floodingToolIsCut_data();
    void floodingToolIsCut();

private:
    FakeTools fakes;
    std::unique_ptr<monitot> gauge;
};

void tst_faults_tools::initTestCase()
{
    QVERIFY(!fixtureBytes(QStringLiteral("net/machine.txt")).isEmpty());
    QVERIFY(!fixtureBytes(QStringLiteral("mem/machine.txt")).isEmpty());
}

void tst_faults_tools::init()
{
    fakes.init();
    gauge = std::make_unique<monitot>(nullptr);
    T::sampleEverySecond(*gauge);
    T::timer(*gauge)->stop();
}

void tst_faults_tools::cleanup()
{
    gauge.reset();
    fakes.cleanup();
}

void tst_faults_tools::hangingToolsAreEnded_data()
{
    QTest::addColumn<bool>("ipHangs");
    QTest::addColumn<bool>("freeHangs");
    QTest::addColumn<int>("ticks");

    QTest::newRow("ip hangs") << true << false << 20;
    QTest::newRow("free hangs") << false << true << 20;
    QTest::newRow("both hang") << true << true << 6;
}

// A hanging tool costs each tick its finish wait and no more, is ended with
// what it started, and its half-written output is not taken for figures.
void tst_faults_tools::hangingToolsAreEnded()
{
    QFETCH(bool, ipHangs);
    QFETCH(bool, freeHangs);
    QFETCH(int, ticks);
    monitot &g = *gauge;

    T::tick(g);
    T::tick(g);
    const qint64 up = T::lastup(g);
    const qint64 down = T::lastdown(g);
    QVERIFY(up > 0 && down > 0);

    // Deaf to SIGTERM, two children of its own, and a counter block already
    // written when it stops answering.
    const QByteArray hang = "trap '' TERM HUP INT\n"
                            "sleep 600 &\nsleep 600 &\n"
                            "wait\nwait\nsleep 600\n";
    if (ipHangs)
        fakes.writeFake(QStringLiteral("ip"),
                        "printf '1: lo: <LOOPBACK>\\n    link/loopback 00:00\\n"
                        "    RX:  bytes packets errors dropped  missed   mcast \\n"
                        "    987654321 1 0 0 0 0 \\n"
                        "    TX:  bytes packets errors dropped carrier collsns \\n"
                        "    987654321 1 0 0 0 0 \\n'\n"
                            + hang);
    if (freeHangs)
        fakes.writeFake(QStringLiteral("free"), "printf 'Mem:  1000  1  1  1  1  1\\n'\n" + hang);

    const qint64 bound = hangCutMs;
    qint64 slowest = 0;
    int mostAlive = 0;
    for (int i = 0; i < ticks; ++i) {
        T::mempercent(g) = -1;
        QElapsedTimer clock;
        clock.start();
        T::tick(g);
        const qint64 took = clock.elapsed();
        slowest = qMax(slowest, took);
        QVERIFY2(took < bound, qPrintable(QStringLiteral("tick %1 took %2 ms").arg(i).arg(took)));

        // Killed processes take a moment to go: as long as a busy machine
        // needs, which a hang would still far outlast.
        int running = fakes.running();
        QTRY_VERIFY2_WITH_TIMEOUT(
            (running = fakes.running()) <= 1,
            qPrintable(QStringLiteral("%1 fakes alive after tick %2").arg(running).arg(i)),
            reapedMs);
        mostAlive = qMax(mostAlive, running);

        if (ipHangs) {
            QCOMPARE(T::upspeed(g), QString());
            QCOMPARE(T::downspeed(g), QString());
            QCOMPARE(T::lastup(g), up);
            QCOMPARE(T::lastdown(g), down);
        } else {
            QVERIFY(wellFormed(T::upspeed(g), QStringLiteral("↑")));
            QVERIFY(T::lastup(g) >= up);
        }
        if (freeHangs)
            QCOMPARE(T::mempercent(g), -1);
        else
            QVERIFY(T::mempercent(g) >= 0 && T::mempercent(g) <= 100);
    }
    qInfo("%d ticks, slowest %lld ms (bound %lld ms), at most %d fake(s) alive after a tick", ticks,
          slowest, bound, mostAlive);

    // The real tools again: the very next tick has the right figures, and the
    // traffic since the last good sample shows as one difference.
    fakes.restorePath();
    const InterfaceCounters lastGood = T::speeds(g).lastcounters;
    const qint64 lastGoodMs = T::speeds(g).lastms;
    T::tick(g);
    // Per second of the time since the last good sample, the failed ticks'
    // seconds included; counted interface by interface, as a link that comes
    // or goes meanwhile moves no bytes.
    const qint64 since = T::speeds(g).lastms - lastGoodMs;
    const NetTotals moved = movedBetween(lastGood, T::speeds(g).lastcounters);
    const NetTotals now =
        netTotalsFromIpLink(QString::fromUtf8(runReal(QStringLiteral("ip"), {"-s", "link"})));
    const int realPercent = memPercentFromFree(
        QString::fromUtf8(runReal(QStringLiteral("free"), {QStringLiteral("-m")})));
    QCOMPARE(T::upspeed(g), speedText(QStringLiteral("↑"), bytesPerSecond(moved.up, since)));
    QCOMPARE(T::downspeed(g), speedText(QStringLiteral("↓"), bytesPerSecond(moved.down, since)));
    QVERIFY(T::lastup(g) >= up && T::lastup(g) <= now.up);
    QVERIFY(T::lastdown(g) >= down && T::lastdown(g) <= now.down);
    QVERIFY(now.up - T::lastup(g) < 16 * 1024 * 1024);
    QVERIFY(qAbs(T::mempercent(g) - realPercent) <= 2);
}

void tst_faults_tools::garbageFromIp_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<qint64>("up"); // -1: the sample stops, the totals stay
    QTest::addColumn<qint64>("down");

    // machine.txt: lo 3267 / 3267, ifb0 and ifb1 0 / 0, eth0 54943 sent and
    // 49925771 received.
    const QByteArray machine = fixtureBytes(QStringLiteral("net/machine.txt"));
    const int afterLo = machine.indexOf("2: ifb0");
    QByteArray crlf = machine;
    crlf.replace("\n", "\r\n");
    QByteArray noFinalNewline = machine;
    noFinalNewline.chop(1);
    QByteArray nulAfterLo = machine;
    nulAfterLo.insert(afterLo, '\0');
    const qint64 top = std::numeric_limits<qint64>::max();

    QTest::newRow("CR LF line ends") << crlf << qint64(58210) << qint64(49929038);
    QTest::newRow("no final newline") << noFinalNewline << qint64(58210) << qint64(49929038);
    QTest::newRow("NUL after lo") << nulAfterLo << qint64(3267) << qint64(3267);
    QTest::newRow("NUL first") << QByteArray(1, '\0') + machine << qint64(-1) << qint64(-1);
    QTest::newRow("only NULs") << QByteArray(4096, '\0') << qint64(-1) << qint64(-1);
    QTest::newRow("random bytes") << noise(64 * 1024, 1216) << qint64(0) << qint64(0);
    QTest::newRow("counters beyond 64 bits")
        << QByteArray(machine)
               .replace(" 54943 ", " 123456789012345678901234567890 ")
               .replace(" 49925771 ", " 99999999999999999999 ")
        << qint64(3267) << qint64(3267);
    QTest::newRow("counters at the 64-bit limit")
        << QByteArray(machine)
               .replace(" 54943 ", " 9223372036854775807 ")
               .replace(" 49925771 ", " 9223372036854775806 ")
        << top << top;
    QTest::newRow("negative counters")
        << QByteArray(machine).replace(" 54943 ", " -54943 ").replace(" 49925771 ", " -1 ")
        << qint64(3267) << qint64(3267);
    QTest::newRow("headers without counters")
        << QByteArray("    RX: bytes mcast\n    TX: collsns\n") << qint64(0) << qint64(0);
    QTest::newRow("counter lines missing") << QByteArray(
        "1: lo: <LOOPBACK>\n    link/loopback 00:00\n    RX: mcast\n    TX: collsns\n")
                                           << qint64(0) << qint64(0);
    QTest::newRow("1 MB line of digits before the output")
        << QByteArray(1024 * 1024, '7') + '\n' + machine << qint64(58210) << qint64(49929038);
    QTest::newRow("1 MB line of letters before the output")
        << QByteArray(1024 * 1024, 'x') + '\n' + machine << qint64(58210) << qint64(49929038);
    QTest::newRow("1 MB of headers without figures")
        << repeated("mcast collsns ", 1024 * 1024) << qint64(0) << qint64(0);
    QTest::newRow("1 MB of counted links")
        << repeated("link/ether ", 1024 * 1024) << qint64(0) << qint64(0);
    // Each "link/" of another type makes the filter look for a "collsns" and
    // six figures after it; none follow.
    QTest::newRow("1 MB of other links")
        << repeated("link/none ", 1024 * 1024) << qint64(0) << qint64(0);
    // The filter looks for six figures after the send header at every run of
    // digits, never at every digit of a run: this once took minutes.
    QTest::newRow("other link's header, then 1 MB of digits")
        << machine + "3: tun0: <POINTOPOINT>\n    link/none\n    TX: collsns\n    "
               + QByteArray(1024 * 1024, '7') + '\n'
        << qint64(58210) << qint64(49929038);
}

void tst_faults_tools::garbageFromIp()
{
    QFETCH(QByteArray, output);
    QFETCH(qint64, up);
    QFETCH(qint64, down);
    monitot &g = *gauge;

    fakes.writeOutput(QStringLiteral("ip"), output);
    T::lastup(g) = 1000;
    T::lastdown(g) = 1000;
    T::tick(g);

    if (up < 0) {
        QCOMPARE(T::upspeed(g), QString());
        QCOMPARE(T::downspeed(g), QString());
        QCOMPARE(T::lastup(g), qint64(1000));
        QCOMPARE(T::lastdown(g), qint64(1000));
    } else {
        QCOMPARE(T::lastup(g), up);
        QCOMPARE(T::lastdown(g), down);
        QVERIFY2(wellFormed(T::upspeed(g), QStringLiteral("↑")), qPrintable(T::upspeed(g)));
        QVERIFY2(wellFormed(T::downspeed(g), QStringLiteral("↓")), qPrintable(T::downspeed(g)));
    }
    QVERIFY(T::mempercent(g) >= 0 && T::mempercent(g) <= 100);
}

void tst_faults_tools::garbageFromFree_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("percent"); // -1: the sample stops, the figure stays

    // machine.txt: total 24105, available 23742: 2 %.
    const QByteArray machine = fixtureBytes(QStringLiteral("mem/machine.txt"));
    QByteArray crlf = machine;
    crlf.replace("\n", "\r\n");
    QByteArray noFinalNewline = machine;
    noFinalNewline.chop(1);
    QByteArray nulInMemLine = machine;
    nulInMemLine.insert(machine.indexOf("23541"), '\0');
    const QByteArray header = machine.left(machine.indexOf('\n') + 1);
    auto memLine = [&](const QByteArray &fields) { return header + "Mem:   " + fields + "\n"; };

    QTest::newRow("CR LF line ends") << crlf << 2;
    QTest::newRow("no final newline") << noFinalNewline << 2;
    QTest::newRow("NUL first") << QByteArray(1, '\0') + machine << -1;
    QTest::newRow("NUL inside the memory line") << nulInMemLine << 0;
    QTest::newRow("random bytes") << noise(64 * 1024, 1217) << 0;
    QTest::newRow("total of 0") << memLine("0 0 0 0 0 0") << 0;
    QTest::newRow("total of 0, available given") << memLine("0 1 2 3 4 500") << 0;
    // The figures start at the first digit: a minus sign before the total is
    // not part of them.
    QTest::newRow("negative total") << memLine("-24105 362 23541 12 446 23742") << 2;
    QTest::newRow("negative available") << memLine("24105 362 23541 12 446 -5") << 100;
    QTest::newRow("available above total") << memLine("1000 0 0 0 0 5000") << 0;
    QTest::newRow("total beyond 64 bits")
        << memLine("123456789012345678901234567890 1 2 3 4 5") << 0;
    // Too long for 64 bits, but still a figure above the total: none in use.
    QTest::newRow("available beyond 64 bits")
        << memLine("24105 362 23541 12 446 123456789012345678901234567890") << 0;
    QTest::newRow("both at the 64-bit limit")
        << memLine("9223372036854775807 1 1 1 1 9223372036854775806") << 0;
    QTest::newRow("available not a number") << memLine("1000 1 1 1 1 lots") << 100;
    QTest::newRow("missing fields") << memLine("24105 362 23541") << 0;
    QTest::newRow("label only") << header + "Mem:\nSwap:\n" << 0;
    QTest::newRow("1 MB line of figures") << header + repeated("1 ", 1024 * 1024) + "\n" << 0;
    QTest::newRow("1 MB line of digits") << QByteArray(1024 * 1024, '9') + '\n' + machine << 0;
    QTest::newRow("1 MB line of letters before the output")
        << QByteArray(1024 * 1024, 'x') + '\n' + machine << 2;
}

void tst_faults_tools::garbageFromFree()
{
    QFETCH(QByteArray, output);
    QFETCH(int, percent);
    monitot &g = *gauge;

    fakes.writeOutput(QStringLiteral("free"), output);
    T::mempercent(g) = 77;
    T::tick(g);

    QCOMPARE(T::mempercent(g), percent < 0 ? 77 : percent);
}

// Starts the peak resident memory of this process afresh from what it holds now.
static void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Peak resident memory of this process since the last reset, in KiB.
static qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression hwm(QStringLiteral("^VmHWM:\\s+(\\d+) kB$"),
                                        QRegularExpression::MultilineOption);
    return hwm.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

void tst_faults_tools::floodingToolIsCut_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("standard output")
        << QByteArray("exec yes '    RX: mcast collsns 1 1 1 1 1 1 '\n");
    QTest::newRow("error output") << QByteArray("exec yes 'ip: something is wrong' >&2\n");
}

// A tool that never stops writing: the tick gives up after its wait as for a
// silent hang, without first taking in all it can write meanwhile.
void tst_faults_tools::floodingToolIsCut()
{
    QFETCH(QByteArray, script);
    monitot &g = *gauge;
    T::tick(g);
    const qint64 up = T::lastup(g);
    fakes.writeFake(QStringLiteral("ip"), script);

    resetPeak();
    const qint64 peakBefore = peakKiB();
    QElapsedTimer clock;
    clock.start();
    T::tick(g);
    const qint64 took = clock.elapsed();
    const qint64 grown = peakKiB() - peakBefore;
    qInfo("the flooded tick took %lld ms, peak memory grew by %lld MiB", took, grown / 1024);

    QCOMPARE(T::upspeed(g), QString());
    QCOMPARE(T::lastup(g), up);
    QTRY_COMPARE_WITH_TIMEOUT(fakes.running(), 0, reapedMs);
    QVERIFY2(took < hangCutMs, qPrintable(QStringLiteral("the tick took %1 ms").arg(took)));
    QVERIFY2(grown < 512 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
}

QTEST_MAIN(tst_faults_tools)
#include "tst_faults_tools.moc"
