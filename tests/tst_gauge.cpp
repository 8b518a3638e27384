// The gauge as the program builds it: where a first start puts it and what
// it starts with, its one-second tick, its context menu and the quit path
// out of the event loop, which must leave the settings stored.
//
// The tick runs the real `ip` and `free`; the process window runs the real
// `ps` pipeline while it is built.
#include "monitorwindow.h"
#include "monitot.h"
#include "testaccess.h"
#include "windowsystem.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

const QString up0K = QStringLiteral("↑0K");
const QString down0K = QStringLiteral("↓0K");

// Runs the gauge's tick now, as its timer would.
bool tick(monitot &g)
{
    return QMetaObject::invokeMethod(&g, "timeout", Qt::DirectConnection);
}

// Hands the context menu to `act` once `poll`, when started, finds it open.
void whenMenuOpens(QTimer &poll, const std::function<void(QMenu *)> &act)
{
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        act(menu);
    });
}

} // namespace

class tst_gauge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstStart();
    void firstTickSamplesNetwork();
    void tickWhileCollapsed();
    void lateTickKeepsSecond();
    void tickAndProcessWindow_data();
    void tickAndProcessWindow();
    void tickLeavesWindowNotYetActive();
    void focusBackAfterKillBox_data();
    void focusBackAfterKillBox();
    void gaugeFreeAfterKillBox();
    void pressElsewhere_data();
    void pressElsewhere();
    void contextMenu();
    void quitFromMenu();

private:
    QString settingsDir;
};

void tst_gauge::initTestCase()
{
    // init() wipes the settings directory: never the user's own.
    QVERIFY2(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"),
             "run with XDG_CONFIG_HOME set to a scratch directory");
    const QSettings settings(QStringLiteral("Quorvel"), QStringLiteral("Ferrowisp"));
    settingsDir = QFileInfo(settings.fileName()).absolutePath();
    QVERIFY2(settingsDir.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))),
             qPrintable(settingsDir));
    QCOMPARE(QFileInfo(settingsDir).fileName(), QStringLiteral("Quorvel"));
}

void tst_gauge::init()
{
    QDir(settingsDir).removeRecursively();
    QVERIFY(!QFileInfo::exists(settingsDir));
}

