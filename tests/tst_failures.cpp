// What the user is told when something fails: a kill that leaves ticked
// processes alive, and `ip` or `free` that cannot be run. Real processes and
// the real `kill`; fakes first on PATH only for the faults.
#include "faketools.h"
#include "messages.h"
#include "monitorwindow.h"
#include "monitot.h"
#include "procfs.h"
#include "testaccess.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// The program's own warnings, for the test to read.
QStringList warningsSeen;

QMessageBox *shownMessage()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// A pid that no process has: one taken by a child that has ended and been
// collected, and not given out again since.
QString gonePid()
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"), QStringList());
    if (!child.waitForStarted(30000))
        return QString();
    const QString pid = QString::number(child.processId());
    child.waitForFinished(30000);
    return pid != QLatin1String("0") && !QFile::exists(QStringLiteral("/proc/") + pid) ? pid
                                                                                       : QString();
}

// The ball as drawn, left of where the speed lines begin.
QImage ball(monitot &g)
{
    return g.grab(QRect(0, 0, 29, 32)).toImage();
}

} // namespace

class tst_failures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void killWarning_data();
    void killWarning();
    void missingTool_data();
    void missingTool();
    void failingAnotherWay();
    void systemMonitor_data();
    void systemMonitor();

private:
    FakeTools fakes;
    std::unique_ptr<MessageCapture> warnings;
    std::unique_ptr<monitot> gauge;
    QVector<QProcess *> sleepers;
};

void tst_failures::initTestCase()
{
    warnings = std::make_unique<MessageCapture>(QtWarningMsg, &warningsSeen);
}

void tst_failures::init()
{
    fakes.init();
    warningsSeen.clear();
}

void tst_failures::cleanup()
{
    if (QMessageBox *box = shownMessage())
        box->close();
    gauge.reset();
    for (QProcess *sleeper : qAsConst(sleepers)) {
        sleeper->kill();
        sleeper->waitForFinished(30000);
        delete sleeper;
    }
    sleepers.clear();
    fakes.cleanup();
}

void tst_failures::killWarning_data()
{
    // Ticked: "alive" (a sleep of this test's, which kill ends), "gone" (a
    // pid nobody has), "other" (a sleep of this test's that kill, run as
    // another user, may not signal). A fake kill is run through the `kill`
    // tool, as where the kernel has no pidfds; the others through pidfds,
    // or through the real tool where the row says so.
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QByteArray>("killBody"); // a fake kill, or empty for the real one
    QTest::addColumn<bool>("tool");           // the `kill` tool rather than pidfds
    QTest::addColumn<QStringList>("lines");   // the box's lines; none, no box
    QTest::addColumn<bool>("listening");      // the desktop's accessibility is on

    const QString refused = QStringLiteral("以下进程没有被杀死：");
    QTest::newRow("all ended") << QStringList{"alive", "alive"} << QByteArray() << false
                               << QStringList() << false;
    QTest::newRow("all ended, accessibility on")
        << QStringList{"alive", "alive"} << QByteArray() << false
        << QStringList{"已杀死 2 个进程。"} << true;
    QTest::newRow("gone, alongside one ended")
        << QStringList{"alive", "gone"} << QByteArray() << false
        << QStringList{"已杀死 1 个进程。", refused, "进程 gone：进程已经结束"} << false;
    QTest::newRow("gone, alongside one ended, by the tool")
        << QStringList{"alive", "gone"} << QByteArray() << true
        << QStringList{"已杀死 1 个进程。", refused, "进程 gone：进程已经结束"} << false;
    QTest::newRow("another user's")
        << QStringList{"other", "gone"}
        << QByteArray("exec setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/kill "
                      "\"$@\"\n")
        << true
        << QStringList{refused, "[Root] sleep（other）：没有权限", "进程 gone：进程已经结束"}
        << false;
    QTest::newRow("kill never ends")
        << QStringList{"other"} << QByteArray("exec /bin/sleep 600\n") << true
        << QStringList{refused, "[Root] sleep（other）：kill 命令没有运行完"} << false;
}

