// The process table's rows, cut out of the text the ps pipeline prints:
//   ps ax --cols 8192 -o ruser:32,pid:7,%cpu:8,%mem:5,comm:15,args --sort=-pmem|head -16
// and out of what the older pipeline printed on procps-ng 3.3 and 4, in ps's
// own column widths. Real captures come from tests/fixtures/ps; the broken
// outputs below (cut short, lines missing cells) are what a failing or
// interrupted pipeline leaves behind, built from the same header and widths.
#include "processrows.h"

#include "fixture.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtTest>

namespace {

// The heading of the pipeline's own widths, which psLine repeats. Counting characters from 0, the
// user starts at 0, the pid ends at 39, %CPU at 48 and %MEM at 54, the name starts at 56 and the
// command line at 72. A change of widths has to be made here and in psLine together.
const QString header = QStringLiteral(
    "RUSER                                PID     %CPU  %MEM COMMAND         COMMAND\n");

// A line as ps prints it in the pipeline's widths.
QString psLine(const QString &user, const QString &pid, const QString &cpu, const QString &mem,
               const QString &name, const QString &command)
{
    // A negative width pads on the right, a positive one on the left. The widths are minimums: a
    // longer value is not cut but pushes the cells after it to the right, which the test of the
    // nine-digit pid relies on. The command goes in last, so a percent sign in it is never taken
    // for a marker.
    return QStringLiteral("%1 %2 %3 %4 %5 %6\n")
        .arg(user, -32)
        .arg(pid, 7)
        .arg(cpu, 8)
        .arg(mem, 5)
        .arg(name, -15)
        .arg(command);
}

// Single-spaced and short, so that it should come back from the parser unchanged: the tables below
// compare the row's command with this same string.
const QString python = QStringLiteral("/usr/bin/python3 -c import time");
// Built from python, so it must stay below it: objects at namespace scope in one file are
// constructed in the order they are written. It ends in a newline, which some cases take off or
// leave out on purpose.
const QString row = psLine("nobody", "6758", "2.1", "1.2", "python3", python);

// Keeps the order of the rows, so that one joined string checks which processes were read, how
// many, and in what order.
QStringList pidsOf(const QVector<ProcessRow> &rows)
{
    QStringList pids;
    // The loop's row hides the constant row defined above.
    for (const ProcessRow &row : rows)
        pids.append(row.pid);
    return pids;
}

// One letter per row: R for a root row, - for a tickable one.
QString rootMask(const QVector<ProcessRow> &rows)
{
    // Letter n belongs to pid n of pidsOf, as both walk the same rows from the first.
    QString mask;
    for (const ProcessRow &row : rows)
        mask.append(row.root ? QLatin1Char('R') : QLatin1Char('-'));
    return mask;
}

} // namespace

// Lets Qt's meta-type system carry the order, which addColumn and QFETCH use in the pipeline test.
// The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(ProcessOrder)

class tst_processrows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row of that table. Renaming one of a pair without the other leaves the test without its
    // rows.
    void fixtures_data();
    void fixtures();
    void cells_data();
    void cells();
    void brokenOutput_data();
    void brokenOutput();
    void longCommand_data();
    void longCommand();
    void pipeline_data();
    void pipeline();
};

