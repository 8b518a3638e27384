// The gauge on each desktop's ways, through real Qt events on the offscreen
// platform and a scripted window system (support/fakewindowsystem.h): the
// pointer reports and the window manager's answers that real desktops give.
// One row per sequence; the state machine's own rows are in tst_dockstate.
//
// Script lines (support/dockscript.h for rectangles and reports):
//   start SIDE whole|tab RECT     the store the gauge starts from
//   manager NAME [way WAY]        the manager at start, and its way
//   pointer OVER X,Y              what the window system answers from now on
//   press X,Y on X,Y | move X,Y | release X,Y   left button, desktop and window
//   enter | leave | tick | replace NAME
//   outside BUTTON X,Y            a press anywhere on the desktop (X's buttons)
//   ended                         waits for the running fold or unfold to end
//   asked                         waits for the pointer to be asked again
//   placed                        waits for the place to be asked after a drop
//   moving                        a fold or unfold runs
//   expect SIDE whole|tab RECT [moving]
//   stored SIDE whole|tab RECT
// (the words of support/dockscript.h, as tst_dockstate writes them)
//   types NAME,NAME               the window types chosen so far
//   popup open|closed
// WAY: ignores (every move), keeps29 (29 px of an ordinary window on the
// screen), min75x50, border2, border8, border44, frameL,T,R,B.
#include "dockscript.h"
#include "fakewindowsystem.h"
#include "monitorwindow.h"
#include "monitot.h"
#include "screens.h"
#include "settingsstore.h"
#include "testaccess.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace dockscript;

namespace {

// The screen these rows are written for: the offscreen platform's.
const QSize screenSize(800, 600);

void setWay(FakeWindowSystem &fake, const QString &way)
{
    if (way == QLatin1String("ignores")) {
        // The first place it gave is where the window stays.
        auto first = std::make_shared<QRect>();
        fake.manager = [first](const QRect &asked, const QString &) {
            if (first->isNull())
                *first = asked;
            return QRect(first->topLeft(), asked.size());
        };
    } else if (way == QLatin1String("keeps29")) {
        // An ordinary window keeps 29 px on the screen; a dock window stands
        // where it asks to be.
        fake.manager = [](const QRect &asked, const QString &type) {
            if (type == QLatin1String("Xfwm4"))
                return asked;
            QRect kept = asked;
            if (kept.x() > screenSize.width() - 29)
                kept.moveLeft(screenSize.width() - 29);
            return kept;
        };
    } else if (way == QLatin1String("min75x50")) {
        fake.manager = [](const QRect &asked, const QString &) {
            return QRect(asked.topLeft(), asked.size().expandedTo(QSize(75, 50)));
        };
    } else if (way.startsWith(QLatin1String("border"))) {
        fake.border = way.mid(6).toInt();
    } else if (way.startsWith(QLatin1String("frame"))) {
        // frameL,T,R,B: a frame a manager puts the window in, which stands
        // where it is asked to be.
        const QStringList f = way.mid(5).split(QLatin1Char(','));
        fake.frame = QMargins(f.value(0).toInt(), f.value(1).toInt(), f.value(2).toInt(),
                              f.value(3).toInt());
    } else if (!way.isEmpty()) {
        qFatal("unknown way: %s", qPrintable(way));
    }
}

QString shown(monitot &g)
{
    const bool moving = TestAccess::animation(g)->state() == QAbstractAnimation::Running;
    return QStringLiteral("%1 %2 %3%4")
        .arg(sideName(static_cast<Side>(int(TestAccess::side(g)))),
             TestAccess::showall(g) ? QStringLiteral("whole") : QStringLiteral("tab"),
             rect(g.geometry()), moving ? QStringLiteral(" moving") : QString());
}

QString storedText()
{
    QSettings s(QStringLiteral("Quorvel"), QStringLiteral("Ferrowisp"));
    return QStringLiteral("%1 %2 %3")
        .arg(sideName(static_cast<Side>(s.value(QStringLiteral("side")).toInt())),
             s.value(QStringLiteral("showall")).toBool() ? QStringLiteral("whole")
                                                         : QStringLiteral("tab"),
             rect(s.value(QStringLiteral("geometry")).toRect()));
}

void mouse(monitot &g, QEvent::Type type, QPoint global, QPoint local)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(&g, &event);
}

} // namespace

