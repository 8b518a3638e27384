// The ticks of the process window: a tick names a process (its pid and its
// start time), which survives a refresh of the table only as that same
// process, and what a click on a tick cell makes of the list.
#include "ticklist.h"

#include <QtTest>

namespace {

// "pid@start", "10@500"; "10@-1" for a row whose process had ended.
TickedProcess process(const QString &text)
{
    const int at = text.lastIndexOf(QLatin1Char('@'));
    return {text.left(at), text.mid(at + 1).toLongLong()};
}

QVector<TickedProcess> processes(const QStringList &texts)
{
    QVector<TickedProcess> out;
    for (const QString &text : texts)
        out.append(process(text));
    return out;
}

QStringList texts(const QVector<TickedProcess> &ticked)
{
    QStringList out;
    for (const TickedProcess &p : ticked)
        out.append(QStringLiteral("%1@%2").arg(p.pid).arg(p.start));
    return out;
}

} // namespace

class tst_ticklist : public QObject
{
    Q_OBJECT

private slots:
    void carriedOverRefresh_data();
    void carriedOverRefresh();
    void toggled_data();
    void toggled();
    void sameProcessNow_data();
    void sameProcessNow();
    void startTime_data();
    void startTime();
};

void tst_ticklist::carriedOverRefresh_data()
{
    QTest::addColumn<QStringList>("ticked"); // before the refresh
    QTest::addColumn<QStringList>("rows");   // the refreshed table's processes, top down
    QTest::addColumn<QStringList>("shown");  // the rows shown ticked
    QTest::addColumn<QStringList>("after");  // the list once the table is refilled

    QTest::newRow("nothing ticked")
        << QStringList() << QStringList{"10@5", "20@6"} << QStringList() << QStringList();
    QTest::newRow("all still there")
        << QStringList{"20@6", "10@5"} << QStringList{"10@5", "20@6", "30@7"}
        << QStringList{"10@5", "20@6"} << QStringList{"10@5", "20@6"};
    QTest::newRow("one gone") << QStringList{"10@5", "99@8"} << QStringList{"10@5", "20@6"}
                              << QStringList{"10@5"} << QStringList{"10@5"};
    QTest::newRow("all gone") << QStringList{"98@1", "99@2"} << QStringList{"10@5"}
                              << QStringList() << QStringList();
    // The ticked process ended and a newcomer got its pid.
    QTest::newRow("pid reused") << QStringList{"10@5", "20@6"} << QStringList{"10@900", "20@6"}
                                << QStringList{"20@6"} << QStringList{"20@6"};
    QTest::newRow("pid reused, root's newcomer")
        << QStringList{"10@5"} << QStringList{"10@901"} << QStringList() << QStringList();
    // A row whose process had ended when it was shown stays that row; a
    // process that takes its pid later is another.
    QTest::newRow("ended row kept") << QStringList{"10@-1"} << QStringList{"10@-1"}
                                    << QStringList{"10@-1"} << QStringList{"10@-1"};
    QTest::newRow("ended row, pid taken")
        << QStringList{"10@-1"} << QStringList{"10@40"} << QStringList() << QStringList();
    // Pids compared as whole strings: no prefix, no number.
    QTest::newRow("exact strings") << QStringList{"1@5", "010@5"}
                                   << QStringList{"10@5", "100@5", "1@5"} << QStringList{"1@5"}
                                   << QStringList{"1@5"};
    QTest::newRow("empty table") << QStringList{"10@5"} << QStringList() << QStringList()
                                 << QStringList();
}

void tst_ticklist::carriedOverRefresh()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, after);

    const QVector<TickedProcess> before = processes(ticked);
    QVector<TickedProcess> kept;
    QStringList seen;
    for (const QString &row : qAsConst(rows)) {
        const TickedProcess p = process(row);
        if (carryTick(before, p.pid, p.start, &kept))
            seen << row;
    }
    QCOMPARE(seen, shown);
    QCOMPARE(texts(kept), after);
}

void tst_ticklist::toggled_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("after");

    const int on = Qt::Checked;
    const int off = Qt::Unchecked;
    QTest::newRow("tick") << QStringList{"10@5"} << "20@6" << on << QStringList{"10@5", "20@6"};
    QTest::newRow("tick again")
        << QStringList{"10@5", "20@6"} << "20@6" << on << QStringList{"10@5", "20@6"};
    QTest::newRow("untick") << QStringList{"10@5", "20@6"} << "10@5" << off
                            << QStringList{"20@6"};
    QTest::newRow("untick unlisted") << QStringList{"10@5"} << "20@6" << off
                                     << QStringList{"10@5"};
    QTest::newRow("partial") << QStringList{"10@5"} << "20@6" << int(Qt::PartiallyChecked)
                             << QStringList{"10@5"};
    QTest::newRow("row without pid") << QStringList{"10@5"} << "@-1" << on
                                     << QStringList{"10@5"};
    QTest::newRow("ended row") << QStringList() << "30@-1" << on << QStringList{"30@-1"};
    QTest::newRow("exact strings") << QStringList{"10@5"} << "1@5" << off << QStringList{"10@5"};
}