void tst_gauge::firstStart()
{
    monitot g(nullptr);

    const QDesktopWidget *desktop = QApplication::desktop();
    QCOMPARE(g.geometry(), QRect(desktop->width() - 100, desktop->height() - 100, 86, 32));
    QCOMPARE(TestAccess::side(g), -1);
    QCOMPARE(TestAccess::showall(g), true);
    QCOMPARE(TestAccess::mempercent(g), 0);
    QCOMPARE(g.memusing(), 0);
    QCOMPARE(TestAccess::upspeed(g), up0K);
    QCOMPARE(TestAccess::downspeed(g), down0K);
    QCOMPARE(TestAccess::lastup(g), qint64(0));
    QCOMPARE(TestAccess::lastdown(g), qint64(0));

    QCOMPARE(g.objectName(), QStringLiteral("monitot"));
    QCOMPARE(g.windowTitle(), QStringLiteral("monitot"));
    QVERIFY(g.isWindow());
    QCOMPARE(g.windowFlags(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QVERIFY(g.testAttribute(Qt::WA_TranslucentBackground));

    QTimer *timer = TestAccess::timer(g);
    QCOMPARE(timer->parent(), &g);
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(!timer->isSingleShot());
    QVERIFY(timer->isActive());

    monitorwindow *killer = TestAccess::killer(g);
    QVERIFY(killer);
    QCOMPARE(killer->parent(), &g);
    QCOMPARE(g.findChildren<monitorwindow *>().size(), 1);
    QVERIFY(!killer->isVisible());

    // The process window reads the figure through its parent.
    TestAccess::mempercent(g) = 73;
    QCOMPARE(g.memusing(), 73);
}

// Nothing is ticked by hand here: the gauge's own timer must fire within a
// second or so and replace the starting texts with a first sample's.
void tst_gauge::firstTickSamplesNetwork()
{
    monitot g(nullptr);
    QCOMPARE(TestAccess::upspeed(g), up0K);
    QCOMPARE(TestAccess::mempercent(g), 0);

    QTRY_COMPARE_WITH_TIMEOUT(TestAccess::upspeed(g), QStringLiteral("↑0B"), 20000);
    QCOMPARE(TestAccess::downspeed(g), QStringLiteral("↓0B"));
    // The counters of this machine's interfaces are now the baseline.
    QVERIFY(TestAccess::lastup(g) > 0 || TestAccess::lastdown(g) > 0);
    const int percent = TestAccess::mempercent(g);
    QVERIFY2(percent >= 0 && percent <= 100, qPrintable(QString::number(percent)));
}

// A tick that comes late, the event loop held up meanwhile, is followed by
// the next a whole second later, not on the timer's old beat a moment after
// it: the speeds are rates over the time between two samples. Each tick
// starts the one-second timer afresh as it ends: stopped, then ticked by
// hand, it runs again.
void tst_gauge::lateTickKeepsSecond()
{
    monitot g(nullptr);
    QTimer *timer = TestAccess::timer(g);
    timer->stop();
    QVERIFY(tick(g));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(!timer->isSingleShot());
}

// A tab runs no network tool: the texts stay, and the next sample after
// unfolding starts afresh. Memory goes on being sampled.
void tst_gauge::tickWhileCollapsed()
{
    monitot g(nullptr);
    TestAccess::timer(g)->stop();
    TestAccess::showall(g) = false;
    TestAccess::side(g) = 2;
    TestAccess::upspeed(g) = QStringLiteral("↑5K");
    TestAccess::downspeed(g) = QStringLiteral("↓1.5M");
    TestAccess::lastup(g) = 123456;
    TestAccess::lastdown(g) = 654321;
    TestAccess::mempercent(g) = -1; // no sample yields this

    QVERIFY(tick(g));
    QCOMPARE(TestAccess::upspeed(g), QStringLiteral("↑5K"));
    QCOMPARE(TestAccess::downspeed(g), QStringLiteral("↓1.5M"));
    QCOMPARE(TestAccess::lastup(g), qint64(0));
    QCOMPARE(TestAccess::lastdown(g), qint64(0));
    const int percent = TestAccess::mempercent(g);
    QVERIFY2(percent >= 0 && percent <= 100, qPrintable(QString::number(percent)));

    // Unfolded again, the first sample shows nothing moved.
    TestAccess::showall(g) = true;
    QVERIFY(tick(g));
    QCOMPARE(TestAccess::upspeed(g), QStringLiteral("↑0B"));
    QCOMPARE(TestAccess::downspeed(g), QStringLiteral("↓0B"));
}

void tst_gauge::tickAndProcessWindow_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("visibleAfter");
    QTest::addColumn<bool>("refreshingAfter");

    // Lost the focus: put away, its refresh stopped.
    QTest::newRow("shown, another window active") << true << false << false << false;
    // Still in use.
    QTest::newRow("shown and active") << true << true << true << true;
    // Hidden windows are left alone: a refresh already due still comes.
    QTest::newRow("hidden") << false << false << false << true;
}

void tst_gauge::tickAndProcessWindow()
{
    QFETCH(bool, shown);
    QFETCH(bool, active);
    QFETCH(bool, visibleAfter);
    QFETCH(bool, refreshingAfter);

    monitot g(nullptr);
    TestAccess::timer(g)->stop();
    monitorwindow *killer = TestAccess::killer(g);
    QWidget other;
    other.resize(100, 100);

    if (shown) {
        g.openprocesses();
        QVERIFY(QTest::qWaitForWindowExposed(killer));
    }
    if (active) {
        killer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(killer));
    } else {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    QCOMPARE(killer->isVisible(), shown);
    QCOMPARE(killer->isActiveWindow(), active);
    QTimer *refresh = TestAccess::timer(*killer);
    refresh->start();

    QVERIFY(tick(g));
    QCOMPARE(killer->isVisible(), visibleAfter);
    QCOMPARE(refresh->isActive(), refreshingAfter);
}

// A process window the window manager has not made active yet (opened from
// a key of the desktop, another program's window still active) has not lost
// the focus: a tick leaves it open. Once it has had the focus and lost it,
// the tick puts it away.
void tst_gauge::tickLeavesWindowNotYetActive()
{
    monitot g(nullptr);
    TestAccess::timer(g)->stop();
    monitorwindow *killer = TestAccess::killer(g);
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // Shown over it without the focus, as a window manager that has not
    // yet handled the request leaves it (the offscreen platform makes every
    // shown window active: that is taken back).
    g.openprocesses();
    QVERIFY(QTest::qWaitForWindowExposed(killer));
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    TestAccess::popup(*killer).hadFocus = false;
    QVERIFY(tick(g));
    QVERIFY(killer->isVisible());

    killer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(killer));
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(tick(g));
    QVERIFY(!killer->isVisible());
}

