// The gauge under the pointer: dragging, docking at the desktop's edges,
// folding into a tab and unfolding, and the click that opens and closes the
// process window. Real mouse, enter and leave events go to a real gauge on
// the offscreen platform.
//
// Drag moves are sent as QMouseEvent with the left button held: QTest's
// mouseMove only moves the cursor, and the offscreen cursor reports the
// move with no button down, which the application drops before the gauge
// (it does not track the pointer) ever sees it.
#include "diagnostics.h"
#include "messages.h"
#include "monitorwindow.h"
#include "monitot.h"
#include "placement.h"
#include "screens.h"
#include "settingsstore.h"
#include "testaccess.h"

#include <QApplication>
#include <QFile>
#include <QPropertyAnimation>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QPoint grip(10, 10); // where the tests take hold of the gauge

int side(monitot &g)
{
    return TestAccess::side(g);
}
bool showall(monitot &g)
{
    return TestAccess::showall(g);
}
monitorwindow *killer(monitot &g)
{
    return TestAccess::killer(g);
}
QPropertyAnimation *animation(monitot &g)
{
    return TestAccess::animation(g);
}

bool running(monitot &g)
{
    return animation(g)->state() == QAbstractAnimation::Running;
}

// A pointer move with the left button held, to `global` on the desktop.
void moveHeld(monitot &g, QPoint global)
{
    QMouseEvent move(QEvent::MouseMove, g.mapFromGlobal(global), global, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &move);
}

// Takes the gauge at `grip` and drops it with its top-left corner at `to`,
// passing half way first as a real drag does.
void drag(monitot &g, QPoint to)
{
    const QPoint from = g.pos();
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, grip);
    moveHeld(g, (from + to) / 2 + grip);
    moveHeld(g, to + grip);
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, grip);
}

void click(monitot &g, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(&g, button, Qt::NoModifier, grip);
}

void enter(monitot &g)
{
    QEnterEvent event(grip, grip, g.mapToGlobal(grip));
    QApplication::sendEvent(&g, &event);
}

void leave(monitot &g)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&g, &event);
}

// Waits for the running fold or unfold to end.
bool finishes(monitot &g)
{
    QSignalSpy finished(animation(g), &QAbstractAnimation::finished);
    return finished.wait(2000) && finished.count() == 1 && !running(g);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop for longer than a fold or unfold lasts (150 ms), so a
// move that must not happen has had its chance to show. The checks after it
// are of things staying as they are: a slower or busier machine only lets
// fewer events through meanwhile, and cannot make a correct gauge fail.
void letAnyAnimationRun()
{
    QTest::qWait(200);
}

} // namespace

class tst_docking : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dragMovesAndHidesProcessWindow();
    void dropDocks_data();
    void dropDocks();
    void clickTogglesProcessWindow();
    void clickPlacesProcessWindow_data();
    void clickPlacesProcessWindow();
    void middleButtonClickCounts();
    void foldAndUnfold_data();
    void foldAndUnfold();
    void enterDuringAnimationIsIgnored();
    void tabDraggedOffAndBack();
    void leaveMidUnfoldTurnsRound_data();
    void leaveMidUnfoldTurnsRound();
    void eventAtEndStateChangesNothing_data();
    void eventAtEndStateChangesNothing();
    void misplacedGauge();
    void followsScreens_data();
    void followsScreens();
    void followsScreensMidFold();

private:
    std::unique_ptr<QTemporaryDir> config;
    std::unique_ptr<monitot> gauge;
    QStringList log; // the program's debug lines while a case runs
    std::unique_ptr<MessageCapture> debugLog;
    QSize desktop;
};

void tst_docking::init()
{
    // A fresh, empty store for every case; the settings path is resolved once
    // per process, so it is set directly as well as through the environment.
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config->path());

    desktop = desktopSize();
    gauge = std::make_unique<monitot>(nullptr);
    // The tick samples tools and hides an inactive process window; neither
    // belongs to these tests.
    TestAccess::timer(*gauge)->stop();
    gauge->show();
    QVERIFY(QTest::qWaitForWindowExposed(gauge.get()));
    QCOMPARE(gauge->geometry(), QRect(desktop.width() - 100, desktop.height() - 100, 86, 32));

    log.clear();
    debugLog = std::make_unique<MessageCapture>(QtDebugMsg, &log);
}