// Each row names a capture, its pids in order and the matching root mask. In machine-mem.txt, for
// example, the seventh letter is a dash, so the seventh pid, 6760, is one the user may tick.
void tst_processrows::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pids");
    QTest::addColumn<QString>("roots");

    // The pipeline's own widths, on this machine.
    QTest::newRow("memory order, 10 % and a spaced name")
        << "webcontent-mem.txt"
        << "28125 28126 28186 28272 28263 28414 1 28469 28474 28121 22503 24366 1503 23319 28473"
        << "---RRRRRRRRRRRR";
    // The same kind of widths as in the row above but another order: the ordinary processes are no
    // longer together at the top, so the mask has its dashes in places 1, 4 and 5.
    QTest::newRow("cpu order, 10 % and a spaced name")
        << "webcontent-cpu.txt"
        << "28125 28478 28469 28186 28126 28272 28465 28414 28458 28121 28263 350 1 24366 15"
        << "-RR--RRRRRRRRRR";
    // ps's own widths, cut at 80 columns (procps-ng 4).
    QTest::newRow("memory order")
        << "machine-mem.txt"
        << "6758 6755 6759 6960 6966 1 6760 6970 1458 3512 6753 6754 6756 6969 6808"
        << "---RRR-RRRRRRRR";
    QTest::newRow("cpu order") << "machine-cpu.txt"
                               << "6760 6966 6758 1 350 6755 23 6759 3512 3511 12 35 343 47 1458"
                               << "-R-RR-R-RRRRRRR";
    // Only the exact name counts: the first two pids belong to Root and rootx and get a dash, the
    // third belongs to root and gets an R.
    QTest::newRow("Root, rootx and root")
        << "usernames.txt"
        << "12428 12429 12430 1 12434 1458 10232 7868 7863 10234 10240 7856 7850 12432 12421"
        << "--RRRRRRRRRRRRR";
    QTest::newRow("old pipeline, figures touching, wide name")
        << "webcontent-oldpipeline-mem.txt"
        << "28125 28126 28186 28272 28263 28414 1 28469 28482 28121 22503 24366 1503 23319 28120"
        << "---RRRRRRRRRRRR";
    QTest::newRow("procps-ng 4, figures touching")
        << "ps-procps4-mem-over-10pc.txt"
        << "22198 22107 22246 22274 12131 22336 12185 21422 12679 16253 22357 22330 1 22362 22366"
        << "RRRRRRRRRRRRRRR";
    QTest::newRow("procps-ng 3.3.17, lines of any width")
        << "ps-procps3.3.17-mem-over-10pc.txt"
        << "28382 28208 28745 12131 22772 24870 28818 27512 24743 12185 12679 21422 28023 28799 1"
        << "RRRRR-R--RRRRRR";
    QTest::newRow("long user names") << "ps-procps4-longusers-webcontent.txt"
                                     << "25781 25782 25783 25784 25775 25847 25850 26064 12131 "
                                        "22772 24870 24955 25958 26011 24743"
                                     << "----RRRRRR--RR-";
    QTest::newRow("a build hogging the machine")
        << "ps-hog-procps4.txt"
        << "17138 17391 16984 17086 17451 17877 17814 12131 17970 5502 6189 12185 18031 12679 16253"
        << "RRRRRRRRRRRRRRR";
    // Kernel threads have no command line of their own; ps prints their name in brackets instead,
    // so they still give full rows.
    QTest::newRow("cpu order, kernel threads")
        << "ps-procps4-cpu-kthreads.txt"
        << "26394 26064 25775 25850 25847 26238 26011 25944 349 24743 1 24870 24955 22772 15"
        << "RRRRRRRRR-R--RR";
    // busybox's ps refuses --sort: nothing on its standard output.
    QTest::newRow("busybox") << "ps-busybox1.35.stdout.txt"
                             << ""
                             << "";
}

// The header goes, every other line gives a row, in the pipeline's order;
// both figures read as numbers, the name is there, no cell runs on.
void tst_processrows::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, pids);
    QFETCH(QString, roots);

    const QString text = fixture("ps/" + file);
    const QVector<ProcessRow> rows = processRowsFromPs(text);
    // Compared as joined text, so a failure prints both whole lists.
    QCOMPARE(pidsOf(rows).join(QLatin1Char(' ')), pids);
    QCOMPARE(rootMask(rows), roots);
    // One newline is the header's, so sixteen lines make fifteen rows. The busybox capture has no
    // newline at all, which would give -1; qMax turns that into the 0 rows expected.
    QCOMPARE(rows.size(), qMax(0, text.count(QLatin1Char('\n')) - 1));

    for (const ProcessRow &row : rows) {
        bool ok = false;
        const double cpu = row.cpu.toDouble(&ok);
        QVERIFY2(ok && cpu >= 0, qPrintable(row.pid + ": " + row.cpu));
        const double mem = row.mem.toDouble(&ok);
        // Memory has an upper bound of 100 and the cpu share above has none, since a process with
        // several threads can go past 100 %.
        QVERIFY2(ok && mem >= 0 && mem <= 100, qPrintable(row.pid + ": " + row.mem));
        QVERIFY(!row.name.isEmpty() && !row.name.endsWith(QLatin1Char(' ')));
        QVERIFY(!row.command.endsWith(QLatin1Char(' ')));
        // The one character more is the ellipsis that marks a cut command line.
        QVERIFY(row.command.size() <= commandChars + 1);
        // Checks both directions: a root row must carry the prefix in its name, and a row without
        // root must not.
        QCOMPARE(row.name.startsWith(QLatin1String("[Root] ")), row.root);
    }
}