class tst_desktopways : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void script_data();
    void script();
    void processWindowKeptWhileItsDialogIsActive();

private:
    std::unique_ptr<QTemporaryDir> config;
};

void tst_desktopways::init()
{
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    qputenv("XDG_CONFIG_HOME", config->path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config->path());
    QCOMPARE(desktopSize(), screenSize);
}

void tst_desktopways::cleanup()
{
    config.reset();
}

void tst_desktopways::script_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("openbox: stray leave with the pointer on the frame") << QStringList{
        "start right tab 782,300/18x32",
        "manager Openbox",
        "pointer some 790,310",
        "enter",
        "leave",
        "moving",
        "ended",
        "asked",
        "tick",
        "expect right whole 714,300/86x32",
        "stored right whole 714,300/86x32",
    };
    // The earlier gauge stayed open here, with the pointer gone, for as
    // long as X had nothing new to say.
    QTest::newRow("mutter Wayland: moved before resized, the pointer went") << QStringList{
        "start right tab 782,300/18x32",
        "manager GNOME Shell",
        "pointer none 790,310",
        "enter",
        "leave",
        "ended",
        "asked",
        "moving",
        "ended",
        "expect right tab 782,300/18x32",
        "stored right tab 782,300/18x32",
    };
    QTest::newRow("mutter Wayland: moved before resized, the pointer stayed") << QStringList{
        "start right tab 782,300/18x32",
        "pointer none 790,310",
        "enter",
        "leave",
        "ended",
        "pointer some 790,310",
        "asked",
        "tick",
        "expect right whole 714,300/86x32",
    };
    QTest::newRow("KWin Wayland: a fold is stored when it ends") << QStringList{
        "start right whole 714,300/86x32", "manager KWin", "pointer some 300,300", "leave", "ended",
        "stored right tab 782,300/18x32",
    };
    QTest::newRow("xfwm4 refuses the flush tab of an ordinary window") << QStringList{
        "start right whole 714,300/86x32",
        "manager Openbox way keeps29",
        "pointer some 300,300",
        "leave",
        "ended",
        "tick",
        "tick",
        "expect floating whole 771,300/86x32",
        "stored floating whole 771,300/86x32",
    };
    // xfwm4 started over a docked gauge (`xfwm4 --replace`): the window
    // type is chosen again, and the tab stays flush, with no fold or unfold.
    QTest::newRow("a window manager replaced while docked") << QStringList{
        "start right tab 782,300/18x32",
        "manager Openbox way keeps29",
        "pointer some 300,300",
        "replace Xfwm4",
        "tick",
        "tick",
        "tick",
        "expect right tab 782,300/18x32",
        "types Openbox,Xfwm4",
        "replace Openbox",
        "types Openbox,Xfwm4,Openbox",
    };
    QTest::newRow("weston ignores the move of a drop at the edge") << QStringList{
        "start floating whole 300,300/86x32",
        "manager Weston WM way ignores",
        "tick",
        "press 310,310 on 10,10",
        "move 790,310",
        "release 790,310",
        "expect right whole 714,300/86x32",
        "placed",
        "placed",
        "expect floating whole 300,300/86x32",
        "stored floating whole 300,300/86x32",
    };
    QTest::newRow("i3's minimum size") << QStringList{
        "start left tab 0,300/18x32",
        "manager i3 way min75x50",
        "pointer some 300,300",
        "tick",
        "tick",
        "expect left tab 0,300/75x50",
        "stored left tab 0,300/75x50",
    };
    // The toolkit can be a step behind where the manager has the gauge: a
    // press there is on the gauge, not outside the program's windows.
    // The toolkit can be a step behind where the manager has the gauge: a
    // press there is on the gauge, not outside the program's windows. Low
    // on the screen, so the process window opens above, clear of the place.
    QTest::newRow("a press where the window system has the gauge keeps the process window")
        << QStringList{
               "start floating whole 300,550/86x32",
               "manager Bordering way border8",
               "press 318,568 on 10,10",
               "release 318,568",
               "popup open",
               "outside 1 390,585",
               "popup open",
               "outside 4 100,100",
               "popup open",
               "outside 1 100,100",
               "popup closed",
           };
    for (int b : {2, 8, 44}) {
        const auto p = [](int x, int y) { return QStringLiteral("%1,%2").arg(x).arg(y); };
        const QString name = QStringLiteral("a manager that borders the gauge (%1 px)").arg(b);
        QTest::newRow(qPrintable(name)) << QStringList{
            "start floating whole 300,300/86x32",
            QStringLiteral("manager Bordering way border%1").arg(b),
            "tick",
            "tick",
            // A click never moves it.
            QStringLiteral("press %1 on 10,10").arg(p(310 + b, 310 + b)),
            QStringLiteral("release %1").arg(p(310 + b, 310 + b)),
            "popup open",
            "placed",
            "placed",
            "tick",
            "expect floating whole 300,300/86x32",
            QStringLiteral("press %1 on 10,10").arg(p(310 + b, 310 + b)),
            // A drop by the right edge lands flush with it, never off screen.
            "move 795,200",
            "popup closed",
            QStringLiteral("release 795,200"),
            QStringLiteral("expect right whole 714,%1/86x32").arg(190 - b),
            "placed",
            "placed",
            "tick",
            QStringLiteral("expect right whole 714,%1/86x32").arg(190 - b),
            QStringLiteral("stored right whole 714,%1/86x32").arg(190 - b),
        };
    }
    // awesome's frame and herbstluftwm's titled one, as they report them
    // with no rule for the gauge: a click moves nothing, a drop by the right
    // edge docks with the frame flush, and the tab stays flush.
    for (const QMargins &f : {QMargins(1, 1, 1, 1), QMargins(4, 22, 4, 4)}) {
        const QString frame =
            QStringLiteral("%1,%2,%3,%4").arg(f.left()).arg(f.top()).arg(f.right()).arg(f.bottom());
        const int right = screenSize.width() - f.right() - 86;
        QTest::newRow(qPrintable(QStringLiteral("a manager that frames the gauge (%1)").arg(frame)))
            << QStringList{
                   "start floating whole 300,300/86x32",
                   QStringLiteral("manager Framing way frame") + frame,
                   "tick",
                   "press 310,310 on 10,10",
                   "release 310,310",
                   "popup open",
                   "placed",
                   "placed",
                   "expect floating whole 300,300/86x32",
                   "press 310,310 on 10,10",
                   "move 795,200",
                   "release 795,200",
                   QStringLiteral("expect right whole %1,190/86x32").arg(right),
                   "placed",
                   "placed",
                   "pointer some 100,100",
                   "leave",
                   "ended",
                   QStringLiteral("expect right tab %1,190/18x32").arg(right + 68),
                   QStringLiteral("stored right tab %1,190/18x32").arg(right + 68),
               };
    }
}