void tst_docking::cleanup()
{
    debugLog.reset();
    gauge.reset();
    config.reset();
}

void tst_docking::dragMovesAndHidesProcessWindow()
{
    monitot &g = *gauge;
    click(g);
    QVERIFY(killer(g)->isVisible());

    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, grip);
    moveHeld(g, QPoint(500, 300) + grip);
    QVERIFY(!killer(g)->isVisible());
    QCOMPARE(g.pos(), QPoint(500, 300));
    moveHeld(g, QPoint(300, 200) + grip);
    QCOMPARE(g.pos(), QPoint(300, 200));

    log.clear();
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, grip);
    QCOMPARE(g.geometry(), QRect(300, 200, 86, 32));
    QCOMPARE(side(g), -1);
    QVERIFY(showall(g));
    // A drag is no click: the process window stays closed.
    QVERIFY(!killer(g)->isVisible());
    QCOMPARE(log, QStringList{releasedLine(QPoint(300, 200))});
    QVERIFY(readFile(storePath()).contains("geometry=@Rect(300 200 86 32)"));
}

void tst_docking::dropDocks_data()
{
    QTest::addColumn<QPoint>("dropped");
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("settled");

    const int W = desktopSize().width();
    QTest::newRow("top") << QPoint(300, -10) << 1 << QPoint(300, 0);
    QTest::newRow("left") << QPoint(-20, 200) << 0 << QPoint(0, 200);
    QTest::newRow("right") << QPoint(W - 50, 200) << 2 << QPoint(W - 86, 200);
    QTest::newRow("right edge exactly") << QPoint(W - 86, 200) << 2 << QPoint(W - 86, 200);
    QTest::newRow("short of the right edge") << QPoint(W - 87, 200) << -1 << QPoint(W - 87, 200);
    QTest::newRow("top-left corner") << QPoint(-20, -5) << 0 << QPoint(0, 0);
    QTest::newRow("top-right corner") << QPoint(W - 50, -10) << 2 << QPoint(W - 86, 0);
    QTest::newRow("middle") << QPoint(300, 200) << -1 << QPoint(300, 200);
}

void tst_docking::dropDocks()
{
    QFETCH(QPoint, dropped);
    QFETCH(int, side);
    QFETCH(QPoint, settled);

    monitot &g = *gauge;
    drag(g, dropped);
    QCOMPARE(::side(g), side);
    QCOMPARE(g.geometry(), QRect(settled, QSize(86, 32)));
    QVERIFY(showall(g));
    QVERIFY(!killer(g)->isVisible());
    QCOMPARE(log, QStringList{releasedLine(settled)});
}

void tst_docking::clickTogglesProcessWindow()
{
    monitot &g = *gauge;
    const int W = desktop.width();
    const int H = desktop.height();

    click(g);
    QVERIFY(killer(g)->isVisible());
    // The gauge sits 100 px above the bottom, too little for the window.
    const QPoint expected(W - killer(g)->width(), H - 100 - killer(g)->height() - 4);
    QCOMPARE(killer(g)->pos(), expected);
    QCOMPARE(log,
             (QStringList{popupAboveLine(expected.y()), releasedLine(QPoint(W - 100, H - 100))}));
    const QByteArray stored = readFile(storePath());
    QVERIFY(stored.contains(
        QStringLiteral("geometry=@Rect(%1 %2 86 32)").arg(W - 100).arg(H - 100).toUtf8()));

    // Had the closing click stored anything, the store would now say 300 200.
    g.move(300, 200);
    log.clear();
    click(g);
    QVERIFY(!killer(g)->isVisible());
    QCOMPARE(readFile(storePath()), stored);
    QCOMPARE(log, QStringList());

    // ... and the next click opens it again, below the gauge this time.
    click(g);
    QVERIFY(killer(g)->isVisible());
    QCOMPARE(killer(g)->pos(), QPoint(300, 236));
    QCOMPARE(log, QStringList{releasedLine(QPoint(300, 200))});
}