void tst_processrows::cells_data()
{
    // The rows below stream one value for each column, in this order and with the same types. The
    // index counts from 0 within the file's parsed rows, header left out.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<QString>("mem");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("root");

    // The pipeline's own widths: the whole command line, single-spaced.
    QTest::newRow("10 % of memory, name with a space")
        << "webcontent-mem.txt" << 0 << "28125"
        << "Web Content"
        << "73.2"
        << "10.8"
        << "/usr/bin/python3 /tmp/i31/hold.py Web Content 2600 /tmp/i31/r1 -contentproc two spaces"
        << false;
    // Each of the four wide characters takes two cells of the name's column.
    QTest::newRow("wide characters in the name")
        << "webcontent-mem.txt" << 1 << "28126" << QString::fromUtf8("网页内容 x") << "8.3"
        << "1.6"
        << QString::fromUtf8("/usr/bin/python3 /tmp/i31/hold.py 网页内容 x 400 /tmp/i31/r2")
        << false;
    // These 58 characters are the start of the huge command line; the next row fills up the rest
    // with the letter a.
    const QString held =
        QStringLiteral("/usr/bin/python3 /tmp/i31/hold.py python3 300 /tmp/i31/r3 ");
    // The expected text is 58 characters, then commandChars - 58 times the letter a, then the
    // ellipsis: commandChars + 1 in all. It follows commandChars when that changes, as long as it
    // stays at 58 or more.
    QTest::newRow("command line of 1.2 MB")
        << "webcontent-mem.txt" << 2 << "28186"
        << "python3"
        << "8.6"
        << "1.4" << held + QString(commandChars - held.size(), QLatin1Char('a')) + QChar(0x2026)
        << false;
    QTest::newRow("pid 1") << "webcontent-mem.txt" << 6 << "1"
                           << "[Root] process_api"
                           << "0.5"
                           << "0.0"
                           << "/process_api --firecracker-init --addr 0.0.0.0:2024 "
                              "--max-ws-buffer-size 32768 --block-local-connections "
                              "--log-vsock-port 5002 --control-vsock-port 5001 "
                              "--listen-vsock-port 2024 --tcp-readiness-only --auth-required"
                           << true;
    QTest::newRow("kernel thread, cpu order") << "webcontent-cpu.txt" << 11 << "350"
                                              << "[Root] kdamond.0"
                                              << "0.6"
                                              << "0.0"
                                              << "[kdamond.0]" << true;

    // ps's own widths: %CPU and %MEM touch at 10 % and more; lines end at 80
    // columns on procps-ng 4, padded with spaces.
    QTest::newRow("old pipeline: 72.810.8") << "webcontent-oldpipeline-mem.txt" << 0 << "28125"
                                            << "Web Content"
                                            << "72.8"
                                            << "10.8"
                                            << "/usr/bin/python3 /tmp/i31/h" << false;
    // The name is ten cells wide but only six characters long, so the command line begins four
    // characters earlier in the string than a count of cells suggests. A plain character offset
    // would lose its first four; the expected text is the same as in the row before.
    QTest::newRow("old pipeline: wide characters")
        << "webcontent-oldpipeline-mem.txt" << 1 << "28126" << QString::fromUtf8("网页内容 x")
        << "8.3"
        << "1.6"
        << "/usr/bin/python3 /tmp/i31/h" << false;
    // ps prints one decimal for each figure, so 61.111.2 has to come apart as 61.1 and 11.2, not
    // as 61.11 and 1.2.
    QTest::newRow("procps-ng 4: 61.111.2") << "ps-procps4-mem-over-10pc.txt" << 0 << "22198"
                                           << "[Root] python3"
                                           << "61.1"
                                           << "11.2"
                                           << "/usr/bin/python3 /home/user/ho" << true;
    QTest::newRow("procps-ng 3.3.17: 60.0 11.2, not cut")
        << "ps-procps3.3.17-mem-over-10pc.txt" << 0 << "28382"
        << "[Root] python3"
        << "60.0"
        << "11.2"
        << "/usr/bin/python3 /home/user/hog2.py 2700 /home/user/ready33 40" << true;
    QTest::newRow("procps-ng 3.3.17: 0.9 beside 16.4")
        << "ps-procps3.3.17-mem-over-10pc.txt" << 1 << "28208"
        << "[Root] cc1plus"
        << "16.4"
        << "0.9" << QString() << true; // command checked by its start below
    // The user is not root, so the shortened name must neither bring the prefix nor shift the
    // other cells.
    QTest::newRow("long user name, cut by ps")
        << "ps-procps4-longusers-webcontent.txt" << 0 << "25781"
        << "python3"
        << "11.2"
        << "1.6"
        << "/usr/bin/python3 -c import" << false;
    QTest::newRow("Web Content, procps-ng 4")
        << "ps-procps4-longusers-webcontent.txt" << 3 << "25784"
        << "Web Content"
        << "10.2"
        << "1.4"
        << "/usr/bin/python3 -c import" << false;
    QTest::newRow("name with a space") << "machine-mem.txt" << 1 << "6755"
                                       << "two words"
                                       << "0.1"
                                       << "0.2"
                                       << "/usr/bin/python3 /tmp/fxps/" << false;
    QTest::newRow("runs of spaces in the command line") << "machine-mem.txt" << 2 << "6759"
                                                        << "python3"
                                                        << "0.0"
                                                        << "0.1"
                                                        << "my spaced name -c import" << false;
    QTest::newRow("two-digit cpu share") << "machine-cpu.txt" << 0 << "6760"
                                         << "python3"
                                         << "95.9"
                                         << "0.0"
                                         << "/usr/bin/python3 -c import" << false;
    QTest::newRow("kernel thread") << "ps-procps4-cpu-kthreads.txt" << 8 << "349"
                                   << "[Root] kdamond.0"
                                   << "1.1"
                                   << "0.0"
                                   << "[kdamond.0]" << true;
    // This row and the next two fix the comparison as exact: neither another case nor a longer
    // name that begins with root may count as root.
    QTest::newRow("user Root is not root") << "usernames.txt" << 0 << "12428"
                                           << "python3"
                                           << "8.9"
                                           << "0.9"
                                           << "/usr/bin/python3 -c import" << false;
    QTest::newRow("user rootx is not root") << "usernames.txt" << 1 << "12429"
                                            << "python3"
                                            << "9.6"
                                            << "0.7"
                                            << "/usr/bin/python3 -c import" << false;
    QTest::newRow("user root") << "usernames.txt" << 2 << "12430"
                               << "[Root] python3"
                               << "5.2"
                               << "0.6"
                               << "/usr/bin/python3 -c import" << true;
}

