// Times the gauge's work against the floor of its design, side by side in
// one run: the tick against the bare tool runs, the process table refresh
// against the bare pipeline, and reports the parsers, the paint and whether
// the process grows over ten thousand ticks. Prints one Markdown table row
// per figure on standard output; scripts/bench adds the whole-program idle
// figures and writes the table down.
//
//   ferrowisp_bench [tick] [parsers] [paint] [table] [growth]
//
// The parts run in that order; with no argument every part runs.

#include "iplinktext.h"
#include "measure.h"
#include "processtable.h"
#include "repeated.h"
#include "sleepers.h"
#include "testaccess.h"

#include "memstats.h"
#include "netstats.h"
#include "placement.h"
#include "processrows.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int tickRuns = 200;
constexpr int tablePairs = 9;
constexpr int growthShort = 100;
constexpr int growthLong = 10000;

// What the event loop does once control returns to it after a timer's slot:
// paint what update() asked for, and delete whatever was handed to
// deleteLater(). The tool runner itself leaves nothing behind (it waits on
// its pipes and the child with poll(), and every descriptor is closed before
// runTool() returns), but without an event loop running, processEvents()
// alone would let any deferred deletion pile up unseen.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void say(const QString &message)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(message));
}

// Thrown past everything the benchmark holds, so that the extra processes and
// the stand-in directory are ended and removed on the way out.
struct Failure
{
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw Failure{message};
}