void tst_docking::clickPlacesProcessWindow_data()
{
    QTest::addColumn<QPoint>("dropped");
    QTest::addColumn<QPoint>("window");
    QTest::addColumn<bool>("above");

    const int W = desktopSize().width();
    const int H = desktopSize().height();
    const int kw = 230;
    const int kh = 320;
    QTest::newRow("room below") << QPoint(300, 100) << QPoint(300, 136) << false;
    QTest::newRow("near the bottom") << QPoint(300, H - 100) << QPoint(300, H - 424) << true;
    QTest::newRow("near the right edge") << QPoint(W - 150, 100) << QPoint(W - kw, 136) << false;
    QTest::newRow("docked left") << QPoint(-30, 100) << QPoint(0, 136) << false;
    QTest::newRow("docked top") << QPoint(300, -8) << QPoint(300, 36) << false;
    QTest::newRow("docked right, low")
        << QPoint(W - 40, H - 60) << QPoint(W - kw, H - 60 - kh - 4) << true;
}

void tst_docking::clickPlacesProcessWindow()
{
    QFETCH(QPoint, dropped);
    QFETCH(QPoint, window);
    QFETCH(bool, above);

    monitot &g = *gauge;
    QCOMPARE(killer(g)->size(), QSize(230, 320));
    drag(g, dropped);
    log.clear();
    click(g);
    QVERIFY(killer(g)->isVisible());
    QCOMPARE(killer(g)->pos(), window);
    const QString placement = popupAboveLine(window.y());
    QCOMPARE(log.contains(placement), above);
    QCOMPARE(log.size(), above ? 2 : 1);
}

void tst_docking::middleButtonClickCounts()
{
    monitot &g = *gauge;
    // A drag leaves `clicked` false until its release; the release must
    // reset it, or the click below would count as part of a drag.
    drag(g, QPoint(300, 200));
    QVERIFY(!killer(g)->isVisible());

    // Only the left button clicks the gauge.
    click(g, Qt::MiddleButton);
    QVERIFY(!killer(g)->isVisible());
    click(g);
    QVERIFY(killer(g)->isVisible());
    QCOMPARE(killer(g)->pos(), QPoint(300, 236));
    click(g, Qt::MiddleButton);
    QVERIFY(killer(g)->isVisible());
    click(g);
    QVERIFY(!killer(g)->isVisible());
}

void tst_docking::foldAndUnfold_data()
{
    QTest::addColumn<QPoint>("dropped");
    QTest::addColumn<QRect>("docked");
    QTest::addColumn<QRect>("tab");

    const int W = desktopSize().width();
    QTest::newRow("left") << QPoint(-20, 200) << QRect(0, 200, 86, 32) << QRect(0, 200, 18, 32);
    QTest::newRow("top") << QPoint(300, -10) << QRect(300, 0, 86, 32) << QRect(300, 0, 32, 18);
    QTest::newRow("right") << QPoint(W - 50, 200) << QRect(W - 86, 200, 86, 32)
                           << QRect(W - 18, 200, 18, 32);
}

void tst_docking::foldAndUnfold()
{
    QFETCH(QPoint, dropped);
    QFETCH(QRect, docked);
    QFETCH(QRect, tab);

    monitot &g = *gauge;
    drag(g, dropped);
    QCOMPARE(g.geometry(), docked);
    log.clear();

    leave(g);
    QVERIFY(running(g));
    QCOMPARE(animation(g)->duration(), 150);
    QCOMPARE(animation(g)->startValue().toRect(), docked);
    QCOMPARE(animation(g)->endValue().toRect(), tab);
    QVERIFY(showall(g)); // drawn unfolded while it shrinks
    QVERIFY(finishes(g));
    QCOMPARE(g.geometry(), tab);
    QVERIFY(!showall(g));
    QCOMPARE(log, QStringList{animationLine(false)});

    enter(g);
    QVERIFY(running(g));
    QVERIFY(showall(g));
    QCOMPARE(animation(g)->startValue().toRect(), tab);
    QCOMPARE(animation(g)->endValue().toRect(), docked);
    QVERIFY(finishes(g));
    QCOMPARE(g.geometry(), docked);
    QVERIFY(showall(g));
    QCOMPARE(log, (QStringList{animationLine(false), animationLine(true)}));
}