void tst_processrows::cells()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(QString, command);

    const QVector<ProcessRow> rows = processRowsFromPs(fixture("ps/" + file));
    // Ends the test here when the capture gave too few rows, as at() below must not be called past
    // the end.
    QVERIFY(index < rows.size());
    const ProcessRow &row = rows.at(index);
    QTEST(row.pid, "pid");
    QTEST(row.name, "name");
    QTEST(row.cpu, "cpu");
    QTEST(row.mem, "mem");
    // An empty command in the table does not mean an empty cell: it marks the one row whose
    // command line is too long to write out. Its start is compared instead, and its end must be
    // the ellipsis. A really empty command is covered by brokenOutput.
    if (command.isEmpty()) {
        QVERIFY2(row.command.startsWith(QLatin1String("/usr/lib/gcc/x86_64-linux-gnu/12/cc1plus "
                                                      "-quiet -I /home/user/tmp/build/tests/")),
                 qPrintable(row.command.left(80)));
        QVERIFY(row.command.endsWith(QChar(0x2026)));
    } else {
        QCOMPARE(row.command, command);
    }
    QTEST(row.root, "root");
}

// The rows are built by joining the header, the good row and a damaged line. The good row usually
// comes after the damaged one, to show that reading goes on past it.
void tst_processrows::brokenOutput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pids");
    QTest::addColumn<QString>("commands");

    // Nothing, or too little for the header and the final newline to go.
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("newline only") << QStringLiteral("\n") << QString() << QString();
    QTest::newRow("header cut short")
        << QStringLiteral("RUSER                                PID     %CP") << QString()
        << QString();
    QTest::newRow("header only") << header << QString() << QString();
    QTest::newRow("no newline at all") << row.chopped(1) << QString() << QString();
    // Without the columns named, nothing is read: plain ps's own header.
    QTest::newRow("other columns")
        << QStringLiteral("    PID TTY          TIME CMD\n   6758 pts/0    00:00:00 bash\n")
        << QString() << QString();
    // The last COMMAND is the heading of the command line; the first one, over the name, stays.
    // The good row that follows must not be read, as one of the needed columns is not named.
    QTest::newRow("header cut before the command line")
        << header.left(header.lastIndexOf(QLatin1String("COMMAND"))) + QLatin1Char('\n') + row
        << QString() << QString();

    // The pipeline overran its wait: the unterminated last line is dropped.
    QTest::newRow("last line cut short") << header + row + row.left(50) << "6758" << python;

    // A line that cannot fill the cells gives no row; the others stay.
    QTest::newRow("user and pid only")
        << header + psLine("nobody", "6760", "", "", "", "").left(41) + QLatin1Char('\n') + row
        << "6758" << python;
    // trimmed() leaves the line ending right after the 0.0 of the memory cell. With no name there
    // is no row, unlike the case further down where only the command line is missing.
    QTest::newRow("no command name")
        << header + psLine("nobody", "6760", "95.9", "0.0", "", "").trimmed() + QLatin1Char('\n')
               + row
        << "6758" << python;
    // A pid wider than its column would be read cut.
    QTest::newRow("pid pushed past its column")
        << header + psLine("nobody", "123456789", "95.9", "0.0", "python3", python) + row << "6758"
        << python;
    // The line keeps its widths and starts with 32 blanks, so the other cells are in place and it
    // is the missing user alone that costs the row.
    QTest::newRow("no user") << header + psLine("", "6760", "95.9", "0.0", "python3", python) + row
                             << "6758" << python;
    // "9 5.9" still fits the eight characters of its column, so nothing is shifted; the line is
    // refused for the content of the cell.
    QTest::newRow("a space inside a figure")
        << header + psLine("nobody", "6760", "9 5.9", "0.0", "python3", python) + row << "6758"
        << python;
    QTest::newRow("one word") << header + row + QStringLiteral("nobody\n") << "6758" << python;
    // The same pid twice gives two rows: nothing is merged.
    QTest::newRow("empty line in between")
        << header + row + QStringLiteral("\n") + row << "6758 6758" << python + "|" + python;
    // A name and no command line: the row is there, with an empty tooltip.
    QTest::newRow("no command line")
        << header + psLine("nobody", "6760", "95.9", "0.0", "python3", "").trimmed()
               + QLatin1Char('\n') + row
        << "6760 6758"
        << "|" + python;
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
    // No rows and one row with an empty command both join to an empty string; the comparison of
    // pids above tells them apart. For an empty command followed by the good row the result starts
    // with the separator.
    QCOMPARE(lines.join(QLatin1Char('|')), commands);
}

