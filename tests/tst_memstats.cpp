// Memory in use from `free -m` text: the worked per-mille values, the texts
// that hold no usable memory line, figures too large for naive arithmetic,
// this machine's captured output, and the real `free` against /proc/meminfo.
#include "memstats.h"
#include "procfs.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The layout procps-ng 4 prints, with the given figures on the memory line.
QString freeText(const QString &total, const QString &available)
{
    return QStringLiteral(
               "               total        used        free      shared  buff/cache   available\n"
               "Mem:   %1         362       23541          12         446   %2\n"
               "Swap:              0           0           0\n")
        .arg(total, 12)
        .arg(available, 12);
}

QString freeText(qint64 total, qint64 available)
{
    return freeText(QString::number(total), QString::number(available));
}

} // namespace

class tst_memstats : public QObject
{
    Q_OBJECT

private slots:
    void percent_data();
    void percent();
    void realFreeAgreesWithMeminfo();
};

void tst_memstats::percent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");

    QTest::newRow("351 per mille") << freeText(1000, 649) << 35;
    QTest::newRow("645 per mille rounds up") << freeText(1000, 355) << 65;
    QTest::newRow("644 per mille rounds down") << freeText(1000, 356) << 64;
    QTest::newRow("nothing available") << freeText(2000, 1) << 100;
    QTest::newRow("all available") << freeText(2000, 2000) << 0;
    QTest::newRow("more available than there is") << freeText(2000, 2001) << 0;
    QTest::newRow("available not a number")
        << freeText(QStringLiteral("1000"), QStringLiteral("n/a")) << 100;
    QTest::newRow("available negative")
        << freeText(QStringLiteral("1000"), QStringLiteral("-5")) << 100;

    // Figures near the top of 64 bits: A × 1000 does not fit, the percent
    // must still come out right.
    QTest::newRow("huge, half available")
        << freeText(qint64(9000000000000000000), qint64(4500000000000000000)) << 50;
    QTest::newRow("huge, 355 per mille available")
        << freeText(qint64(9000000000000000000), qint64(3195000000000000000)) << 65;
    QTest::newRow("huge, all but one available")
        << freeText(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() - 1)
        << 0;
    QTest::newRow("available beyond 64 bits is held to the total")
        << freeText(QStringLiteral("1000"), QStringLiteral("123456789012345678901234567890")) << 0;
    QTest::newRow("total beyond 64 bits is no number")
        << freeText(QStringLiteral("123456789012345678901234567890"), QStringLiteral("1")) << 0;

    // Text without a usable memory line.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("no figures") << "free: Unable to create meminfo structure\n" << 0;
    QTest::newRow("fewer than six fields")
        << "               total        used        free      shared  buff/cache\n"
           "Mem:           24105         362       23541          12         446\n"
        << 0;
    QTest::newRow("total 0") << freeText(0, 0) << 0;
    QTest::newRow("total 0, something available") << freeText(0, 100) << 0;

    QFile machine(QStringLiteral(FIXTURES_DIR "/mem/machine.txt"));
    QVERIFY(machine.open(QIODevice::ReadOnly));
    // 24105 total, 23742 available: 16 per mille.
    QTest::newRow("this machine") << QString::fromUtf8(machine.readAll()) << 2;
}

void tst_memstats::percent()
{
    QFETCH(QString, text);
    QFETCH(int, percent);

    QCOMPARE(memPercentFromFree(text), percent);
}

void tst_memstats::realFreeAgreesWithMeminfo()
{
    QProcess free;
    free.start(QStringLiteral("free"), {QStringLiteral("-m")});
    QVERIFY2(free.waitForStarted(30000), "free did not start");
    QVERIFY(free.waitForFinished(30000));
    qint64 total = 0, available = 0;
    QVERIFY(readMeminfo(&total, &available));

    const QString text = QString::fromUtf8(free.readAllStandardOutput());
    const int percent = memPercentFromFree(text);

    const qint64 usedPerMille = 1000 - available * 1000 / total;
    const int expected = static_cast<int>((usedPerMille + 5) / 10);
    QVERIFY2(qAbs(percent - expected) <= 2,
             qPrintable(QStringLiteral("free -m gives %1 %, /proc/meminfo %2 %:\n%3")
                            .arg(percent)
                            .arg(expected)
                            .arg(text)));
    QVERIFY(percent >= 0 && percent <= 100);
}

QTEST_APPLESS_MAIN(tst_memstats)
#include "tst_memstats.moc"