void tst_docking::enterDuringAnimationIsIgnored()
{
    monitot &g = *gauge;
    const int W = desktop.width();
    const QRect tab(W - 18, 200, 18, 32);
    drag(g, QPoint(W - 50, 200));

    leave(g);
    QVERIFY(running(g));
    animation(g)->setCurrentTime(40);
    const QRect midway = g.geometry();
    enter(g);
    QVERIFY(running(g));
    QCOMPARE(animation(g)->startValue().toRect(), QRect(W - 86, 200, 86, 32));
    QCOMPARE(animation(g)->endValue().toRect(), tab);
    QVERIFY(animation(g)->currentTime() >= 40);
    QVERIFY(g.geometry().width() <= midway.width());
    QVERIFY(finishes(g));
    QCOMPARE(g.geometry(), tab);
    QVERIFY(!showall(g));

    // The tab stays folded under the pointer. Clicked there, it stays on
    // the edge and opens the process window beside it.
    click(g);
    QCOMPARE(g.geometry(), tab);
    QCOMPARE(side(g), 2);
    QVERIFY(!showall(g));
    QVERIFY(killer(g)->isVisible());
    QCOMPARE(killer(g)->pos(), QPoint(W - 230, 236));
}

void tst_docking::tabDraggedOffAndBack()
{
    monitot &g = *gauge;
    drag(g, QPoint(-20, 200));
    leave(g);
    QVERIFY(finishes(g));
    QCOMPARE(g.geometry(), QRect(0, 200, 18, 32));

    // Dragged off its edge, the tab keeps its size and its folded drawing;
    // an enter only marks it unfolded, since it no longer has an edge.
    drag(g, QPoint(300, 300));
    QCOMPARE(side(g), -1);
    QCOMPARE(g.geometry(), QRect(300, 300, 18, 32));
    QVERIFY(!showall(g));
    enter(g);
    QVERIFY(!running(g));
    QVERIFY(showall(g));
    QCOMPARE(g.geometry(), QRect(300, 300, 18, 32));

    // Docked again at tab size, the next leave draws it as the tab it is.
    drag(g, QPoint(-5, 300));
    QCOMPARE(side(g), 0);
    QCOMPARE(g.geometry(), QRect(0, 300, 18, 32));
    leave(g);
    QVERIFY(!running(g));
    QVERIFY(!showall(g));
    QCOMPARE(g.geometry(), QRect(0, 300, 18, 32));

    // On the right edge it docks flush, and unfolds onto the desktop.
    drag(g, QPoint(desktop.width() - 60, 300));
    QCOMPARE(side(g), 2);
    QCOMPARE(g.geometry(), QRect(desktop.width() - 18, 300, 18, 32));
    enter(g);
    QVERIFY(finishes(g));
    QCOMPARE(g.geometry(), QRect(desktop.width() - 86, 300, 86, 32));
    QVERIFY(showall(g));
}

void tst_docking::leaveMidUnfoldTurnsRound_data()
{
    QTest::addColumn<QPoint>("dropped");
    QTest::addColumn<QRect>("tab");

    const int W = desktopSize().width();
    QTest::newRow("right") << QPoint(W - 50, 200) << QRect(W - 18, 200, 18, 32);
    QTest::newRow("left") << QPoint(-20, 200) << QRect(0, 200, 18, 32);
    QTest::newRow("top") << QPoint(300, -10) << QRect(300, 0, 32, 18);
}