void tst_processrows::longCommand_data()
{
    QTest::addColumn<QString>("command"); // as ps prints it
    QTest::addColumn<QString>("shown");   // as the row keeps it

    // All lengths below are taken from commandChars, so the cases stay on the boundary when the
    // limit changes.
    const QString full(commandChars, QLatin1Char('x'));
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("as long as is kept") << full << full;
    // One character over the limit is replaced by the ellipsis, so the shown text is as long as
    // the original. The row above, exactly at the limit, gets no ellipsis.
    QTest::newRow("one more") << full + "y" << full + ellipsis;
    // U+1F600 is two halves in a QString: never one of them alone.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The first half of the face is the last character within the limit and the second half the
    // first one beyond it. The whole face goes, and the text is one character shorter than the
    // limit before its ellipsis.
    QTest::newRow("a character in two halves at the cut")
        << full.left(commandChars - 1) + face + "z" << full.left(commandChars - 1) + ellipsis;
    // Here both halves are the last two characters within the limit, so the face stays and just
    // the z is cut.
    QTest::newRow("a character in two halves before the cut")
        << full.left(commandChars - 2) + face + "z"
        << full.left(commandChars - 2) + face + ellipsis;
    // 1048576 characters, far more than the 8192 columns the pipeline asks ps for: the limit must
    // hold without that help.
    QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('x')) << full + ellipsis;
}

