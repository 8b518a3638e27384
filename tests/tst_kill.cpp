// The kill button, with real processes: a process holding a gigabyte leads
// the memory list, is ticked with a real click and ended by the real `kill`.
// Fake `kill` programs, put first on PATH, record what reaches them or hang.
#include "faketools.h"
#include "monitorwindow.h"
#include "monitot.h"
#include "processtable.h"
#include "procfs.h"
#include "testaccess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

QPushButton *killButton(monitorwindow *w)
{
    return w->findChild<QPushButton *>(QStringLiteral("pushButton"));
}

} // namespace

class tst_kill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void killsTickedProcess();
    void argumentsReachingKill_data();
    void argumentsReachingKill();
    void hangingKill();
    void otherProcessNotSignalled_data();
    void otherProcessNotSignalled();

private:
    // Puts a `kill` with this body first on PATH; $dir is its directory.
    bool fakeKill(const QByteArray &body);
    QString fakeFile(const char *name) const { return fakes.filePath(QLatin1String(name)); }

    FakeTools fakes;
    std::unique_ptr<monitot> gauge;
    monitorwindow *window = nullptr;
};

void tst_kill::initTestCase()
{
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("kill")).isEmpty());
}

void tst_kill::init()
{
    fakes.init();
    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    window = TestAccess::killer(*gauge);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_kill::cleanup()
{
    window = nullptr;
    gauge.reset();
    fakes.cleanup();
}

bool tst_kill::fakeKill(const QByteArray &body)
{
    fakes.writeFake(QStringLiteral("kill"), body);
    return !QTest::currentTestFailed()
           && QStandardPaths::findExecutable(QStringLiteral("kill")) == fakeFile("kill");
}

// A process of another user holding 1 GiB leads the memory list; a real
// click ticks it, the kill button ends it.
void tst_kill::killsTickedProcess()
{
    if (geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("setpriv is needed to start a process as nobody");

    // bytes * n fills the whole gigabyte, so every page is resident.
    // Root's processes cannot be ticked: as root, run it as nobody.
    QProcess child;
    const QStringList python{QStringLiteral("-c"),
                             QStringLiteral("import time; held = bytes([1]) * (1 << 30); "
                                            "time.sleep(600)")};
    if (geteuid() == 0)
        child.start(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"),
                                QStringLiteral("/usr/bin/python3")}
                        + python);
    else
        child.start(QStringLiteral("/usr/bin/python3"), python);
    QVERIFY(child.waitForStarted(30000));
    const QString pid = QString::number(child.processId());
    QTRY_VERIFY_WITH_TIMEOUT(residentKiB(child.processId()) > 1000 * 1024, 20000);

    QTableWidget *table = tableOf(window);
    window->getinfo();
    QCOMPARE(table->item(0, 0)->whatsThis(), pid);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("python3"));
    QCOMPARE(table->item(0, 3)->checkState(), Qt::Unchecked);

    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      checkIndicatorRect(table, table->item(0, 3)).center());
    QCOMPARE(table->item(0, 3)->checkState(), Qt::Checked);
    QCOMPARE(TestAccess::killlist(*window), QStringList{pid});

    QTest::mouseClick(killButton(window), Qt::LeftButton);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(TestAccess::killlist(*window).isEmpty());
    QVERIFY(killButton(window)->isEnabled());

    window->getinfo();
    QVERIFY(table->rowCount() > 0);
    for (int r = 0; r < table->rowCount(); ++r)
        QVERIFY(table->item(r, 0)->whatsThis() != pid);
}

void tst_kill::argumentsReachingKill_data()
{
    QTest::addColumn<QStringList>("killlist"); // "live1", "live2": sleeps of this test's
    QTest::addColumn<QByteArray>("calls");     // one "run" per start, then [argument] lines

    QTest::newRow("nothing ticked") << QStringList() << QByteArray();
    QTest::newRow("nothing valid") << QStringList{"-1", "0", "abc", "12 34", ""} << QByteArray();
    QTest::newRow("malformed numbers")
        << QStringList{" 6", "7 ", "0x10", "1e3", "-7", "99999999999", "4\n2"} << QByteArray();
    QTest::newRow("one pid") << QStringList{"live1"} << QByteArray("run\n[live1]\n");
    QTest::newRow("valid ones, in order") << QStringList{"live2", "-1", "live1", "12 34", "0", ""}
                                          << QByteArray("run\n[live2]\n[live1]\n");
    // Checked right before kill runs: a pid that no process holds is not
    // handed to it.
    QTest::newRow("an ended one left out")
        << QStringList{"4194304", "live1"} << QByteArray("run\n[live1]\n");
    QTest::newRow("all ended") << QStringList{"4194304"} << QByteArray();
}