// A kill that ends every ticked process shows nothing, unless the desktop's
// accessibility is on; one that does not names each ticked process it did not
// end, by name when the table lists it, and why, beside how many it ended.
// The box blocks nothing, and closes with its window.
void tst_failures::killWarning()
{
    QFETCH(QStringList, ticked);
    QFETCH(QByteArray, killBody);
    QFETCH(bool, tool);
    QFETCH(QStringList, lines);
    QFETCH(bool, listening);

    const bool asAnother = killBody.contains("setpriv");
    if (asAnother && (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty()))
        QSKIP("kill is run as nobody against root's process: needs root and setpriv");
    if (!killBody.isEmpty())
        fakes.writeFake(QStringLiteral("kill"), killBody);

    // The table shows this test's sleeps, so that the box can name them.
    QStringList pids;
    QStringList listed;
    QStringList names; // placeholder -> pid, for the expected lines
    for (const QString &kind : ticked) {
        QString pid;
        if (kind == QLatin1String("gone")) {
            pid = gonePid();
            QVERIFY(!pid.isEmpty());
        } else {
            auto *sleeper = new QProcess;
            sleepers << sleeper;
            QVERIFY(startSleeps({sleeper}));
            pid = QString::number(sleeper->processId());
            listed << pid;
        }
        pids << pid;
        names << kind << pid;
    }

    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    monitorwindow *window = TestAccess::killer(*gauge);
    TestAccess::command(*window) =
        QStringLiteral("ps -o \"%u %p %C\" -o pmem -o \"%c %a\" -p ") + listed.join(',');
    window->getinfo();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    TestAccess::setKilllist(*window, pids);
    TestAccess::pidfds(*window) = !tool;
    TestAccess::setListening(*window, listening);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("pushButton")),
                      Qt::LeftButton);

    QStringList expected;
    for (QString line : qAsConst(lines)) {
        for (int i = 0; i + 1 < names.size(); i += 2)
            line.replace(names.at(i), names.at(i + 1));
        expected << line;
    }
    // What did not go well is also logged as a warning.
    QMessageBox *box = shownMessage();
    QCOMPARE(bool(box), !expected.isEmpty());
    if (!box) {
        QVERIFY(warningsSeen.isEmpty());
        for (const QString &pid : qAsConst(pids))
            QTRY_VERIFY_WITH_TIMEOUT(ended(pid.toLongLong()), 30000);
        return;
    }
    QCOMPARE(box->text().split('\n'), expected);
    // Nothing waits on it: the gauge and the window take clicks beside it.
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    const int refusals = expected.indexOf(QStringLiteral("以下进程没有被杀死："));
    QCOMPARE(box->icon(), refusals >= 0 ? QMessageBox::Warning : QMessageBox::Information);
    if (refusals >= 0)
        QVERIFY(warningsSeen.contains(expected.mid(refusals).join(QLatin1Char('\n'))));
    else
        QVERIFY(warningsSeen.isEmpty());

    // The ones kill could signal have ended; the others still run.
    for (int i = 0; i < ticked.size(); ++i) {
        if (ticked.at(i) == QLatin1String("gone"))
            continue;
        const qint64 pid = pids.at(i).toLongLong();
        if (ticked.at(i) == QLatin1String("alive"))
            QTRY_VERIFY_WITH_TIMEOUT(ended(pid), 30000);
        else
            QVERIFY(!ended(pid));
    }

    // The box goes with its window: it is not left behind, open, when the
    // gauge puts the window away.
    const QPointer<QMessageBox> held(box);
    window->stop_hide();
    QTRY_VERIFY(!held || !held->isVisible());
}

void tst_failures::missingTool_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("how"); // missing, noexec, hang
    QTest::addColumn<QString>("warning");

    QTest::newRow("free not found") << "free"
                                    << "missing"
                                    << "cannot run free: not found on PATH";
    QTest::newRow("free not executable") << "free"
                                         << "noexec"
                                         << "cannot run free: not executable";
    QTest::newRow("free never ends") << "free"
                                     << "hang"
                                     << "cannot run free: did not finish within its wait";
    QTest::newRow("ip not found") << "ip"
                                  << "missing"
                                  << "cannot run ip: not found on PATH";
}