// A command line longer than is kept ends in "…" after commandChars.
void tst_processrows::longCommand()
{
    QFETCH(QString, command);
    const QVector<ProcessRow> rows =
        processRowsFromPs(header + psLine("nobody", "6758", "2.1", "1.2", "python3", command));
    // Stops the test before first() is called on an empty list.
    QCOMPARE(rows.size(), 1);
    QTEST(rows.first().command, "shown");
}

void tst_processrows::pipeline_data()
{
    QTest::addColumn<ProcessOrder>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sortColumn"); // the cell the rows come sorted by

    // The command is written out here in full and not built from parts, so that any change to
    // psPipeline has to be made here as well.
    QTest::newRow("memory") << ProcessOrder::ByMemory
                            << "ps ax --cols 8192 -o ruser:32,pid:7,%cpu:8,%mem:5,comm:15,args "
                               "--sort=-pmem|head -16"
                            << 3;
    QTest::newRow("cpu") << ProcessOrder::ByCpu
                         << "ps ax --cols 8192 -o ruser:32,pid:7,%cpu:8,%mem:5,comm:15,args "
                            "--sort=-%cpu|head -16"
                         << 2;
}

// The pipeline as the window runs it, through the real bash and ps: its
// output parses into at most fifteen rows, largest first.
void tst_processrows::pipeline()
{
    QFETCH(ProcessOrder, order);
    QFETCH(QString, text);
    QFETCH(int, sortColumn);
    // Checked before anything is started: the rest of the test runs what psPipeline returns.
    QCOMPARE(psPipeline(order), text);

    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), psPipeline(order)});
    // Waits up to a minute, for a busy machine. It is false too when bash could not be started.
    QVERIFY(bash.waitForFinished(60000));
    // Without pipefail the shell reports the status of head, the last command. A ps that failed
    // and printed nothing is caught by the check for empty rows below.
    QCOMPARE(bash.exitCode(), 0);
    const QVector<ProcessRow> rows =
        processRowsFromPs(QString::fromUtf8(bash.readAllStandardOutput()));
    QVERIFY(!rows.isEmpty());
    // head lets sixteen lines through, and the first is the header.
    QVERIFY(rows.size() <= 15);
    // Higher than a share ps would print, so the first row passes the comparison.
    double previous = 1e9;
    for (const ProcessRow &row : rows) {
        bool ok = false;
        // The conversion stands on the left of && and so has set ok by the time it is read.
        QVERIFY(row.pid.toLongLong(&ok) > 0 && ok);
        // Both figures apart, whatever their width.
        const double cpu = row.cpu.toDouble(&ok);
        QVERIFY2(ok, qPrintable(row.cpu + " " + row.mem));
        const double mem = row.mem.toDouble(&ok);
        QVERIFY2(ok, qPrintable(row.cpu + " " + row.mem));
        // Only 2 is looked at: it selects the cpu share, and another value selects memory.
        const double share = sortColumn == 2 ? cpu : mem;
        // Equal shares are allowed, as several processes often show the same figure, such as 0.0.
        QVERIFY2(share <= previous,
                 qPrintable(QStringLiteral("%1 after %2").arg(share).arg(previous)));
        previous = share;
    }
}

// No application object is created. The one process started here is waited for with a blocking
// call, which needs no event loop.
QTEST_APPLESS_MAIN(tst_processrows)
#include "tst_processrows.moc"
