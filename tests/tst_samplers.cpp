// The gauge's tick with the real `ip` and `free`: the texts before and after
// the first sample, collapsed ticks, real loopback traffic, and what a tick
// does when a tool is missing, prints nothing or garbage, or hangs. Faults are
// small scripts put first on PATH; the tick itself is called directly, with
// the gauge's own timer stopped so no tick comes in between.
#include "faketools.h"
#include "memstats.h"
#include "monitot.h"
#include "netstats.h"
#include "procfs.h"
#include "testaccess.h"
#include "toolrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// The hanging fakes sleep ten minutes and are waited for a second at most.
// A tick or run past this bound has not cut the hang; a machine many times
// slower or fully busy stays far inside it.
constexpr qint64 hangCutMs = 30000;
// How long killed processes may take to leave /proc on a busy machine.
constexpr int reapedMs = 10000;

using T = TestAccess;

// Sends `bytes` from one loopback socket to another and waits until all of
// them have arrived.
bool pushLoopback(qint64 bytes)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return false;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!client.waitForConnected(30000) || !server.waitForNewConnection(30000))
        return false;
    QTcpSocket *peer = server.nextPendingConnection();
    qint64 received = 0;
    QObject::connect(peer, &QTcpSocket::readyRead, [&] { received += peer->readAll().size(); });
    client.write(QByteArray(static_cast<int>(bytes), 'x'));
    return QTest::qWaitFor([&] { return received >= bytes; }, 20000);
}

// Memory in use from /proc/meminfo, rounded half up, or -1.
int meminfoPercent()
{
    qint64 total = 0, available = 0;
    if (!readMeminfo(&total, &available))
        return -1;
    return static_cast<int>((1000 - available * 1000 / total + 5) / 10);
}

} // namespace

class tst_samplers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstTick();
    void collapsedTicks();
    void realTraffic();
    void ipFailing_data();
    void ipFailing();
    void hangingIp_data();
    void hangingIp();
    void freeFailing_data();
    void freeFailing();
    void overrunEndsBeforeReturn_data();
    void overrunEndsBeforeReturn();

private:
    // Makes the fakes' directory the whole PATH, holding the real `free`
    // and, if given, an `ip` script.
    void usePathWith(const QByteArray &ipScript);
    // The child a fake recorded in child.pid, if it started one, has gone
    // with the fake.
    void verifyChildGone();

    QTemporaryDir config;
    // The scripts run with only their own directory on PATH: they name what
    // else they need by its full path.
    FakeTools fakes;
    std::unique_ptr<monitot> gauge;
};

void tst_samplers::initTestCase()
{
    QVERIFY(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty(), "no ip on PATH");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("free")).isEmpty(), "no free on PATH");
}

void tst_samplers::init()
{
    fakes.init(FakeTools::FakesOnly);
    gauge = std::make_unique<monitot>();
    T::sampleEverySecond(*gauge);
    T::timer(*gauge)->stop();
    T::showall(*gauge) = true;
}

void tst_samplers::cleanup()
{
    gauge.reset();
    fakes.cleanup();
}

void tst_samplers::usePathWith(const QByteArray &ipScript)
{
    if (!ipScript.isNull())
        fakes.writeFake(QStringLiteral("ip"), ipScript);
    fakes.linkReal(QStringLiteral("free"));
}

void tst_samplers::firstTick()
{
    monitot &g = *gauge;
    QCOMPARE(T::upspeed(g), QStringLiteral("↑0K"));
    QCOMPARE(T::downspeed(g), QStringLiteral("↓0K"));
    QCOMPARE(T::mempercent(g), 0);
    QCOMPARE(T::lastup(g), qint64(0));
    QCOMPARE(T::lastdown(g), qint64(0));

    // Some traffic on lo, so the totals cannot be 0 even on an idle machine.
    QVERIFY(pushLoopback(64 * 1024));
    T::tick(g);
    QCOMPARE(T::upspeed(g), QStringLiteral("↑0B"));
    QCOMPARE(T::downspeed(g), QStringLiteral("↓0B"));
    QVERIFY(T::lastup(g) >= 64 * 1024);
    QVERIFY(T::lastdown(g) >= 64 * 1024);
    const int expected = meminfoPercent();
    QVERIFY(expected >= 0);
    QVERIFY2(qAbs(T::mempercent(g) - expected) <= 2,
             qPrintable(QStringLiteral("%1 % against %2 %").arg(T::mempercent(g)).arg(expected)));
}

