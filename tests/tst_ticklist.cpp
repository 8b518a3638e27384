// The ticks of the process window: which survive a refresh of the table, and
// what a click on a tick cell makes of the list. Pids are exact strings.
#include "ticklist.h"

#include <QtTest>

class tst_ticklist : public QObject
{
    Q_OBJECT

private slots:
    void carriedOverRefresh_data();
    void carriedOverRefresh();
    void toggled_data();
    void toggled();
};

void tst_ticklist::carriedOverRefresh_data()
{
    QTest::addColumn<QStringList>("ticked"); // before the refresh
    QTest::addColumn<QStringList>("rows");   // the refreshed table's pids, top down
    QTest::addColumn<QStringList>("shown");  // the rows shown ticked
    QTest::addColumn<QStringList>("after");  // the list once the table is refilled

    QTest::newRow("nothing ticked")
        << QStringList() << QStringList{"10", "20"} << QStringList() << QStringList();
    QTest::newRow("all still there") << QStringList{"20", "10"} << QStringList{"10", "20", "30"}
                                     << QStringList{"10", "20"} << QStringList{"10", "20"};
    QTest::newRow("one gone") << QStringList{"10", "99"} << QStringList{"10", "20"}
                              << QStringList{"10"} << QStringList{"10"};
    QTest::newRow("all gone") << QStringList{"98", "99"} << QStringList{"10"} << QStringList()
                              << QStringList();
    // Compared as whole strings: no prefix, no number.
    QTest::newRow("exact strings") << QStringList{"1", "010"} << QStringList{"10", "100", "1"}
                                   << QStringList{"1"} << QStringList{"1"};
    QTest::newRow("empty table") << QStringList{"10"} << QStringList() << QStringList()
                                 << QStringList();
}

void tst_ticklist::carriedOverRefresh()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, after);

    QStringList kept;
    QStringList seen;
    for (const QString &pid : qAsConst(rows)) {
        if (carryTick(ticked, pid, &kept))
            seen << pid;
    }
    QCOMPARE(seen, shown);
    QCOMPARE(kept, after);
}

void tst_ticklist::toggled_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("after");

    const int on = Qt::Checked;
    const int off = Qt::Unchecked;
    QTest::newRow("tick") << QStringList{"10"} << "20" << on << QStringList{"10", "20"};
    QTest::newRow("tick again") << QStringList{"10", "20"} << "20" << on << QStringList{"10", "20"};
    QTest::newRow("untick") << QStringList{"10", "20"} << "10" << off << QStringList{"20"};
    QTest::newRow("untick unlisted") << QStringList{"10"} << "20" << off << QStringList{"10"};
    QTest::newRow("partial") << QStringList{"10"} << "20" << int(Qt::PartiallyChecked)
                             << QStringList{"10"};
    QTest::newRow("row without pid") << QStringList{"10"} << "" << on << QStringList{"10"};
    QTest::newRow("exact strings") << QStringList{"10"} << "1" << off << QStringList{"10"};
}

void tst_ticklist::toggled()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, pid);
    QFETCH(int, state);
    QFETCH(QStringList, after);
    QCOMPARE(toggledTick(ticked, pid, Qt::CheckState(state)), after);
}

QTEST_APPLESS_MAIN(tst_ticklist)
#include "tst_ticklist.moc"
