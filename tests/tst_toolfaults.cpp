// Which tools cannot be run: a tool is named when it starts failing and when
// it works again, not on every run, and the tooltip lists those failing now.
#include "toolfaults.h"

#include <QtTest>

// Each data row replays a series of tool runs, in order, on one tracker and checks two results:
// the non-empty texts that recording the runs returned, and the tooltip left after the last run.
// The tracker remembers each tool's state between runs, so the order within a row is part of the
// case.
class tst_toolfaults : public QObject
{
    Q_OBJECT

private slots:
    void warnings_data();
    void warnings();
};

void tst_toolfaults::warnings_data()
{
    // Runs as "tool:fault" (fault one of ok, missing, noexec, nostart, hang);
    // the warnings they give, in order; the tooltip after the last.
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("always working")
        << QStringList{"free:ok", "ip:ok", "free:ok"} << QStringList() << QString();
    QTest::newRow("missing, once") << QStringList{"free:missing", "free:missing", "free:missing"}
                                   << QStringList{"cannot run free: not found on PATH"}
                                   << QStringLiteral("无法运行 free（找不到）");
    // Five runs, two warnings: only the second (ok to hang) and the fourth (hang to ok) change
    // anything. The tool works at the end, so the tooltip is empty.
    QTest::newRow("fails, then works again")
        << QStringList{"ip:ok", "ip:hang", "ip:hang", "ip:ok", "ip:ok"}
        << QStringList{"cannot run ip: did not finish within its wait", "ip works again"}
        << QString();
    // The warning keeps the first reason, while the tooltip follows the latest one.
    QTest::newRow("another way of failing says nothing new")
        << QStringList{"free:noexec", "free:missing"}
        << QStringList{"cannot run free: not executable"}
        << QStringLiteral("无法运行 free（找不到）");
    QTest::newRow("two tools, each on its own")
        << QStringList{"ip:missing", "free:nostart", "ip:ok", "free:nostart"}
        << QStringList{"cannot run ip: not found on PATH", "cannot run free: could not be started",
                       "ip works again"}
        << QStringLiteral("无法运行 free（无法启动）");
    // ip fails first and is warned of first, yet free comes first in the tooltip: its lines don't
    // follow the order of failing.
    QTest::newRow("both failing, both named")
        << QStringList{"ip:missing", "free:hang"}
        << QStringList{"cannot run ip: not found on PATH",
                       "cannot run free: did not finish within its wait"}
        << QStringLiteral("无法运行 free（超时未结束）\n无法运行 ip（找不到）");
}

void tst_toolfaults::warnings()
{
    QFETCH(QStringList, runs);
    QFETCH(QStringList, warnings);
    QFETCH(QString, tooltip);

    const QMap<QString, ToolFault> faults{{"ok", ToolFault::None},
                                          {"missing", ToolFault::NotFound},
                                          {"noexec", ToolFault::NotExecutable},
                                          {"nostart", ToolFault::CannotStart},
                                          {"hang", ToolFault::TimedOut}};
    // New for each row, so no fault carries over from one case to the next.
    ToolFaults tracker;
    QStringList given;
    for (const QString &run : runs) {
        const QStringList parts = run.split(':');
        // value() gives a default ToolFault for an unknown key, so a misspelt word in a row must
        // stop the test here.
        QVERIFY(faults.contains(parts.at(1)));
        const QString warning = tracker.record(parts.at(0), faults.value(parts.at(1)));
        if (!warning.isEmpty())
            given << warning;
    }
    QCOMPARE(given, warnings);
    QCOMPARE(tracker.toolTip(), tooltip);
}

QTEST_MAIN(tst_toolfaults)
#include "tst_toolfaults.moc"