void tst_docking::leaveMidUnfoldTurnsRound()
{
    QFETCH(QPoint, dropped);
    QFETCH(QRect, tab);

    monitot &g = *gauge;
    drag(g, dropped);
    leave(g);
    QVERIFY(finishes(g));
    QCOMPARE(g.geometry(), tab);

    enter(g);
    QVERIFY(running(g));
    animation(g)->setCurrentTime(75); // half way out
    const QRect midway = g.geometry();
    QVERIFY2(midway.width() > tab.width() && midway.width() < 86,
             qPrintable(QStringLiteral("%1").arg(midway.width())));

    // The gauge's own geometry at every step; the animation also reports
    // values while stopped, which never reach the gauge.
    QVector<QRect> path;
    connect(animation(g), &QVariantAnimation::valueChanged, this,
            [&path, &g] { path.append(g.geometry()); });
    log.clear();
    leave(g);
    QVERIFY(running(g));
    QCOMPARE(animation(g)->startValue().toRect(), midway);
    QCOMPARE(animation(g)->endValue().toRect(), tab);
    QVERIFY(finishes(g));
    QCOMPARE(g.geometry(), tab);
    QVERIFY(!showall(g));
    QCOMPARE(log, QStringList{animationLine(false)});

    // It shrinks from where it was and never leaves its edge.
    QVERIFY(!path.isEmpty());
    QRect previous = midway;
    for (const QRect &step : path) {
        QVERIFY2(step.width() <= previous.width() && step.height() <= previous.height(),
                 qPrintable(QStringLiteral("%1x%2 after %3x%4")
                                .arg(step.width())
                                .arg(step.height())
                                .arg(previous.width())
                                .arg(previous.height())));
        if (tab.x() == 0)
            QCOMPARE(step.left(), 0);
        else if (tab.y() == 0)
            QCOMPARE(step.top(), 0);
        else
            QCOMPARE(step.right(), desktop.width() - 1);
        previous = step;
    }
}

// An enter or leave that finds the gauge where it would take it changes
// nothing: no animation, nothing logged. A floating gauge never folds, nor
// stays drawn as a tab (a store's leftover) once the pointer comes or goes.
void tst_docking::eventAtEndStateChangesNothing_data()
{
    QTest::addColumn<QPoint>("dropped");
    QTest::addColumn<bool>("folded");   // folded into the tab first
    QTest::addColumn<bool>("drawnTab"); // drawn as a tab before the event
    QTest::addColumn<bool>("entering");
    QTest::addColumn<QRect>("stays");

    const int W = desktopSize().width();
    const QRect floating(300, 200, 86, 32);
    QTest::newRow("floating, drawn as a tab: leave")
        << QPoint(300, 200) << false << true << false << floating;
    QTest::newRow("floating, drawn as a tab: enter")
        << QPoint(300, 200) << false << true << true << floating;
    QTest::newRow("right tab: leave")
        << QPoint(W - 50, 200) << true << false << false << QRect(W - 18, 200, 18, 32);
    QTest::newRow("right, whole: enter")
        << QPoint(W - 50, 200) << false << false << true << QRect(W - 86, 200, 86, 32);
    QTest::newRow("left, whole: enter")
        << QPoint(-20, 200) << false << false << true << QRect(0, 200, 86, 32);
    QTest::newRow("top, whole: enter")
        << QPoint(300, -10) << false << false << true << QRect(300, 0, 86, 32);
}

void tst_docking::eventAtEndStateChangesNothing()
{
    QFETCH(QPoint, dropped);
    QFETCH(bool, folded);
    QFETCH(bool, drawnTab);
    QFETCH(bool, entering);
    QFETCH(QRect, stays);

    monitot &g = *gauge;
    drag(g, dropped);
    if (folded) {
        leave(g);
        QVERIFY(finishes(g));
    }
    QCOMPARE(g.geometry(), stays);
    const bool whole = !folded;
    if (drawnTab)
        TestAccess::showall(g) = false;
    log.clear();
    entering ? enter(g) : leave(g);
    QVERIFY(!running(g));
    QCOMPARE(showall(g), whole);
    letAnyAnimationRun();
    QCOMPARE(g.geometry(), stays);
    QCOMPARE(log, QStringList());
}

// A window manager that reparents the new gauge can leave the toolkit
// believing it sits elsewhere (at 0,0 under openbox) while the pointer
// events still say where it really is.
void tst_docking::misplacedGauge()
{
    monitot &g = *gauge;
    drag(g, QPoint(-20, 200));
    leave(g);
    QVERIFY(finishes(g));
    const QRect tab(0, 200, 18, 32);
    QCOMPARE(g.geometry(), tab);

    // An enter the toolkit places away from the gauge is not trusted: an
    // unfold from the believed place would throw the gauge there.
    const QPoint pointer(395, 8);
    QEnterEvent astray(g.mapFromGlobal(pointer), g.mapFromGlobal(pointer), pointer);
    QApplication::sendEvent(&g, &astray);
    QVERIFY(!running(g));
    QVERIFY(!showall(g));
    QCOMPARE(g.geometry(), tab);

    // A press says where the gauge really is (here: at 380,0 on the top
    // edge); the click then works from there.
    log.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(15, 8), pointer, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &press);
    QCOMPARE(g.pos(), QPoint(380, 0));
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, QPoint(15, 8));
    QCOMPARE(side(g), 1);
    QCOMPARE(g.geometry(), QRect(380, 0, 18, 32));
    QVERIFY(killer(g)->isVisible());
    QCOMPARE(killer(g)->pos(), QPoint(380, 36));
    QCOMPARE(log, QStringList{releasedLine(QPoint(380, 0))});
}

