// The process table's rows, cut out of the text the ps pipeline prints:
//   ps ax -o "%u %p %C" -o pmem -o "%c %a" --sort=-pmem|head -16
// Real captures come from tests/fixtures/ps; the broken outputs below (cut
// short, lines missing words) are what a failing or interrupted pipeline
// leaves behind, built from the same header and row layout.
#include "processrows.h"

#include "fixture.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtTest>

namespace {

const QString header =
    QStringLiteral("RUSER      PID %CPU%MEM COMMAND         COMMAND                    \n");

QStringList pidsOf(const QVector<ProcessRow> &rows)
{
    QStringList pids;
    for (const ProcessRow &row : rows)
        pids.append(row.pid);
    return pids;
}

// One letter per row: R for a root row, - for a tickable one.
QString rootMask(const QVector<ProcessRow> &rows)
{
    QString mask;
    for (const ProcessRow &row : rows)
        mask.append(row.root ? QLatin1Char('R') : QLatin1Char('-'));
    return mask;
}

} // namespace

Q_DECLARE_METATYPE(ProcessOrder)

class tst_processrows : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void cells_data();
    void cells();
    void brokenOutput_data();
    void brokenOutput();
    void pipeline_data();
    void pipeline();
};

void tst_processrows::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pids");
    QTest::addColumn<QString>("roots");

    QTest::newRow("memory order")
        << "machine-mem.txt"
        << "6758 6755 6759 6960 6966 1 6760 6970 1458 3512 6753 6754 6756 6969 6808"
        << "---RRR-RRRRRRRR";
    QTest::newRow("cpu order") << "machine-cpu.txt"
                               << "6760 6966 6758 1 350 6755 23 6759 3512 3511 12 35 343 47 1458"
                               << "-R-RR-R-RRRRRRR";
    QTest::newRow("Root, rootx and root")
        << "usernames.txt"
        << "12428 12429 12430 1 12434 1458 10232 7868 7863 10234 10240 7856 7850 12432 12421"
        << "--RRRRRRRRRRRRR";
}

// Sixteen newline-terminated lines: the header goes, fifteen rows stay, in
// the pipeline's order; every cell is single-spaced.
void tst_processrows::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, pids);
    QFETCH(QString, roots);

    const QString text = fixture("ps/" + file);
    QVERIFY2(!text.isEmpty(), qPrintable(file));
    QCOMPARE(text.count(QLatin1Char('\n')), 16);
    QVERIFY(text.endsWith(QLatin1Char('\n')));

    const QVector<ProcessRow> rows = processRowsFromPs(text);
    QCOMPARE(rows.size(), 15);
    QCOMPARE(pidsOf(rows).join(QLatin1Char(' ')), pids);
    QCOMPARE(rootMask(rows), roots);

    for (const ProcessRow &row : rows) {
        for (const QString &cell : {row.pid, row.name, row.cpu, row.mem, row.command}) {
            QVERIFY2(!cell.contains(QLatin1String("  ")), qPrintable(cell));
            QVERIFY2(!cell.contains(QLatin1Char('\n')), qPrintable(cell));
        }
        QVERIFY(!row.pid.isEmpty());
        QCOMPARE(row.name.startsWith(QLatin1String("[Root] ")), row.root);
    }
}

void tst_processrows::cells_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<QString>("mem");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("root");

    // ps pads the line to 80 columns: one space is left after collapsing.
    QTest::newRow("padded line") << "machine-mem.txt" << 0 << "6758"
                                 << "python3"
                                 << "2.1"
                                 << "1.2"
                                 << "/usr/bin/python3 -c import " << false;
    // Command name "two words": its second word leads the tooltip.
    QTest::newRow("name with a space") << "machine-mem.txt" << 1 << "6755"
                                       << "two"
                                       << "0.1"
                                       << "0.2"
                                       << "words /usr/bin/python3 /tmp/fxps/" << false;
    // Arguments "my  spaced   name" come out single-spaced.
    QTest::newRow("runs of spaces in the command line") << "machine-mem.txt" << 2 << "6759"
                                                        << "python3"
                                                        << "0.0"
                                                        << "0.1"
                                                        << "my spaced name -c import" << false;
    QTest::newRow("root") << "machine-mem.txt" << 3 << "6960"
                          << "[Root] cmake"
                          << "0.0"
                          << "0.0"
                          << "/usr/bin/cmake -E cmake_aut" << true;
    QTest::newRow("pid 1, right-aligned") << "machine-mem.txt" << 5 << "1"
                                          << "[Root] process_api"
                                          << "0.6"
                                          << "0.0"
                                          << "/process_api --firecracker-" << true;
    QTest::newRow("two-digit cpu share") << "machine-cpu.txt" << 0 << "6760"
                                         << "python3"
                                         << "95.9"
                                         << "0.0"
                                         << "/usr/bin/python3 -c import " << false;
    QTest::newRow("kernel thread") << "machine-cpu.txt" << 4 << "350"
                                   << "[Root] kdamond.0"
                                   << "0.1"
                                   << "0.0"
                                   << "[kdamond.0] " << true;
    QTest::newRow("user Root is not root") << "usernames.txt" << 0 << "12428"
                                           << "python3"
                                           << "8.9"
                                           << "0.9"
                                           << "/usr/bin/python3 -c import " << false;
    QTest::newRow("user rootx is not root") << "usernames.txt" << 1 << "12429"
                                            << "python3"
                                            << "9.6"
                                            << "0.7"
                                            << "/usr/bin/python3 -c import " << false;
    QTest::newRow("user root") << "usernames.txt" << 2 << "12430"
                               << "[Root] python3"
                               << "5.2"
                               << "0.6"
                               << "/usr/bin/python3 -c import " << true;
}

