// The process window against hostile tools: a `ps` that is missing, hangs or
// prints short, empty or garbage lines, and a `kill` that is missing or
// refuses pids. The table must follow its rules, the refresh loop must go on,
// nothing may be left running, and no row whose pid is not a positive number
// may ever put that pid in front of `kill`. Fake tools are scripts first on
// PATH (the window's /bin/bash finds `ps` there); every fake exports a marker
// so that it and whatever it started can be found in /proc.
#include "faketools.h"
#include "monitorwindow.h"
#include "procfs.h"
#include "testaccess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

using T = TestAccess;

namespace {

// The hanging fakes sleep for ten minutes; the window waits three seconds
// for its pipeline, or for `kill`, and then ends it. A refresh that outlasts
// this bound has not cut the hang, while a machine many times slower or fully
// busy stays far inside it.
constexpr qint64 hangCutMs = 30000;
// How long ended processes may take to leave /proc on a busy machine.
constexpr int reapedMs = 10000;

// The pipeline's columns, with room in the pid column for the hostile pids
// below: each line is read at the places the header gives.
const QByteArray header =
    "RUSER                                     PID     %CPU  %MEM COMMAND         COMMAND\n";

QByteArray row(const QByteArray &pid, const QByteArray &name = "sleep")
{
    return "nobody                           " + pid.rightJustified(12) + "      0.0   0.0 "
           + name.leftJustified(15) + " " + name + " 600\n";
}

QStringList pidsOf(const QTableWidget *table)
{
    QStringList pids;
    for (int r = 0; r < table->rowCount(); ++r)
        pids << (table->item(r, 0) ? table->item(r, 0)->whatsThis() : QStringLiteral("<empty>"));
    return pids;
}

} // namespace

class tst_faults_ps : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hostilePs_data();
    void hostilePs();
    void hostilePidsNeverReachKill();
    void failingKill_data();
    void failingKill();

private:
    QTableWidget *table() const { return window->findChild<QTableWidget *>("tableWidget"); }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }

    FakeTools fakes;
    std::unique_ptr<monitorwindow> window;
};

void tst_faults_ps::init()
{
    fakes.init();
    window = std::make_unique<monitorwindow>(nullptr);
    QVERIFY(table() && button("pushButton") && button("pushButton_2") && button("pushButton_3"));
}

void tst_faults_ps::cleanup()
{
    window.reset();
    fakes.cleanup();
}

void tst_faults_ps::hostilePs_data()
{
    QTest::addColumn<QByteArray>("script"); // null: no ps at all
    QTest::addColumn<QByteArray>("output"); // printed as it is when there is no script
    QTest::addColumn<QStringList>("pids");  // the table's rows, by pid

    const QByteArray none;
    QByteArray noise(4096, '\0');
    QRandomGenerator random(1216);
    for (char &byte : noise)
        byte = char(1 + random.bounded(255));
    QByteArray many = header;
    for (int pid = 100; pid < 1100; ++pid)
        many += row(QByteArray::number(pid));
    QStringList first15;
    for (int pid = 100; pid < 115; ++pid)
        first15 << QString::number(pid);
    QByteArray crlf = header + row("10") + row("11");
    crlf.replace("\n", "\r\n");

    QTest::newRow("ps missing") << none << none << QStringList();
    QTest::newRow("ps hangs silent")
        << QByteArray("trap '' TERM HUP INT\nsleep 600 & wait\nsleep 600\n") << none
        << QStringList();
    // head keeps what it has read until its input ends: nothing reaches the
    // window before the wait runs out.
    QTest::newRow("ps hangs after two rows")
        << QByteArray("printf '%s' '" + header + row("10") + row("11")
                      + "'\ntrap '' TERM HUP INT\nsleep 600 & wait\nsleep 600\n")
        << none << QStringList();
    QTest::newRow("ps fails") << QByteArray("echo 'ps: unknown user-defined format' >&2\nexit 1\n")
                              << none << QStringList();
    QTest::newRow("only the header") << none << header << QStringList();
    QTest::newRow("only empty lines") << none << QByteArray("\n\n\n\n") << QStringList();
    QTest::newRow("short lines among rows")
        << none
        << header + row("10") + "nobody\n" + "nobody 11 0.0 0.0\n" + "x y z w\n" + row("12") + " \n"
        << QStringList{"10", "12"};
    QTest::newRow("empty lines among rows")
        << none << header + "\n" + row("10") + "\n\n" + row("11") << QStringList{"10", "11"};
    QTest::newRow("no final newline")
        << none << header + row("10") + row("11").trimmed() << QStringList{"10"};
    QTest::newRow("NUL inside") << none << header + row("10") + '\0' + row("11") + row("12")
                                << QStringList{"10"};
    QTest::newRow("invalid UTF-8")
        << none << header + row("10", "\xff\xfe\xc3") + row("11") << QStringList{"10", "11"};
    QTest::newRow("CR LF line ends") << none << crlf << QStringList{"10", "11"};
    QTest::newRow("1 MB command line")
        << none << header + row("10", QByteArray(1024 * 1024, 'c')) + row("11")
        << QStringList{"10", "11"};
    QTest::newRow("a thousand rows") << none << many << first15;
    QTest::newRow("random bytes") << none << noise << QStringList{QStringLiteral("*")};
}