// The monitors changed under the gauge (here: it is where a larger screen had
// room for it, or the screen stayed as it was). Docked, it goes back flush to
// its edge at the size it had; floating, only when out of sight; the new
// place is stored.
void tst_docking::followsScreens_data()
{
    QTest::addColumn<QRect>("before");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("showall");
    QTest::addColumn<QRect>("after");

    const int W = desktopSize().width();
    const int H = desktopSize().height();
    QTest::newRow("right tab past the right edge")
        << QRect(1902, 300, 18, 32) << 2 << false << QRect(W - 18, 300, 18, 32);
    QTest::newRow("right tab past the bottom-right corner")
        << QRect(1902, 1000, 18, 32) << 2 << false << QRect(W - 18, H - 32, 18, 32);
    QTest::newRow("right tab left inside a grown screen")
        << QRect(W - 300, 300, 18, 32) << 2 << false << QRect(W - 18, 300, 18, 32);
    QTest::newRow("right, expanded")
        << QRect(1834, 300, 86, 32) << 2 << true << QRect(W - 86, 300, 86, 32);
    QTest::newRow("top tab past the right edge")
        << QRect(1500, 0, 32, 18) << 1 << false << QRect(W - 32, 0, 32, 18);
    QTest::newRow("floating, out of sight")
        << QRect(1820, 980, 86, 32) << -1 << true << QRect(W - 86, H - 32, 86, 32);
    QTest::newRow("floating, in sight")
        << QRect(300, 200, 86, 32) << -1 << true << QRect(300, 200, 86, 32);
    QTest::newRow("left tab in place")
        << QRect(0, 200, 18, 32) << 0 << false << QRect(0, 200, 18, 32);
}

void tst_docking::followsScreens()
{
    QFETCH(QRect, before);
    QFETCH(int, side);
    QFETCH(bool, showall);
    QFETCH(QRect, after);

    monitot &g = *gauge;
    TestAccess::side(g) = side;
    TestAccess::showall(g) = showall;
    TestAccess::place(g, before);
    const QByteArray stored = readFile(storePath());

    QVERIFY(QMetaObject::invokeMethod(&g, "followscreens"));
    QCOMPARE(g.geometry(), after);
    QCOMPARE(::side(g), side);
    QCOMPARE(::showall(g), showall);
    if (after == before) {
        QCOMPARE(readFile(storePath()), stored);
    } else {
        const QString rect = QStringLiteral("geometry=@Rect(%1 %2 %3 %4)")
                                 .arg(after.x())
                                 .arg(after.y())
                                 .arg(after.width())
                                 .arg(after.height());
        QVERIFY2(readFile(storePath()).contains(rect.toUtf8()), qPrintable(rect));
    }
}

// A change that comes while the gauge folds: the fold ends, and the tab is
// what goes onto the new edge.
void tst_docking::followsScreensMidFold()
{
    monitot &g = *gauge;
    const int W = desktop.width();
    drag(g, QPoint(W - 50, 300));
    QCOMPARE(side(g), 2);
    // Docked at the right edge of a larger screen, folding towards it.
    const QRect larger(0, 0, 1920, 1080);
    TestAccess::screens(g, ScreenLayout{{{larger, larger}}, 0});
    g.move(1834, 300);
    leave(g);
    QVERIFY(running(g));
    QCOMPARE(animation(g)->endValue().toRect(), QRect(1902, 300, 18, 32));

    QVERIFY(QMetaObject::invokeMethod(&g, "followscreens"));
    QVERIFY(!running(g));
    QCOMPARE(g.geometry(), QRect(W - 18, 300, 18, 32));
    QVERIFY(!showall(g));
}

QTEST_MAIN(tst_docking)
#include "tst_docking.moc"