void tst_desktopways::script()
{
    QFETCH(QStringList, lines);

    const Line first = split(lines.first());
    QCOMPARE(first.event, QStringLiteral("start"));
    {
        QSettings s(QStringLiteral("Quorvel"), QStringLiteral("Ferrowisp"));
        s.setValue(QStringLiteral("geometry"), toRect(first.words.value(2)));
        s.setValue(QStringLiteral("side"), int(toSide(first.words.value(0))));
        s.setValue(QStringLiteral("showall"), first.words.value(1) == QLatin1String("whole"));
    }

    FakeWindowSystem fake;
    int at = 1;
    if (lines.value(1).startsWith(QLatin1String("manager "))) {
        const Line line = split(lines[1]);
        const int way = line.words.indexOf(QStringLiteral("way"));
        fake.name = line.words.mid(0, way < 0 ? -1 : way).join(QLatin1Char(' '));
        if (way >= 0)
            setWay(fake, line.words.value(way + 1));
        at = 2;
    }
    monitot g(nullptr, &fake);
    TestAccess::timer(g)->stop(); // ticks come from the script
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy ended(TestAccess::animation(g), &QAbstractAnimation::finished);
    QTimer *asking = TestAccess::asktimer(g);
    QTimer *placing = TestAccess::placetimer(g);
    QSignalSpy asked(asking, &QTimer::timeout);
    QSignalSpy placed(placing, &QTimer::timeout);

    for (int i = at; i < lines.size(); ++i) {
        const Line line = split(lines[i]);
        const QString where = QStringLiteral("line %1 \"%2\"").arg(i + 1).arg(lines[i]);
        const QStringList &w = line.words;
        if (line.event == QLatin1String("pointer")) {
            fake.report.over = toOver(w.value(0));
            fake.report.pos = toPoint(w.value(1));
        } else if (line.event == QLatin1String("press")) {
            mouse(g, QEvent::MouseButtonPress, toPoint(w.value(0)), toPoint(after(w, "on")));
        } else if (line.event == QLatin1String("move") || line.event == QLatin1String("release")) {
            const QPoint global = toPoint(w.value(0));
            mouse(g,
                  line.event == QLatin1String("move") ? QEvent::MouseMove
                                                      : QEvent::MouseButtonRelease,
                  global, g.mapFromGlobal(global));
        } else if (line.event == QLatin1String("enter")) {
            const QPoint inside(g.width() / 2, g.height() / 2);
            QEnterEvent event(inside, inside, g.mapToGlobal(inside));
            QApplication::sendEvent(&g, &event);
        } else if (line.event == QLatin1String("leave")) {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(&g, &event);
        } else if (line.event == QLatin1String("tick")) {
            TestAccess::tick(g);
        } else if (line.event == QLatin1String("outside")) {
            emit fake.pressed(w.value(0).toInt(), toPoint(w.value(1)));
        } else if (line.event == QLatin1String("replace")) {
            fake.replace(w.join(QLatin1Char(' ')));
        } else if (line.event == QLatin1String("ended")) {
            const int before = ended.count();
            QVERIFY2(TestAccess::animation(g)->state() == QAbstractAnimation::Running,
                     qPrintable(where + ": no fold or unfold runs"));
            QTRY_VERIFY2_WITH_TIMEOUT(ended.count() > before, qPrintable(where), 20000);
        } else if (line.event == QLatin1String("asked") || line.event == QLatin1String("placed")) {
            const bool pointer = line.event == QLatin1String("asked");
            QSignalSpy &fired = pointer ? asked : placed;
            const int before = fired.count();
            QVERIFY2((pointer ? asking : placing)->isActive(),
                     qPrintable(where + ": nothing is to be asked"));
            QTRY_VERIFY2_WITH_TIMEOUT(fired.count() > before, qPrintable(where), 20000);
        } else if (line.event == QLatin1String("moving")) {
            QVERIFY2(TestAccess::animation(g)->state() == QAbstractAnimation::Running,
                     qPrintable(where));
        } else if (line.event == QLatin1String("expect")) {
            QCOMPARE(shown(g), w.join(QLatin1Char(' ')));
        } else if (line.event == QLatin1String("stored")) {
            QCOMPARE(storedText(), w.join(QLatin1Char(' ')));
        } else if (line.event == QLatin1String("types")) {
            QCOMPARE(fake.chosen.join(QLatin1Char(',')), w.join(QLatin1Char(' ')));
        } else if (line.event == QLatin1String("popup")) {
            QCOMPARE(TestAccess::killer(g)->isVisible(), w.value(0) == QLatin1String("open"));
        } else {
            QFAIL(qPrintable(where + ": unknown event"));
        }
    }
}

// The window manager may hand the focus to the process window's own message
// box (the warning of a failed kill): that is no loss of focus, and the
// process window stays; another program's window active closes it.
void tst_desktopways::processWindowKeptWhileItsDialogIsActive()
{
    FakeWindowSystem fake;
    monitot g(nullptr, &fake);
    TestAccess::timer(g)->stop();
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    monitorwindow *killer = TestAccess::killer(g);
    QVERIFY(killer->isVisible());

    QWidget dialog(killer, Qt::Dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &dialog, 20000);
    TestAccess::tick(g);
    QVERIFY(killer->isVisible());

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &other, 20000);
    TestAccess::tick(g);
    QVERIFY(!killer->isVisible());
}

QTEST_MAIN(tst_desktopways)
#include "tst_desktopways.moc"