// Whatever ps does, the refresh ends within its waits, fills the table by its
// rules, leaves nothing running and arms its timer for the next one; and the
// window is as good as new once ps answers again.
void tst_faults_ps::hostilePs()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, output);
    QFETCH(QStringList, pids);

    if (!script.isNull()) {
        fakes.writeFake(QStringLiteral("ps"), script);
    } else if (!output.isNull()) {
        fakes.writeOutput(QStringLiteral("ps"), output);
    } else {
        // Everything the pipeline needs but ps.
        QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("head")),
                            fakes.filePath(QStringLiteral("head"))));
        fakes.onlyFakesOnPath();
    }

    // As the window's machine has it open: the next refresh is asked for
    // whatever this one found.
    T::popup(*window).shown = true;
    QElapsedTimer clock;
    clock.start();
    window->getinfo();
    const qint64 took = clock.elapsed();
    QVERIFY2(took < hangCutMs, qPrintable(QStringLiteral("the refresh took %1 ms").arg(took)));

    if (pids == QStringList{QStringLiteral("*")}) {
        // Noise: as many rows as lines of five words or more, at most fifteen,
        // each complete.
        QVERIFY(table()->rowCount() <= 15);
        for (int r = 0; r < table()->rowCount(); ++r)
            for (int c = 0; c < table()->columnCount(); ++c)
                QVERIFY(table()->item(r, c));
    } else {
        QCOMPARE(pidsOf(table()), pids);
    }
    QVERIFY(T::timer(*window)->isActive());
    QVERIFY(button("pushButton_2")->isEnabled());
    QVERIFY(button("pushButton_3")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(fakes.running(), 0, reapedMs);

    fakes.restorePath();
    window->getinfo();
    QCOMPARE(table()->rowCount(), 15);
    QVERIFY(T::timer(*window)->isActive());
}