// Once the kill's box is read and closed, the keyboard goes back to the
// process window. Should the window manager then fall back on the gauge,
// the window clicked before (mutter does so on a busy machine), the
// process window takes the focus back, once; after the user has used the
// window by key or mouse, where the focus goes is theirs.
void tst_gauge::focusBackAfterKillBox_data()
{
    QTest::addColumn<int>("used"); // 0, or the key or mouse button used
    QTest::addColumn<bool>("takenBack");

    QTest::newRow("untouched") << 0 << true;
    QTest::newRow("after a key") << int(Qt::Key_Down) << false;
    QTest::newRow("after a click") << int(Qt::LeftButton) << false;
}

void tst_gauge::focusBackAfterKillBox()
{
    QFETCH(int, used);
    QFETCH(bool, takenBack);

    monitot g(nullptr);
    TestAccess::timer(g)->stop();
    g.show();
    monitorwindow *killer = TestAccess::killer(g);
    g.openprocesses();
    killer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(killer));

    QMessageBox *box = TestAccess::tellkilled(*killer, 1, QStringLiteral("999999999"));
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowActive(box));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!box->isVisible());
    QTRY_VERIFY(killer->isActiveWindow());
    auto *table = killer->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QVERIFY(table);
    if (used == Qt::Key_Down)
        QTest::keyClick(table, Qt::Key_Down);
    else if (used == Qt::LeftButton)
        QTest::mouseClick(table->viewport(), Qt::LeftButton);

    // Compared as it comes: the box's window, active before, is gone.
    bool toGauge = false;
    const QMetaObject::Connection watch =
        connect(qApp, &QGuiApplication::focusWindowChanged,
                [&](QWindow *now) { toGauge = toGauge || now == g.windowHandle(); });
    g.activateWindow();
    QTRY_VERIFY(toGauge);
    disconnect(watch);
    if (takenBack) {
        QTRY_VERIFY(killer->isActiveWindow());
        QVERIFY(killer->isVisible());
    } else {
        // The take-back is queued: once the queue is empty, it would be done.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QVERIFY(g.isActiveWindow());
    }
}

// The kill's box open, then another program's window made active: the
// tick puts the process window away, and its box with it, and the gauge
// takes a drag at once, through the window system as a real pointer's.
void tst_gauge::gaugeFreeAfterKillBox()
{
    monitot g(nullptr);
    TestAccess::timer(g)->stop();
    TestAccess::place(g, QRect(300, 300, 86, 32));
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    monitorwindow *killer = TestAccess::killer(g);
    g.openprocesses();
    killer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(killer));
    const QPointer<QMessageBox> box =
        TestAccess::tellkilled(*killer, 1, QStringLiteral("999999999"));
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowActive(box));

    // Another program's window: a tool window here, which does not keep
    // this program running as an ordinary window of its own would.
    QWidget other(nullptr, Qt::Tool);
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Nor does the program end with the box: the gauge, a tool window, is
    // still there. The last window is told of only from the event loop.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, &g, [&g] {
        tick(g);
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QVERIFY(!killer->isVisible());
    QTRY_VERIFY(!box || !box->isVisible());
    QCOMPARE(lastClosed.count(), 0);

    const QPoint from = g.pos();
    QTest::mousePress(g.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(g.windowHandle(), QPoint(60, 40));
    QTRY_COMPARE(g.pos(), from + QPoint(50, 30));
    // Let go where the pointer is, over the moved window.
    QTest::mouseRelease(g.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(g.pos(), from + QPoint(50, 30));
}

// A press anywhere on the desktop, as the X server reports it, closes the
// open process window unless it is on one of the program's windows: most
// window managers keep the focus where it was on a click on the bare
// desktop, so the tick's loss-of-focus rule alone would leave it open.
void tst_gauge::pressElsewhere_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("visibleAfter");

    QTest::newRow("left on the desktop") << 1 << "desktop" << false;
    QTest::newRow("right on the desktop") << 3 << "desktop" << false;
    QTest::newRow("wheel on the desktop") << 4 << "desktop" << true;
    // The gauge's own click toggles the window through its release.
    QTest::newRow("left on the gauge") << 1 << "gauge" << true;
    QTest::newRow("left in the process window") << 1 << "window" << true;
}

