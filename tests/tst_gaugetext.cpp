// What the gauge says: the figure on its ball and the description a screen
// reader reads, from the values the samplers leave.

#include "gaugetext.h"
#include "netstats.h"

#include <QtTest>

#include <limits>

class tst_gaugetext : public QObject
{
    Q_OBJECT

private slots:
    void figure_data();
    void figure();
    void description_data();
    void description();
};

void tst_gaugetext::figure_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("tried");
    QTest::addColumn<bool>("sampled");
    QTest::addColumn<QString>("figure");

    QTest::newRow("before the first try") << 0 << false << false << "0";
    QTest::newRow("tried, nothing yet") << 0 << true << false << "?";
    // A failed sample leaves the last percentage behind: it is not shown as
    // if it were current.
    QTest::newRow("tried, a stale figure") << 57 << true << false << "?";
    QTest::newRow("a figure") << 42 << true << true << "42";
    QTest::newRow("a figure of 0") << 0 << true << true << "0";
    QTest::newRow("full") << 100 << true << true << "100";
}

void tst_gaugetext::figure()
{
    QFETCH(int, percent);
    QFETCH(bool, tried);
    QFETCH(bool, sampled);
    QFETCH(QString, figure);
    QCOMPARE(memFigure(percent, tried, sampled), figure);
}

void tst_gaugetext::description_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a sample") << "42"
                              << "↑1.2K"
                              << "↓300B" << QStringLiteral("内存 42%，↑1.2K，↓300B");
    QTest::newRow("before the first sample") << "0"
                                             << "↑0K"
                                             << "↓0K" << QStringLiteral("内存 0%，↑0K，↓0K");
    QTest::newRow("full") << "100"
                          << "↑12.33M"
                          << "↓1M" << QStringLiteral("内存 100%，↑12.33M，↓1M");
    // A fast link's figures, read as drawn: cut to four digits where the
    // gauge is narrow, though a reader has room for more.
    QTest::newRow("gigabytes a second")
        << "42" << speedText(QStringLiteral("↑"), 3200000000)
        << speedText(QStringLiteral("↓"), std::numeric_limits<qint64>::max())
        << QStringLiteral("内存 42%，↑3051M，↓8191P");
    // A failed memory sample shows "?" on the ball: no percent follows it,
    // and the last figure is not read out as if it were current.
    QTest::newRow("memory unread") << "?"
                                   << "↑0B"
                                   << "↓4.5K" << QStringLiteral("内存 ?，↑0B，↓4.5K");
    // A negative difference (counters reset) is drawn as it comes.
    QTest::newRow("counters went back") << "7"
                                        << "↑-512B"
                                        << "↓0B" << QStringLiteral("内存 7%，↑-512B，↓0B");
    // ip failed, or the gauge is folded: nothing drawn, nothing read.
    QTest::newRow("no speeds") << "64" << QString() << QString() << QStringLiteral("内存 64%");
    QTest::newRow("no upload") << "64" << QString() << "↓3K" << QStringLiteral("内存 64%，↓3K");
    QTest::newRow("nothing known") << "?" << QString() << QString() << QStringLiteral("内存 ?");
}

void tst_gaugetext::description()
{
    QFETCH(QString, figure);
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, expected);

    QCOMPARE(gaugeDescription(figure, up, down), expected);
}

QTEST_APPLESS_MAIN(tst_gaugetext)
#include "tst_gaugetext.moc"