// Rows whose pid field is anything but a positive number can be ticked like
// any other, but `kill` never sees their pids: it gets only the real ones,
// each as an argument of its own.
void tst_faults_ps::hostilePidsNeverReachKill()
{
    const QList<QByteArray> hostile{"-1",
                                    "0",
                                    "-0",
                                    "00",
                                    "+5",
                                    "0x1F",
                                    "1e3",
                                    "4242x",
                                    "-9",
                                    "--",
                                    "-s",
                                    "KILL",
                                    "%1",
                                    "$$",
                                    "`id`",
                                    "$(id)",
                                    "99999999999",
                                    "4\xc2\xa0"
                                    "2"};
    QByteArray output = header;
    for (const QByteArray &pid : hostile)
        output += row(pid);
    output += row("4242") + row("31000");
    fakes.writeOutput(QStringLiteral("ps"), output);
    window->getinfo();
    // Sixteen lines pass head: the header and the first fifteen rows, all
    // hostile. Tick them all.
    QCOMPARE(table()->rowCount(), 15);
    for (int r = 0; r < table()->rowCount(); ++r) {
        QTableWidgetItem *box = table()->item(r, 3);
        QVERIFY(box);
        box->setCheckState(Qt::Checked);
        emit table()->itemClicked(box);
    }
    QCOMPARE(T::killlist(*window).size(), 15);

    fakes.writeFake(QStringLiteral("kill"), "printf '[%s]\\n' \"$@\" >> \"$dir/kill.log\"\n");
    QTest::mouseClick(button("pushButton"), Qt::LeftButton);
    QVERIFY2(!QFile::exists(fakes.filePath(QStringLiteral("kill.log"))),
             "kill was started for rows without a real pid");
    QVERIFY(T::killlist(*window).isEmpty());
    QVERIFY(button("pushButton")->isEnabled());

    // The same, with two real processes listed among them, through the
    // `kill` tool as where the kernel has no pidfds.
    QProcess first;
    QProcess second;
    QVERIFY(startSleeps({&first, &second}));
    const QByteArray one = QByteArray::number(first.processId());
    const QByteArray two = QByteArray::number(second.processId());
    T::pidfds(*window) = false;
    output = header + row("-1") + row(one) + row("0") + row(two) + row("1e3");
    fakes.writeOutput(QStringLiteral("ps"), output);
    fakes.writeFake(QStringLiteral("kill"), "printf '[%s]\\n' \"$@\" >> \"$dir/kill.log\"\n");
    window->getinfo();
    QCOMPARE(pidsOf(table()), (QStringList{"-1", QString(one), "0", QString(two), "1e3"}));
    for (int r = 0; r < table()->rowCount(); ++r) {
        QTableWidgetItem *box = table()->item(r, 3);
        box->setCheckState(Qt::Checked);
        emit table()->itemClicked(box);
    }
    QTest::mouseClick(button("pushButton"), Qt::LeftButton);
    QFile log(fakes.filePath(QStringLiteral("kill.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), "[" + one + "]\n[" + two + "]\n");
    QVERIFY(T::killlist(*window).isEmpty());
}

void tst_faults_ps::failingKill_data()
{
    QTest::addColumn<QByteArray>("script"); // null: the real kill; empty: no kill at all

    QTest::newRow("kill missing") << QByteArray("");
    QTest::newRow("kill refuses a pid") << QByteArray();
    QTest::newRow("kill fails on every pid") << QByteArray(
        "for p; do echo \"kill: ($p) - Operation not permitted\" >&2; done\nexit 1\n");
    QTest::newRow("kill dies of a signal") << QByteArray("kill -SEGV $$\n");
}

// However `kill` fails, the ticked list is emptied, the button is ready
// again, and the table, its selection and its refresh are left as they were.
void tst_faults_ps::failingKill()
{
    QFETCH(QByteArray, script);

    // A process of our own to kill for real: its pid cannot be reused while
    // it is not reaped. One beyond the kernel's largest pid cannot exist.
    QProcess victim;
    QVERIFY(startSleeps({&victim}));
    const QString victimPid = QString::number(victim.processId());
    QFile maxFile(QStringLiteral("/proc/sys/kernel/pid_max"));
    QVERIFY(maxFile.open(QIODevice::ReadOnly));
    const QString impossible = QString::number(maxFile.readAll().trimmed().toLongLong() + 1);

    T::popup(*window).shown = true; // open, as far as its machine knows
    window->getinfo();
    table()->selectRow(2);
    const QString selected = T::selectedpid(*window);
    const QStringList rows = pidsOf(table());
    QVERIFY(T::timer(*window)->isActive());
    T::setKilllist(*window, QStringList{impossible, victimPid});
    // The `kill` tool, as where the kernel has no pidfds.
    T::pidfds(*window) = false;

    if (script.isNull()) {
        // the real kill
    } else if (script.isEmpty()) {
        fakes.onlyFakesOnPath();
    } else {
        fakes.writeFake(QStringLiteral("kill"), script);
    }

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(button("pushButton"), Qt::LeftButton);
    const qint64 took = clock.elapsed();
    QVERIFY2(took < hangCutMs, qPrintable(QStringLiteral("the kill took %1 ms").arg(took)));

    QVERIFY(T::killlist(*window).isEmpty());
    QVERIFY(button("pushButton")->isEnabled());
    QCOMPARE(pidsOf(table()), rows);
    QCOMPARE(T::selectedpid(*window), selected);
    QVERIFY(T::timer(*window)->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(fakes.running(), 0, reapedMs);

    // The real kill still signals the pid it can.
    if (script.isNull())
        QVERIFY(victim.waitForFinished(reapedMs));
    else
        QCOMPARE(victim.state(), QProcess::Running);
    victim.kill();
    victim.waitForFinished(3000);
}

QTEST_MAIN(tst_faults_ps)
#include "tst_faults_ps.moc"
