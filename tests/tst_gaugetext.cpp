// What the gauge says: the figure on its ball and the description a screen
// reader reads, from the values the samplers leave.

#include "gaugetext.h"

#include <QtTest>

class tst_gaugetext : public QObject
{
    Q_OBJECT

private slots:
    void description_data();
    void description();
};

void tst_gaugetext::description_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a sample") << 42 << false << "↑1.2K"
                              << "↓300B"
                              << "42" << QStringLiteral("内存 42%，↑1.2K，↓300B");
    QTest::newRow("before the first sample") << 0 << false << "↑0K"
                                             << "↓0K"
                                             << "0" << QStringLiteral("内存 0%，↑0K，↓0K");
    QTest::newRow("full") << 100 << false << "↑12.33M"
                          << "↓1M"
                          << "100" << QStringLiteral("内存 100%，↑12.33M，↓1M");
    // A failed memory sample shows "?" on the ball: no percent follows it,
    // and the last figure is not read out as if it were current.
    QTest::newRow("memory unread") << 57 << true << "↑0B"
                                   << "↓4.5K"
                                   << "?" << QStringLiteral("内存 ?，↑0B，↓4.5K");
    // A negative difference (counters reset) is drawn as it comes.
    QTest::newRow("counters went back") << 7 << false << "↑-512B"
                                        << "↓0B"
                                        << "7" << QStringLiteral("内存 7%，↑-512B，↓0B");
    // ip failed, or the gauge is folded: nothing drawn, nothing read.
    QTest::newRow("no speeds") << 64 << false << QString() << QString() << "64"
                               << QStringLiteral("内存 64%");
    QTest::newRow("no upload") << 64 << false << QString() << "↓3K"
                               << "64" << QStringLiteral("内存 64%，↓3K");
    QTest::newRow("nothing known")
        << 0 << true << QString() << QString() << "?" << QStringLiteral("内存 ?");
}

void tst_gaugetext::description()
{
    QFETCH(int, percent);
    QFETCH(bool, unread);
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, figure);
    QFETCH(QString, expected);

    QCOMPARE(memFigure(percent, unread), figure);
    QCOMPARE(gaugeDescription(memFigure(percent, unread), up, down), expected);
}

QTEST_APPLESS_MAIN(tst_gaugetext)
#include "tst_gaugetext.moc"