void tst_samplers::collapsedTicks()
{
    monitot &g = *gauge;
    QVERIFY(pushLoopback(64 * 1024));
    T::tick(g);
    QVERIFY(T::lastup(g) > 0);

    // Collapsed: no network sample, the texts stay, the totals are dropped;
    // memory is still sampled.
    T::showall(g) = false;
    T::upspeed(g) = QStringLiteral("↑7K");
    T::downspeed(g) = QStringLiteral("↓9K");
    for (int i = 0; i < 2; ++i) {
        T::mempercent(g) = -1;
        T::tick(g);
        QCOMPARE(T::lastup(g), qint64(0));
        QCOMPARE(T::lastdown(g), qint64(0));
        QCOMPARE(T::upspeed(g), QStringLiteral("↑7K"));
        QCOMPARE(T::downspeed(g), QStringLiteral("↓9K"));
        QVERIFY(T::mempercent(g) >= 0 && T::mempercent(g) <= 100);
    }

    // Expanded again: the first sample starts afresh even after traffic.
    T::showall(g) = true;
    QVERIFY(pushLoopback(2 * MiB));
    T::tick(g);
    QCOMPARE(T::upspeed(g), QStringLiteral("↑0B"));
    QCOMPARE(T::downspeed(g), QStringLiteral("↓0B"));
    QVERIFY(T::lastup(g) >= 2 * MiB);
    QVERIFY(T::lastdown(g) >= 2 * MiB);
}

void tst_samplers::realTraffic()
{
    monitot &g = *gauge;
    const qint64 sent = 3 * MiB;
    T::tick(g);
    const qint64 up = T::lastup(g);
    const qint64 down = T::lastdown(g);

    QVERIFY(pushLoopback(sent));
    T::tick(g);

    // Loopback counts every byte once sent and once received.
    QVERIFY2(T::lastup(g) - up >= sent,
             qPrintable(QStringLiteral("up %1 -> %2").arg(up).arg(T::lastup(g))));
    QVERIFY2(T::lastdown(g) - down >= sent,
             qPrintable(QStringLiteral("down %1 -> %2").arg(down).arg(T::lastdown(g))));

    // At least 3 MiB shows in the M form with a number of 3 or more.
    static const QRegularExpression mega(QStringLiteral("^(↑|↓)(\\d+(\\.\\d{1,2})?)M$"));
    for (const QString &text : {T::upspeed(g), T::downspeed(g)}) {
        const QRegularExpressionMatch m = mega.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        QVERIFY2(m.captured(2).toDouble() >= 3.0, qPrintable(text));
    }
    QVERIFY(T::upspeed(g).startsWith(QStringLiteral("↑")));
    QVERIFY(T::downspeed(g).startsWith(QStringLiteral("↓")));
}

void tst_samplers::ipFailing_data()
{
    QTest::addColumn<QByteArray>("script");

    QTest::newRow("missing") << QByteArray();
    QTest::newRow("prints nothing") << QByteArray("exit 0\n");
    QTest::newRow("error on stderr only")
        << QByteArray("echo 'Cannot open netlink socket: Operation not permitted' >&2\nexit 1\n");
    QTest::newRow("NUL first") << QByteArray("printf '\\000'\nprintf '1: lo: <LOOPBACK>\\n'\n");
}

void tst_samplers::verifyChildGone()
{
    if (!QFile::exists(fakes.filePath(QStringLiteral("child.pid"))))
        return;
    const qint64 child = pidFromFile(fakes.filePath(QStringLiteral("child.pid")));
    QVERIFY(child > 0);
    // Killed with its group; give the kernel a moment to finish it.
    QTRY_VERIFY2_WITH_TIMEOUT(
        !alive(child), qPrintable(QStringLiteral("its child %1 still runs").arg(child)), reapedMs);
}

void tst_samplers::ipFailing()
{
    QFETCH(QByteArray, script);
    monitot &g = *gauge;

    QVERIFY(pushLoopback(64 * 1024));
    T::tick(g);
    const qint64 up = T::lastup(g);
    const qint64 down = T::lastdown(g);
    const InterfaceCounters lastGood = T::speeds(g).lastcounters;
    QVERIFY(up > 0 && down > 0);

    usePathWith(script);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(pushLoopback(2 * MiB));
    T::mempercent(g) = -1;
    T::tick(g);
    QCOMPARE(T::upspeed(g), QString());
    QCOMPARE(T::downspeed(g), QString());
    QCOMPARE(T::lastup(g), up);
    QCOMPARE(T::lastdown(g), down);
    QVERIFY(T::mempercent(g) >= 0 && T::mempercent(g) <= 100); // the real free ran

    // The next good sample compares with the last good counters, so the
    // traffic of the failed tick shows, per second of the two that passed
    // (the ticks are a second apart on the sampler's clock); counted
    // interface by interface, as a link that comes or goes meanwhile moves
    // no bytes.
    fakes.restorePath();
    T::tick(g);
    QVERIFY(T::lastup(g) - up >= 2 * MiB);
    QVERIFY(T::lastdown(g) - down >= 2 * MiB);
    const NetTotals moved = movedBetween(lastGood, T::speeds(g).lastcounters);
    QCOMPARE(T::upspeed(g), speedText(QStringLiteral("↑"), bytesPerSecond(moved.up, 2000)));
    QCOMPARE(T::downspeed(g), speedText(QStringLiteral("↓"), bytesPerSecond(moved.down, 2000)));
    QVERIFY(T::upspeed(g).endsWith(QLatin1Char('M')));
}