// Without pidfds, only positive decimal pids of processes still running as
// ticked reach `kill`, each as an argument of its own; with none, nothing is
// started. The list is emptied either way.
void tst_kill::argumentsReachingKill()
{
    QFETCH(QStringList, killlist);
    QFETCH(QByteArray, calls);

    QProcess live1;
    QProcess live2;
    QVERIFY(startSleeps({&live1, &live2}));
    const QString pid1 = QString::number(live1.processId());
    const QString pid2 = QString::number(live2.processId());
    killlist.replaceInStrings(QStringLiteral("live1"), pid1);
    killlist.replaceInStrings(QStringLiteral("live2"), pid2);
    calls.replace("live1", pid1.toLatin1()).replace("live2", pid2.toLatin1());

    QVERIFY(fakeKill("log=\"$dir/calls.log\"\n"
                     "echo run >> \"$log\"\n"
                     "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$log\"; done\n"));
    TestAccess::setKilllist(*window, killlist);
    TestAccess::pidfds(*window) = false;

    QTest::mouseClick(killButton(window), Qt::LeftButton);

    QFile log(fakeFile("calls.log"));
    QCOMPARE(log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray(), calls);
    QVERIFY(TestAccess::killlist(*window).isEmpty());
    QVERIFY(killButton(window)->isEnabled());
}

// A `kill` that never ends: the button gives up after its wait, ends it and
// what it started, and is ready again.
void tst_kill::hangingKill()
{
    QVERIFY(fakeKill("echo $$ > \"$dir/kill.pid\"\n"
                     "sleep 600 &\n"
                     "echo $! > \"$dir/sleep.pid\"\n"
                     "wait\n"));
    QProcess ticked;
    QVERIFY(startSleeps({&ticked}));
    TestAccess::setKilllist(*window, QStringList{QString::number(ticked.processId())});
    TestAccess::pidfds(*window) = false;

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(killButton(window), Qt::LeftButton);
    const qint64 took = clock.elapsed();

    // The fake sleeps ten minutes; the button waits three seconds for kill.
    // Far above the wait, far below the hang: a busy machine still passes.
    QVERIFY2(took < 30000, qPrintable(QStringLiteral("the kill took %1 ms").arg(took)));
    QVERIFY(TestAccess::killlist(*window).isEmpty());
    QVERIFY(killButton(window)->isEnabled());

    const qint64 fake = pidFromFile(fakeFile("kill.pid"));
    const qint64 sleeper = pidFromFile(fakeFile("sleep.pid"));
    QVERIFY(fake > 0);
    QVERIFY(sleeper > 0);
    QTRY_VERIFY_WITH_TIMEOUT(ended(fake) && ended(sleeper), 10000);
}

void tst_kill::otherProcessNotSignalled_data()
{
    QTest::addColumn<bool>("tool"); // the `kill` tool rather than pidfds
    QTest::newRow("pidfd") << false;
    QTest::newRow("kill tool") << true;
}

// A tick whose pid another process holds now (the same pid, another start
// time) is not signalled: that process keeps running, the ticked one beside
// it ends, and the warning says the ticked process had already ended.
void tst_kill::otherProcessNotSignalled()
{
    QFETCH(bool, tool);

    QProcess newcomer;
    QProcess other;
    QVERIFY(startSleeps({&newcomer, &other}));
    const QString reused = QString::number(newcomer.processId());
    const QString alive = QString::number(other.processId());
    const qint64 start = processStartTime(reused);
    QVERIFY(start >= 0);
    // Ticked when an earlier process, started a tick before, held the pid.
    TestAccess::ticks(*window) = {{reused, start - 1}, {alive, processStartTime(alive)}};
    TestAccess::pidfds(*window) = !tool;

    QTest::mouseClick(killButton(window), Qt::LeftButton);

    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(newcomer.state(), QProcess::Running);
    QVERIFY(!ended(newcomer.processId()));
    QVERIFY(TestAccess::killlist(*window).isEmpty());
    const QMessageBox *box = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
            box = b;
    }
    QVERIFY(box);
    QCOMPARE(box->text(),
             QStringLiteral("已杀死 1 个进程。\n以下进程没有被杀死：\n进程 %1：进程已经结束")
                 .arg(reused));
    newcomer.kill();
    newcomer.waitForFinished();
}

QTEST_MAIN(tst_kill)
#include "tst_kill.moc"