QString fixture(const QString &name)
{
    QFile file(QStringLiteral(FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read fixture ") + file.fileName());
    return QString::fromUtf8(file.readAll());
}

QByteArray runOnce(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(2000) || !process.waitForFinished(2000))
        fail(program + QStringLiteral(" did not run"));
    return process.readAllStandardOutput();
}

// Both tools exactly as the gauge starts them, on one runner, without a look
// at what they print: what a tick cannot do without.
void bareTools(QProcess &tools)
{
    tools.start(QStringLiteral("ip"), {QStringLiteral("-s"), QStringLiteral("link")});
    tools.waitForStarted(2000);
    tools.waitForFinished(1000);
    tools.readAllStandardOutput();
    tools.start(QStringLiteral("free"), {QStringLiteral("-m")});
    tools.waitForStarted(2000);
    tools.waitForFinished(1000);
    tools.readAllStandardOutput();
}

void benchTick(monitot &gauge)
{
    QProcess tools;
    // The paint that the tick's update() asks for belongs to the tick, so
    // both sides let the event loop run once afterwards.
    auto floorRun = [&] {
        bareTools(tools);
        settle();
    };
    auto tickRun = [&] {
        TestAccess::tick(gauge);
        settle();
    };
    for (int i = 0; i < 5; ++i) {
        floorRun();
        tickRun();
    }

    std::vector<double> tickMs, floorMs;
    qint64 tickCpu = 0, floorCpu = 0;
    auto timed = [](const std::function<void()> &run, std::vector<double> &wall, qint64 &cpu) {
        const qint64 cpu0 = ownCpuNs();
        const qint64 wall0 = wallNs();
        run();
        wall.push_back((wallNs() - wall0) / 1e6);
        cpu += ownCpuNs() - cpu0;
    };
    // Alternating which goes first keeps drift and order out of the ratio.
    for (int i = 0; i < tickRuns; ++i) {
        if (i % 2) {
            timed(floorRun, floorMs, floorCpu);
            timed(tickRun, tickMs, tickCpu);
        } else {
            timed(tickRun, tickMs, tickCpu);
            timed(floorRun, floorMs, floorCpu);
        }
    }
    if (TestAccess::upspeed(gauge).isEmpty() || TestAccess::downspeed(gauge).isEmpty())
        fail(QStringLiteral("the ticks ran but the gauge shows no network figures"));

    // The overhead is the median of the differences within each adjacent
    // pair: both runs of a pair meet the same load from the rest of the
    // machine, which the difference of two medians would not cancel.
    std::vector<double> differences;
    for (int i = 0; i < tickRuns; ++i)
        differences.push_back(tickMs[i] - floorMs[i]);
    const double tick = median(tickMs);
    const double floor = median(floorMs);
    const double overhead = median(differences);
    row(QStringLiteral("Tick with real `ip -s link` + `free -m`, ms (median of %1)").arg(tickRuns),
        fixed(tick, 2), fixed(floor, 2), ratioText(tick, floor), QStringLiteral("–"),
        QStringLiteral("–"));
    row(QStringLiteral("Tick overhead beyond the tools, ms (median of paired differences)"),
        fixed(overhead, 2), QStringLiteral("0"), QStringLiteral("–"), QStringLiteral("≤ 1 ms"),
        verdict(overhead <= 1.0));
    const double tickCpuMs = tickCpu / 1e6 / tickRuns;
    const double floorCpuMs = floorCpu / 1e6 / tickRuns;
    row(QStringLiteral("Tick, own CPU (children excluded), ms per tick (mean)"),
        fixed(tickCpuMs, 3), fixed(floorCpuMs, 3), ratioText(tickCpuMs, floorCpuMs),
        QStringLiteral("–"), QStringLiteral("–"));
}


// Hostile output of about a megabyte against what the tools really print,
// side by side: the memory parse reads six fields whatever follows them, so
// its megabyte line costs about what a normal output does; the network and
// process parsers read every character, a bounded number of times each, so a
// kilobyte of hostile text costs about what a kilobyte of normal text does.
// The parse of `ip -s link` a tick runs: the counters interface by
// interface.
qint64 ipLinkUp(const QString &text)
{
    return sumCounters(interfaceCountersFromIpLink(text)).up;
}

void benchHostile(const QString &ip, const QString &free, const QString &ps)
{
    volatile qint64 sink = 0;
    constexpr int megabyte = 1024 * 1024;
    const QString header = free.left(free.indexOf(QLatin1Char('\n')) + 1);

    const double freeNs = nsPerCall([&] { sink = sink + memPercentFromFree(free); });
    const QString figures = header + repeated(QStringLiteral("1 "), megabyte) + QLatin1Char('\n');
    const double figuresNs = nsPerCall([&] { sink = sink + memPercentFromFree(figures); });
    row(QStringLiteral("Parse `free -m`, a 1 MB line of figures, µs (floor: this machine's "
                       "output)"),
        fixed(figuresNs / 1e3, 1), fixed(freeNs / 1e3, 1), ratioText(figuresNs, freeNs),
        QStringLiteral("≤ 3 ×"), verdict(figuresNs <= 3 * freeNs));

    // Per kilobyte of text, against this machine's own output.
    auto perKiB = [](double ns, const QString &text) { return ns / (text.size() / 1024.0); };
    const double ipNs = perKiB(nsPerCall([&] { sink = sink + ipLinkUp(ip); }), ip);
    const QString digits(megabyte, QLatin1Char('7'));
    const QList<QPair<QString, QString>> ipCases = {
        {QStringLiteral("a 1 MB line of digits before the output"), digits + '\n' + ip},
        {QStringLiteral("1 MB of headers without figures"),
         repeated(QStringLiteral("mcast collsns "), megabyte)},
        {QStringLiteral("1 MB of links of another type"),
         repeated(QStringLiteral("link/none "), megabyte)},
        {QStringLiteral("another link's send header, then 1 MB of digits"),
         QStringLiteral("link/none\n    TX: collsns\n ") + digits},
    };
    for (const auto &hostile : ipCases) {
        const QString &text = hostile.second;
        const double ns =
            perKiB(nsPerCall([&] { sink = sink + ipLinkUp(text); }, 5), text);
        row(QStringLiteral("Parse `ip -s link`, %1, ns per KiB (floor: this machine's output)")
                .arg(hostile.first),
            fixed(ns, 0), fixed(ipNs, 0), ratioText(ns, ipNs), QStringLiteral("≤ 10 ×"),
            verdict(ns <= 10 * ipNs));
    }

    const double psNs = perKiB(nsPerCall([&] { sink = sink + processRowsFromPs(ps).size(); }), ps);
    const QString firstRow = ps.section(QLatin1Char('\n'), 1, 1);
    const QList<QPair<QString, QString>> psCases = {
        {QStringLiteral("a 1 MB command line of words"),
         ps.left(ps.indexOf(QLatin1Char('\n')) + 1) + firstRow + QLatin1Char(' ')
             + repeated(QStringLiteral("a  "), megabyte) + QLatin1Char('\n')},
        {QStringLiteral("1 MB of its rows"),
         ps.left(ps.indexOf(QLatin1Char('\n')) + 1)
             + repeated(QString(firstRow + QLatin1Char('\n')), megabyte)},
        {QStringLiteral("1 MB of empty lines"), QString(megabyte, QLatin1Char('\n'))},
    };
    for (const auto &hostile : psCases) {
        const QString &text = hostile.second;
        const double ns =
            perKiB(nsPerCall([&] { sink = sink + processRowsFromPs(text).size(); }, 5), text);
        row(QStringLiteral("Table rows from `ps`, %1, ns per KiB (floor: a sixteen-line output)")
                .arg(hostile.first),
            fixed(ns, 0), fixed(psNs, 0), ratioText(ns, psNs), QStringLiteral("≤ 10 ×"),
            verdict(ns <= 10 * psNs));
    }
}

// Expands or folds the gauge onto `side` without the animation, for a paint.
void fold(monitot &gauge, bool expanded, Side side)
{
    TestAccess::showall(gauge) = expanded;
    TestAccess::side(gauge) = side;
}

void benchParsers()
{
    volatile qint64 sink = 0;

    const QString machine = QString::fromUtf8(
        runOnce(QStringLiteral("ip"), {QStringLiteral("-s"), QStringLiteral("link")}));
    const int machineLinks = machine.count(QStringLiteral("    link/"));
    const double machineNs = nsPerCall([&] { sink = sink + ipLinkUp(machine); });

    qint64 up = 0, down = 0;
    const QString generated = generatedIpLink(200, &up, &down);
    const NetTotals found = sumCounters(interfaceCountersFromIpLink(generated));
    if (found.up != up || found.down != down)
        fail(QStringLiteral("the network parse gives %1/%2 on the generated text, not %3/%4")
                 .arg(found.up)
                 .arg(found.down)
                 .arg(up)
                 .arg(down));
    const double generatedNs = nsPerCall([&] { sink = sink + ipLinkUp(generated); });

    const QString free = QString::fromUtf8(runOnce(QStringLiteral("free"), {QStringLiteral("-m")}));
    const double freeNs = nsPerCall([&] { sink = sink + memPercentFromFree(free); });

    const QString ps = fixture(QStringLiteral("ps/machine-mem.txt"));
    if (processRowsFromPs(ps).size() != 15)
        fail(QStringLiteral("the ps fixture does not give fifteen rows"));
    const double psNs = nsPerCall([&] { sink = sink + processRowsFromPs(ps).size(); });

    const QString none = QStringLiteral("–");
    row(QStringLiteral("Parse `ip -s link`, this machine (%1 interfaces), µs").arg(machineLinks),
        fixed(machineNs / 1e3, 1), none, none, none, none);
    row(QStringLiteral("Parse `ip -s link`, 200 generated interfaces, µs"),
        fixed(generatedNs / 1e3, 1), none, none, none, none);
    row(QStringLiteral("Parse `free -m`, µs"), fixed(freeNs / 1e3, 1), none, none, none, none);
    row(QStringLiteral("Table rows from a sixteen-line `ps` output, µs"), fixed(psNs / 1e3, 1),
        none, none, none, none);

    benchHostile(machine, free, ps);
}

void benchPaint(monitot &gauge)
{
    const QWidget::RenderFlags flags(QWidget::DrawChildren);
    QImage image(gaugeWidth, gaugeHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    // What render() costs with nothing to draw: the part of a paint that is
    // the toolkit's, whatever the gauge does.
    QWidget empty;
    empty.setAttribute(Qt::WA_TranslucentBackground, true);
    empty.resize(gaugeWidth, gaugeHeight);
    const double emptyNs = nsPerCall([&] { empty.render(&image, QPoint(), QRegion(), flags); });

    const QRect expanded = gauge.geometry();
    fold(gauge, true, Floating);
    const double expandedNs = nsPerCall([&] { gauge.render(&image, QPoint(), QRegion(), flags); });

    // The tab on the right edge: 18 × 32, the ball's left part and its number.
    fold(gauge, false, RightEdge);
    gauge.resize(tabThickness, gaugeHeight);
    const double collapsedNs = nsPerCall([&] { gauge.render(&image, QPoint(), QRegion(), flags); });
    fold(gauge, true, Floating);
    gauge.setGeometry(expanded);

    const double target = 250;
    row(QStringLiteral("Paint, expanded, µs (floor: render of an empty widget)"),
        fixed(expandedNs / 1e3, 1), fixed(emptyNs / 1e3, 1), ratioText(expandedNs, emptyNs),
        QStringLiteral("≤ 250 µs"), verdict(expandedNs / 1e3 <= target));
    row(QStringLiteral("Paint, collapsed, µs"), fixed(collapsedNs / 1e3, 1),
        fixed(emptyNs / 1e3, 1), ratioText(collapsedNs, emptyNs), QStringLiteral("≤ 250 µs"),
        verdict(collapsedNs / 1e3 <= target));
}

void benchTable(monitot &gauge)
{
    monitorwindow *window = TestAccess::killer(gauge);
    QTableWidget *table = tableOf(window);
    if (!table)
        fail(QStringLiteral("the process window has no tableWidget"));

    QProcess shell;
    auto bare = [&] {
        shell.start(QStringLiteral("/bin/bash"), QStringList(), QIODevice::ReadWrite);
        shell.waitForStarted(3000);
        shell.write(psPipeline(ProcessOrder::ByMemory).toUtf8());
        shell.closeWriteChannel();
        shell.waitForFinished(3000);
        shell.readAllStandardOutput();
        settle();
    };
    auto refresh = [&] {
        window->getinfo();
        settle();
    };

    for (int extra : {0, 500, 2000}) {
        Sleepers sleepers;
        if (extra && !sleepers.start(extra))
            fail(QStringLiteral("could not start %1 sleeping processes (%2 running)")
                     .arg(extra)
                     .arg(sleepers.size()));
        const int processes = processCount();
        bare();
        refresh();
        std::vector<double> refreshMs, bareMs;
        for (int i = 0; i < tablePairs; ++i) {
            for (int side = 0; side < 2; ++side) {
                const bool refreshNow = (i + side) % 2 == 0;
                const qint64 start = wallNs();
                refreshNow ? refresh() : bare();
                (refreshNow ? refreshMs : bareMs).push_back((wallNs() - start) / 1e6);
            }
        }
        if (table->rowCount() != 15)
            fail(QStringLiteral("the refresh left %1 rows, not 15").arg(table->rowCount()));
        sleepers.end();

        const double gauge = median(refreshMs);
        const double floor = median(bareMs);
        row(QStringLiteral("Process table refresh, %1 processes%2, ms (floor: bare pipeline)")
                .arg(processes)
                .arg(extra ? QStringLiteral(" (%1 extra sleeping)").arg(extra) : QString()),
            fixed(gauge, 2), fixed(floor, 2), ratioText(gauge, floor), QStringLiteral("–"),
            QStringLiteral("–"));
    }
    window->stop_hide();
}

void benchGrowth()
{
    QTemporaryDir tools;
    if (!tools.isValid()
        || !QFile::link(QStringLiteral(STANDIN_PATH), tools.filePath(QStringLiteral("ip")))
        || !QFile::link(QStringLiteral(STANDIN_PATH), tools.filePath(QStringLiteral("free"))))
        fail(QStringLiteral("cannot set up the stand-in tools"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);

    Holdings early, late;
    double ticksPerSecond = 0;
    {
        monitot gauge(nullptr);
        TestAccess::timer(gauge)->stop();
        gauge.show();
        settle();

        // The ticks come from a timer inside a running event loop, as in the
        // program, only without the second between them.
        auto ticks = [&](int count) {
            QEventLoop loop;
            QTimer pace;
            int done = 0;
            QObject::connect(&pace, &QTimer::timeout, [&] {
                TestAccess::tick(gauge);
                if (++done == count)
                    loop.quit();
            });
            pace.start(0);
            loop.exec();
            settle();
        };
        ticks(growthShort);
        early = holdings();
        const qint64 start = wallNs();
        ticks(growthLong - growthShort);
        ticksPerSecond = (growthLong - growthShort) / ((wallNs() - start) / 1e9);
        late = holdings();
        if (TestAccess::upspeed(gauge) != QStringLiteral("↑0B")
            || TestAccess::mempercent(gauge) != 2)
            fail(QStringLiteral("the stand-in tools did not reach the gauge (%1, %2 %)")
                     .arg(TestAccess::upspeed(gauge))
                     .arg(TestAccess::mempercent(gauge)));
    }
    qputenv("PATH", path);
    say(QStringLiteral("growth: %1 ticks a second with the stand-in tools")
            .arg(ticksPerSecond, 0, 'f', 0));

    const qint64 grown = late.rssKib - early.rssKib;
    const QString pair = QStringLiteral("%1 → %2");
    const QString ticks = QStringLiteral("after %1 → %2 ticks").arg(growthShort).arg(growthLong);
    row(QStringLiteral("Growth: RSS, KiB, ") + ticks,
        pair.arg(early.rssKib).arg(late.rssKib)
            + QStringLiteral(" (%1%2)").arg(grown >= 0 ? "+" : "").arg(grown),
        QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("within 1024 KiB"),
        verdict(qAbs(grown) <= 1024));
    row(QStringLiteral("Growth: open fds, ") + ticks, pair.arg(early.fds).arg(late.fds),
        QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("unchanged"),
        verdict(early.fds == late.fds));
    row(QStringLiteral("Growth: live children, ") + ticks,
        pair.arg(early.children).arg(late.children), QStringLiteral("–"), QStringLiteral("–"),
        QStringLiteral("unchanged"), verdict(early.children == late.children));
}

void runParts(const QStringList &parts)
{
    if (parts.contains(QStringLiteral("paint")) || parts.contains(QStringLiteral("tick"))
        || parts.contains(QStringLiteral("table")) || parts.contains(QStringLiteral("parsers"))) {
        auto gauge = std::make_unique<monitot>(nullptr);
        TestAccess::timer(*gauge)->stop(); // the benchmark ticks by hand
        gauge->show();
        settle();
        if (parts.contains(QStringLiteral("tick"))) {
            say(QStringLiteral("tick"));
            benchTick(*gauge);
        }
        if (parts.contains(QStringLiteral("parsers"))) {
            say(QStringLiteral("parsers"));
            benchParsers();
        }
        if (parts.contains(QStringLiteral("paint"))) {
            say(QStringLiteral("paint"));
            benchPaint(*gauge);
        }
        if (parts.contains(QStringLiteral("table"))) {
            say(QStringLiteral("process table"));
            benchTable(*gauge);
        }
    }
    if (parts.contains(QStringLiteral("growth"))) {
        say(QStringLiteral("growth"));
        benchGrowth();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The gauge stores its settings on destruction: keep them out of the
    // user's own, and draw without a display.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList parts = app.arguments().mid(1);
    const QStringList known = {QStringLiteral("parsers"), QStringLiteral("paint"),
                               QStringLiteral("tick"), QStringLiteral("table"),
                               QStringLiteral("growth")};
    for (const QString &part : qAsConst(parts)) {
        if (!known.contains(part)) {
            say(QStringLiteral("unknown part %1; parts: %2").arg(part, known.join(' ')));
            return 2;
        }
    }
    if (parts.isEmpty())
        parts = known;

    try {
        runParts(parts);
    } catch (const Failure &failure) {
        say(QStringLiteral("FAILED: ") + failure.message);
        return 1;
    }
    return 0;
}