void tst_processrows::cells()
{
    QFETCH(QString, file);
    QFETCH(int, index);

    const QVector<ProcessRow> rows = processRowsFromPs(fixture("ps/" + file));
    QVERIFY(index < rows.size());
    const ProcessRow &row = rows.at(index);
    QTEST(row.pid, "pid");
    QTEST(row.name, "name");
    QTEST(row.cpu, "cpu");
    QTEST(row.mem, "mem");
    QTEST(row.command, "command");
    QTEST(row.root, "root");
}

void tst_processrows::brokenOutput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pids");
    QTest::addColumn<QString>("commands");

    const QString row =
        QStringLiteral("nobody    6758  2.1 1.2 python3         /usr/bin/python3 -c import \n");

    // Nothing, or too little for the header and the final newline to go.
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("newline only") << QStringLiteral("\n") << QString() << QString();
    QTest::newRow("header cut short")
        << QStringLiteral("RUSER      PID %CP") << QString() << QString();
    QTest::newRow("header only") << header << QString() << QString();
    QTest::newRow("no newline at all")
        << QStringLiteral("nobody    6758  2.1 1.2 python3") << QString() << QString();

    // The pipeline overran its wait: the unterminated last line is dropped.
    QTest::newRow("last line cut short")
        << header + row + QStringLiteral("nobody    6760 95.9 0.0 pyth") << "6758"
        << "/usr/bin/python3 -c import ";

    // A line that cannot fill the four cells gives no row; the others stay.
    QTest::newRow("four words") << header + QStringLiteral("nobody 6760 95.9 0.0\n") + row << "6758"
                                << "/usr/bin/python3 -c import ";
    QTest::newRow("one word") << header + row + QStringLiteral("nobody\n") << "6758"
                              << "/usr/bin/python3 -c import ";
    QTest::newRow("empty line in between")
        << header + row + QStringLiteral("\n") + row << "6758 6758"
        << "/usr/bin/python3 -c import |/usr/bin/python3 -c import ";
    // Five words: the row is there, with an empty tooltip.
    QTest::newRow("five words") << header + QStringLiteral("nobody 6760 95.9 0.0 python3\n") + row
                                << "6760 6758"
                                << "|/usr/bin/python3 -c import ";
    // Six words of which the last is empty: what a padded line leaves.
    QTest::newRow("five words and padding")
        << header + QStringLiteral("nobody 6760 95.9 0.0 python3 \n") << "6760"
        << "";
}

void tst_processrows::brokenOutput()
{
    QFETCH(QString, text);
    QFETCH(QString, pids);
    QFETCH(QString, commands);

    const QVector<ProcessRow> rows = processRowsFromPs(text);
    QCOMPARE(pidsOf(rows).join(QLatin1Char(' ')), pids);
    QStringList lines;
    for (const ProcessRow &row : rows)
        lines.append(row.command);
    QCOMPARE(lines.join(QLatin1Char('|')), commands);
}

void tst_processrows::pipeline_data()
{
    QTest::addColumn<ProcessOrder>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sortColumn"); // the cell the rows come sorted by

    QTest::newRow("memory") << ProcessOrder::ByMemory
                            << "ps ax -o \"%u %p %C\" -o pmem -o \"%c %a\" --sort=-pmem|head -16"
                            << 3;
    QTest::newRow("cpu") << ProcessOrder::ByCpu
                         << "ps ax -o \"%u %p %C\" -o pmem -o \"%c %a\" --sort=-%cpu|head -16" << 2;
}

// The pipeline as the window runs it, through the real bash and ps: its
// output parses into at most fifteen rows, largest first.
void tst_processrows::pipeline()
{
    QFETCH(ProcessOrder, order);
    QFETCH(QString, text);
    QFETCH(int, sortColumn);
    QCOMPARE(psPipeline(order), text);

    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), psPipeline(order)});
    QVERIFY(bash.waitForFinished(60000));
    QCOMPARE(bash.exitCode(), 0);
    const QVector<ProcessRow> rows =
        processRowsFromPs(QString::fromUtf8(bash.readAllStandardOutput()));
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.size() <= 15);
    double previous = 1e9;
    for (const ProcessRow &row : rows) {
        bool ok = false;
        QVERIFY(row.pid.toLongLong(&ok) > 0 && ok);
        const double share = (sortColumn == 2 ? row.cpu : row.mem).toDouble(&ok);
        QVERIFY2(ok, qPrintable(row.cpu + " " + row.mem));
        QVERIFY2(share <= previous,
                 qPrintable(QStringLiteral("%1 after %2").arg(share).arg(previous)));
        previous = share;
    }
}

QTEST_APPLESS_MAIN(tst_processrows)
#include "tst_processrows.moc"