// A tool that cannot be run is named once when it starts failing and once
// when it works again; meanwhile the tooltip names it, and a ball that never
// had a figure shows "?". Afterwards the gauge looks as if nothing had failed.
void tst_failures::missingTool()
{
    QFETCH(QString, tool);
    QFETCH(QString, how);
    QFETCH(QString, warning);

    // Only fakes on PATH: ip is the real one behind a fake; a working free
    // reports no memory in use, the figure of a fresh gauge.
    const QByteArray freeWorks("printf '       total  used  free  shared  buff/cache  available\\n"
                               "Mem:    1000     0  1000       0           0       1000\\n'\n");
    const QByteArray ipWorks("exec /usr/bin/env PATH=/usr/sbin:/usr/bin:/sbin:/bin ip \"$@\"\n");
    const bool free = tool == QLatin1String("free");
    const QString other = free ? QStringLiteral("ip") : QStringLiteral("free");
    const QByteArray working = free ? freeWorks : ipWorks;
    fakes.writeFake(other, free ? ipWorks : freeWorks);
    if (how == QLatin1String("noexec")) {
        fakes.writeFake(tool, working);
        QVERIFY(QFile::setPermissions(fakes.filePath(tool),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else if (how == QLatin1String("hang")) {
        fakes.writeFake(tool, "exec /bin/sleep 600\n");
    }
    fakes.onlyFakesOnPath();

    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    gauge->show();
    QVERIFY(QTest::qWaitForWindowExposed(gauge.get()));
    const QImage fresh = ball(*gauge);

    for (int tick = 0; tick < 3; ++tick)
        TestAccess::tick(*gauge);
    QCOMPARE(warningsSeen, QStringList{warning});
    QVERIFY2(gauge->toolTip().contains(tool), qPrintable(gauge->toolTip()));
    QVERIFY(!gauge->toolTip().contains(other));
    const QImage failing = ball(*gauge);
    // The ball asks rather than show a figure it never read.
    QCOMPARE(failing != fresh, free);

    fakes.writeFake(tool, working);
    fakes.onlyFakesOnPath();
    TestAccess::tick(*gauge);
    TestAccess::tick(*gauge);
    QCOMPARE(warningsSeen, (QStringList{warning, tool + QStringLiteral(" works again")}));
    QCOMPARE(gauge->toolTip(), QString());
    QCOMPARE(TestAccess::mempercent(*gauge), 0);
    QCOMPARE(ball(*gauge), fresh);
}

// A tool that keeps failing, but another way: one warning in all, and the
// tooltip says the reason of the moment.
void tst_failures::failingAnotherWay()
{
    const QByteArray ipWorks("exec /usr/bin/env PATH=/usr/sbin:/usr/bin:/sbin:/bin ip \"$@\"\n");
    fakes.writeFake(QStringLiteral("ip"), ipWorks);
    fakes.writeFake(QStringLiteral("free"), "exit 0\n");
    QVERIFY(QFile::setPermissions(fakes.filePath(QStringLiteral("free")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    fakes.onlyFakesOnPath();

    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    TestAccess::tick(*gauge);
    QCOMPARE(gauge->toolTip(), QStringLiteral("无法运行 free（不可执行）"));

    QVERIFY(QFile::remove(fakes.filePath(QStringLiteral("free"))));
    TestAccess::tick(*gauge);
    QCOMPARE(gauge->toolTip(), QStringLiteral("无法运行 free（找不到）"));
    QCOMPARE(warningsSeen, QStringList{QStringLiteral("cannot run free: not executable")});
}

void tst_failures::systemMonitor_data()
{
    QTest::addColumn<QString>("desktop");       // XDG_CURRENT_DESKTOP
    QTest::addColumn<QStringList>("installed"); // fake monitors on PATH
    QTest::addColumn<QString>("started");       // the one that starts, or none
    QTest::addColumn<QString>("package");       // suggested when none starts

    const QStringList all{"lxtask", "qps", "ksysguard", "plasma-systemmonitor",
                          "gnome-system-monitor"};
    QTest::newRow("gnome first, on any desktop") << "KDE" << all << "gnome-system-monitor"
                                                 << "";
    QTest::newRow("KDE's own") << "KDE" << QStringList{"lxtask", "ksysguard"} << "ksysguard"
                               << "";
    QTest::newRow("the desktop's before the others")
        << "ubuntu:LXQt" << QStringList{"lxtask", "qps"} << "qps"
        << "";
    QTest::newRow("any known one") << "GNOME" << QStringList{"lxtask"} << "lxtask"
                                   << "";
    QTest::newRow("none, on XFCE") << "XFCE" << QStringList() << ""
                                   << "xfce4-taskmanager";
    QTest::newRow("none, unknown desktop") << "" << QStringList() << ""
                                           << "gnome-system-monitor";
}

// The chosen monitor is started detached (no child of the gauge); with none
// installed, a warning names the package to install.
void tst_failures::systemMonitor()
{
    QFETCH(QString, desktop);
    QFETCH(QStringList, installed);
    QFETCH(QString, started);
    QFETCH(QString, package);

    // Nothing but the fakes on PATH, so these use no other program.
    const QByteArray record = QFile::encodeName(fakes.filePath(QStringLiteral("started")));
    for (const QString &name : installed)
        QVERIFY(writeScript(fakes.filePath(name),
                            "#!/bin/bash\necho \"${0##*/} $PPID\" >> '" + record + "'\n"));
    fakes.onlyFakesOnPath();
    qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());

    gauge = std::make_unique<monitot>();
    TestAccess::timer(*gauge)->stop();
    QAction *entry = TestAccess::monitoraction(*gauge);
    QCOMPARE(entry->text(), QStringLiteral("系统监视器"));
    entry->trigger();
    qunsetenv("XDG_CURRENT_DESKTOP");

    QFile starts(QFile::decodeName(record));
    QMessageBox *box = shownMessage();
    if (started.isEmpty()) {
        QVERIFY(box);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY2(
            box->text().contains(QStringLiteral("安装 ") + package + QStringLiteral(" 软件包")),
            qPrintable(box->text()));
        QVERIFY(!starts.exists());
        return;
    }
    QCOMPARE(box, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(starts.size() > 0, 30000);
    QVERIFY(starts.open(QIODevice::ReadOnly));
    const QList<QByteArray> line = starts.readAll().trimmed().split(' ');
    QCOMPARE(line.size(), 2);
    QCOMPARE(QString::fromUtf8(line.at(0)), started);
    QVERIFY(line.at(1).toLongLong() != QCoreApplication::applicationPid());
}

QTEST_MAIN(tst_failures)
#include "tst_failures.moc"