void tst_gauge::pressElsewhere()
{
    QFETCH(int, button);
    QFETCH(QString, where);
    QFETCH(bool, visibleAfter);

    monitot g(nullptr);
    TestAccess::timer(g)->stop();
    g.move(600, 100);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    monitorwindow *killer = TestAccess::killer(g);
    killer->move(600, 136);
    g.openprocesses();
    QVERIFY(QTest::qWaitForWindowExposed(killer));

    QPoint at(100, 600);
    if (where == QLatin1String("gauge"))
        at = g.geometry().center();
    else if (where == QLatin1String("window"))
        at = killer->geometry().center();
    emit TestAccess::windows(g)->pressed(button, at);
    QCOMPARE(killer->isVisible(), visibleAfter);
    // Put away, its refresh stops as the close button's does.
    if (!visibleAfter)
        QVERIFY(!TestAccess::timer(*killer)->isActive());

    // Once it is hidden, presses change nothing.
    killer->stop_hide();
    emit TestAccess::windows(g)->pressed(1, at);
    QVERIFY(!killer->isVisible());
}

// The menu opens where the pointer is, which need not be where the event
// says: a keyboard request carries the widget's position.
void tst_gauge::contextMenu()
{
    monitot g(nullptr);
    TestAccess::timer(g)->stop();
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const QPoint pointer(123, 45);
    QCursor::setPos(pointer);

    QStringList texts;
    QPoint at;
    QWidget *parent = nullptr;
    bool found = false;
    QTimer poll;
    whenMenuOpens(poll, [&](QMenu *menu) {
        found = true;
        for (const QAction *action : menu->actions())
            texts << action->text();
        at = menu->pos();
        parent = menu->parentWidget();
        menu->close();
    });
    poll.start();
    QTimer guard; // should the menu never show, do not hang
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    guard.start(5000);

    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10),
                            g.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&g, &event);

    QVERIFY(found);
    QCOMPARE(texts, QStringList({QStringLiteral("系统监视器"), QStringLiteral("退出")}));
    QCOMPARE(at, pointer);
    QCOMPARE(parent, &g);
}

// The whole way out: 退出 chosen in the menu ends the application's event
// loop with status 0, and destroying the gauge afterwards stores where it
// was, its edge and its state.
void tst_gauge::quitFromMenu()
{
    auto *g = new monitot(nullptr);
    TestAccess::timer(*g)->stop();
    g->show();
    QVERIFY(QTest::qWaitForWindowExposed(g));
    QCursor::setPos(QPoint(200, 150));

    bool clicked = false;
    QTimer poll;
    whenMenuOpens(poll, [&](QMenu *menu) {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->text() == QStringLiteral("退出")) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(action).center());
                clicked = true;
            }
        }
    });
    QTimer guard; // a quit that does not quit must not hang the test
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        qApp->exit(99);
    });

    QTimer::singleShot(0, g, [&] {
        poll.start();
        guard.start(10000);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10),
                                g->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(g, &event);
    });
    const int status = qApp->exec();
    guard.stop();
    QVERIFY(clicked);
    QCOMPARE(status, 0);

    // A state the defaults could not produce, so the stored one is this.
    TestAccess::place(*g, QRect(0, 120, 18, 32));
    TestAccess::side(*g) = 0;
    TestAccess::showall(*g) = false;
    {
        QSettings before(QStringLiteral("Quorvel"), QStringLiteral("Ferrowisp"));
        QVERIFY2(!before.contains(QStringLiteral("geometry")), "stored before the gauge went");
    }
    delete g;

    QSettings settings(QStringLiteral("Quorvel"), QStringLiteral("Ferrowisp"));
    QCOMPARE(settings.value(QStringLiteral("geometry")).toRect(), QRect(0, 120, 18, 32));
    QCOMPARE(settings.value(QStringLiteral("side")).toInt(), 0);
    QCOMPARE(settings.value(QStringLiteral("showall")).toBool(), false);
}

QTEST_MAIN(tst_gauge)
#include "tst_gauge.moc"