void tst_ticklist::toggled()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, row);
    QFETCH(int, state);
    QFETCH(QStringList, after);
    const TickedProcess p = process(row);
    QCOMPARE(texts(toggledTick(processes(ticked), p.pid, p.start, Qt::CheckState(state))), after);
    QCOMPARE(tickedPids(processes(after)), [&after] {
        QStringList pids;
        for (const QString &text : after)
            pids << text.section(QLatin1Char('@'), 0, 0);
        return pids;
    }());
}

// Right before a kill: the ticked process is the one that holds its pid now
// only with the same start time, and only while it runs.
void tst_ticklist::sameProcessNow_data()
{
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("now"); // the pid and the start time read now
    QTest::addColumn<bool>("same");

    QTest::newRow("still there") << "4242@68582" << "4242@68582" << true;
    QTest::newRow("same pid, other start time") << "4242@68582" << "4242@70001" << false;
    QTest::newRow("ended") << "4242@68582" << "4242@-1" << false;
    QTest::newRow("ticked as ended") << "4242@-1" << "4242@-1" << false;
    QTest::newRow("ticked as ended, pid taken") << "4242@-1" << "4242@12" << false;
    QTest::newRow("other pid, same start time") << "4242@68582" << "4243@68582" << false;
    QTest::newRow("started at boot") << "1@0" << "1@0" << true;
}

void tst_ticklist::sameProcessNow()
{
    QFETCH(QString, ticked);
    QFETCH(QString, now);
    QFETCH(bool, same);
    const TickedProcess p = process(now);
    QCOMPARE(sameProcess(process(ticked), p.pid, p.start), same);
}

// Lines of /proc/PID/stat as this machine wrote them.
void tst_ticklist::startTime_data()
{
    QTest::addColumn<QByteArray>("stat");
    QTest::addColumn<qint64>("start");

    QTest::newRow("running") << QByteArray(
        "17888 (cat) R 17876 17876 13749 0 -1 4194304 98 0 0 0 0 0 0 0 20 0 1 0 68582 3133440 "
        "417 18446744073709551615 94712730578944 94712730598825 140733093501136 0 0 0 0 0 0 0 "
        "0 0 17 0 0 0 0 0 0 94712730614832 94712730616448 94712882540544 140733093505479 "
        "140733093505499 140733093505499 140733093507051 0\n")
                             << qint64(68582);
    // A program named "x) S 1 (y": only the last ')' ends the name.
    QTest::newRow("name holding ') S 1 ('") << QByteArray(
        "25425 (x) S 1 (y) S 25424 25421 13749 0 -1 4194304 130 0 0 0 0 0 0 0 20 0 1 0 111967 "
        "2990080 408 18446744073709551615 94884221444096 94884221462025 140736910606688 0 0 0 "
        "0 6 0 1 0 0 17 1 0 0 0 0 0 94884221476112 94884221477376 94884399255552 "
        "140736910612930 140736910612948 140736910612948 140736910614505 0\n")
                                            << qint64(111967);
    QTest::newRow("zombie") << QByteArray(
        "25446 (sleep) Z 25444 25421 13749 0 -1 4227084 127 0 0 0 0 1 0 0 20 0 1 0 112065 0 0 "
        "18446744073709551615 0 0 0 0 0 0 0 6 0 1 0 0 17 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n")
                            << qint64(-1);
    QTest::newRow("dead") << QByteArray("7 (a) X 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 99 0 0\n")
                          << qint64(-1);
    QTest::newRow("cut before the start time")
        << QByteArray("7 (a) S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0") << qint64(-1);
    QTest::newRow("start time not a number")
        << QByteArray("7 (a) S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 -5 0 0\n") << qint64(-1);
    QTest::newRow("no name") << QByteArray("7 a S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 99 0\n")
                             << qint64(-1);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
}

void tst_ticklist::startTime()
{
    QFETCH(QByteArray, stat);
    QFETCH(qint64, start);
    QCOMPARE(runningStartTime(stat), start);
}

QTEST_APPLESS_MAIN(tst_ticklist)
#include "tst_ticklist.moc"
