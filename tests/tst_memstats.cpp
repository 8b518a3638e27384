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

    // Real output, from this machine and from others (fixtures/README.md):
    // the memory line's label is the language's, the figures stay where
    // they are.
    struct Sample
    {
        const char *file;
        int percent;
    };
    const Sample samples[] = {
        // 24105 total, 23742 available: 16 per mille.
        {"machine.txt", 2},
        {"free-procps4.0.2-C.txt", 4},
        {"free-procps4-server3819-m.txt", 46}, // no swap line
        {"free-procps3.3.17-m.txt", 4},
        {"free-procps3.3.17-LANGUAGE-de.txt", 4}, // "Speicher:"
        {"free-procps4.0.2-LANGUAGE-de.txt", 4},
        {"free-procps4.0.2-LC_ALL-de_DE-localedef.txt", 4},
        {"free-procps4.0.2-LANGUAGE-es.txt", 4},
        {"free-procps4.0.2-LANGUAGE-fr.txt", 4},
        {"free-procps4.0.2-LANGUAGE-ka.txt", 4}, // Georgian, no digit in the header
        {"free-procps4.0.2-LANGUAGE-ko.txt", 4}, // "메모리:", and "스  왑:" with two spaces
        {"free-procps4.0.2-LANGUAGE-pl.txt", 4},
        {"free-procps4.0.2-LANGUAGE-pt_BR.txt", 4}, // "Mem.:"
        {"free-procps4.0.2-LANGUAGE-ro.txt", 4},
        {"free-procps4.0.2-LANGUAGE-sv.txt", 4},
        {"free-procps4.0.2-LANGUAGE-uk.txt", 4},
        {"free-procps4.0.2-LANGUAGE-vi.txt", 4},    // "BNhớ:"
        {"free-procps4.0.2-LANGUAGE-zh_CN.txt", 4}, // "内存：", a full-width colon
        {"free-procps4.0.2-LANG-zh_CN-localedef.txt", 4},
        // busybox prints procps-ng's layout; without -m in kB.
        {"free-busybox1.35-m.txt", 5},
        {"free-busybox1.35-kB.txt", 5},
        // Before 3.3.10 the sixth figure is the page cache; what is free for
        // programs is on the "-/+ buffers/cache:" line: 8566 of 15298 MiB,
        // 44 % in use, not the 92 % the cache figure would give.
        {"free-old-procps-15G-m.txt", 44},
        {"free-old-procps-ko-m.txt", 56},
        {"free-old-procps-ubuntu2013-m.txt", 74},
    };
    for (const Sample &sample : samples) {
        QFile file(QStringLiteral(FIXTURES_DIR "/mem/") + QLatin1String(sample.file));
        QVERIFY2(file.open(QIODevice::ReadOnly), sample.file);
        QTest::newRow(sample.file) << QString::fromUtf8(file.readAll()) << sample.percent;
    }
    QTest::newRow("old layout, the free figure not a number") << QStringLiteral(
        "             total       used       free     shared    buffers     cached\n"
        "Mem:          2014       1647        367          0          8        158\n"
        "-/+ buffers/cache:       1480        x\n") << 100;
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