void tst_samplers::hangingIp_data()
{
    QTest::addColumn<QByteArray>("script");

    // The tool itself hangs.
    QTest::newRow("exec sleep") << QByteArray("echo $$ > $dir/tool.pid\n"
                                              "exec /bin/sleep 600\n");
    // The tool waits for a child of its own, which must go with it.
    QTest::newRow("child sleep") << QByteArray("echo $$ > $dir/tool.pid\n"
                                               "/bin/sleep 600 &\n"
                                               "echo $! > $dir/child.pid\n"
                                               "wait\n");
}

void tst_samplers::hangingIp()
{
    QFETCH(QByteArray, script);
    monitot &g = *gauge;

    T::tick(g);
    const qint64 up = T::lastup(g);
    const qint64 down = T::lastdown(g);

    usePathWith(script);
    if (QTest::currentTestFailed())
        return;
    T::mempercent(g) = -1;
    QElapsedTimer clock;
    clock.start();
    T::tick(g);
    const qint64 took = clock.elapsed();
    QVERIFY2(took < hangCutMs, qPrintable(QStringLiteral("the tick took %1 ms").arg(took)));

    QCOMPARE(T::upspeed(g), QString());
    QCOMPARE(T::downspeed(g), QString());
    QCOMPARE(T::lastup(g), up);
    QCOMPARE(T::lastdown(g), down);
    // The runner was free again for free in the same tick.
    QVERIFY(T::mempercent(g) >= 0 && T::mempercent(g) <= 100);

    const qint64 tool = pidFromFile(fakes.filePath(QStringLiteral("tool.pid")));
    QVERIFY2(tool > 0, "the fake ip did not run");
    QVERIFY2(!alive(tool), qPrintable(QStringLiteral("the fake ip %1 still runs").arg(tool)));
    verifyChildGone();
    if (QTest::currentTestFailed())
        return;

    fakes.restorePath();
    T::tick(g);
    QVERIFY(T::upspeed(g).startsWith(QStringLiteral("↑")));
    QVERIFY(T::downspeed(g).startsWith(QStringLiteral("↓")));
    QVERIFY(T::lastup(g) >= up);
}

void tst_samplers::freeFailing_data()
{
    QTest::addColumn<QByteArray>("script"); // null: no free at all
    QTest::addColumn<int>("percent");       // -1: the previous value stays

    QTest::newRow("missing") << QByteArray() << -1;
    QTest::newRow("prints nothing") << QByteArray("exit 0\n") << -1;
    QTest::newRow("error on stderr only")
        << QByteArray("echo 'free: Unable to create meminfo structure' >&2\nexit 1\n") << -1;
    QTest::newRow("NUL first") << QByteArray("printf '\\000Mem: 1000 1 1 1 1 355\\n'\n") << -1;
    QTest::newRow("hangs") << QByteArray("exec /bin/sleep 600\n") << -1;
    QTest::newRow("no memory line")
        << QByteArray("echo 'free: Unable to create meminfo structure'\n") << 0;
    QTest::newRow("fewer than six fields")
        << QByteArray("echo 'Mem:           24105         362       23541'\n") << 0;
}

void tst_samplers::freeFailing()
{
    QFETCH(QByteArray, script);
    QFETCH(int, percent);
    monitot &g = *gauge;

    // No ip here: the network sample fails at once and does not matter.
    if (!script.isNull())
        fakes.writeFake(QStringLiteral("free"), script);
    if (QTest::currentTestFailed())
        return;
    fakes.usePath();

    T::mempercent(g) = 77;
    QElapsedTimer clock;
    clock.start();
    T::tick(g);
    const qint64 took = clock.elapsed();
    QVERIFY2(took < hangCutMs, qPrintable(QStringLiteral("the tick took %1 ms").arg(took)));
    QCOMPARE(T::mempercent(g), percent < 0 ? 77 : percent);
}

void tst_samplers::overrunEndsBeforeReturn_data()
{
    hangingIp_data();
}

// Within a tick the next tool's start would end a leftover child anyway; the
// runner must not leave it running even for that long.
void tst_samplers::overrunEndsBeforeReturn()
{
    QFETCH(QByteArray, script);
    fakes.writeFake(QStringLiteral("tool"), "echo partial\n" + script);
    if (QTest::currentTestFailed())
        return;

    ToolProcess process;
    QElapsedTimer clock;
    clock.start();
    const ToolRun run = runTool(&process, fakes.filePath(QStringLiteral("tool")), {}, 500);
    const qint64 took = clock.elapsed();
    QVERIFY2(took < hangCutMs, qPrintable(QStringLiteral("the run took %1 ms").arg(took)));
    QVERIFY(run.started);
    QVERIFY(!run.finished);
    QCOMPARE(run.output, QByteArray("partial\n")); // what came before the overrun
    QVERIFY(!process.running());

    const qint64 tool = pidFromFile(fakes.filePath(QStringLiteral("tool.pid")));
    QVERIFY(tool > 0);
    QVERIFY2(!alive(tool), qPrintable(QStringLiteral("the tool %1 still runs").arg(tool)));
    verifyChildGone();
}

QTEST_MAIN(tst_samplers)
#include "tst_samplers.moc"
