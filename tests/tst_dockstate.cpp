// The gauge's window behaviour as one state machine: each row is a sequence
// of events seen on a real desktop (or a case the earlier code got wrong),
// with what the gauge must do after each one. The script's form is in
// support/dockscript.h.
#include "dockscript.h"
#include "dockstate.h"

#include <QtTest>

using namespace dockscript;

namespace {

// The input a script line describes. `state` gives what the line leaves out:
// the window drawn where the gauge believes it is.
DockInput input(const Line &line, const DockState &state)
{
    DockInput in;
    const QStringList &w = line.words;
    const QString at = after(w, QStringLiteral("at"));
    in.current = at.isEmpty() ? state.place : toRect(at);
    const QString window = after(w, QStringLiteral("window"));
    if (!window.isEmpty())
        in.window.inner = toRect(window);
    in.window.border = after(w, QStringLiteral("border")).toInt();
    const QStringList frame = after(w, QStringLiteral("frame")).split(QLatin1Char(','));
    if (frame.size() == 4)
        in.window.frame =
            QMargins(frame[0].toInt(), frame[1].toInt(), frame[2].toInt(), frame[3].toInt());
    in.buttonsHeld = w.contains(QStringLiteral("held"));
    in.popupShown = w.contains(QStringLiteral("popup"));
    const auto report = [&w] {
        PointerReport r;
        r.over = toOver(w.value(0));
        r.pos = toPoint(w.value(1));
        return r;
    };

    const QString &e = line.event;
    if (e == QLatin1String("press")) {
        in.kind = DockInput::Press;
        in.global = toPoint(w.value(0));
        in.local = toPoint(after(w, QStringLiteral("on")));
        in.button = w.contains(QStringLiteral("right")) ? Qt::RightButton : Qt::LeftButton;
    } else if (e == QLatin1String("move")) {
        in.kind = DockInput::Move;
        in.global = toPoint(w.value(0));
        in.buttonsHeld = true;
    } else if (e == QLatin1String("release")) {
        in.kind = DockInput::Release;
        in.global = toPoint(w.value(0));
        in.button = Qt::LeftButton;
    } else if (e == QLatin1String("enter")) {
        in.kind = DockInput::Enter;
        in.inside = !w.contains(QStringLiteral("outside"));
    } else if (e == QLatin1String("leave")) {
        in.kind = DockInput::Leave;
        in.pointer = report();
    } else if (e == QLatin1String("asked")) {
        in.kind = DockInput::Asked;
        in.pointer = report();
    } else if (e == QLatin1String("end")) {
        in.kind = DockInput::AnimationEnded;
    } else if (e == QLatin1String("tick")) {
        in.kind = DockInput::Tick;
        in.pointer = report();
    } else if (e == QLatin1String("placeasked")) {
        in.kind = DockInput::PlaceAsked;
    } else if (e == QLatin1String("screens")) {
        in.kind = DockInput::ScreensChanged;
        in.screens = screen(toSize(w.value(0)), after(w, QStringLiteral("avail")));
    } else if (e == QLatin1String("paint")) {
        in.kind = DockInput::FirstPaint;
    } else if (e == QLatin1String("manager") || e == QLatin1String("mapping")) {
        in.kind = e == QLatin1String("manager") ? DockInput::ManagerChanged : DockInput::Mapping;
        in.manager = w.value(0);
    } else {
        qFatal("unknown event: %s", qPrintable(e));
    }
    // "frompress X,Y": the pointer as sway gives it during a drag, from
    // where the window's corner was at the press.
    if (w.contains(QStringLiteral("frompress"))) {
        in.fromPress = true;
        in.local = toPoint(after(w, QStringLiteral("frompress")));
    }
    return in;
}

// The bordering managers' rows: `border` px on every side, the place
// reported as the corner inside it.
QStringList bordered(int b)
{
    const auto p = [](int x, int y) { return QStringLiteral("%1,%2").arg(x).arg(y); };
    const auto r = [](int x, int y, int w, int h) {
        return QStringLiteral("%1,%2/%3x%4").arg(x).arg(y).arg(w).arg(h);
    };
    const QString border = QStringLiteral(" border %1").arg(b);
    const QString seen = QStringLiteral(" window ") + r(700 + b, 500 + b, 86, 32) + border;
    // Taken at (10,10) of what it draws: the pointer is b further in.
    const QPoint grab(10 + b, 10 + b);
    const int dropY = 300 - grab.y();
    return {
        QStringLiteral("start floating whole 700,500/86x32"),
        QStringLiteral("@0 tick unknown 0,0") + seen + QStringLiteral(" =>"),
        QStringLiteral("@1000 tick unknown 0,0") + seen + QStringLiteral(" =>"),
        // A click never moves it.
        QStringLiteral("@1200 press ") + p(710 + b, 510 + b) + QStringLiteral(" on 10,10 =>"),
        QStringLiteral("@1250 release ") + p(710 + b, 510 + b)
            + QStringLiteral(" => click; store; askplace 300"),
        QStringLiteral("@1550 placeasked") + seen + QStringLiteral(" => askplace 300"),
        QStringLiteral("@1850 placeasked") + seen + QStringLiteral(" =>"),
        QStringLiteral("expect floating whole 700,500/86x32"),
        // A drop lands at the pointer less where it was taken, and docks
        // there; by the right edge, never off the screen.
        QStringLiteral("@3000 press ") + p(710 + b, 510 + b) + QStringLiteral(" on 10,10 =>"),
        QStringLiteral("@3100 move 1020,300 => dragged; place ")
            + r(1020 - grab.x(), dropY, 86, 32),
        QStringLiteral("@3200 release 1020,300 => place ") + r(938, dropY, 86, 32)
            + QStringLiteral("; store; askplace 300"),
        QStringLiteral("@3500 placeasked window ") + r(938 + b, dropY + b, 86, 32) + border
            + QStringLiteral(" => askplace 300"),
        QStringLiteral("@3800 placeasked window ") + r(938 + b, dropY + b, 86, 32) + border
            + QStringLiteral(" =>"),
        QStringLiteral("expect right whole ") + r(938, dropY, 86, 32),
    };
}

// A manager's frame as the window system reports it (`border` on the window
// itself, `frame` how far what is seen reaches beyond the place asked for:
// left, top, right, bottom): a click, a drop, a drop into the top and one by
// the right edge, and the fold there. Taken 10 px into what it draws, the
// place asked for is `border` further out.
QStringList framed(int b, const QMargins &f)
{
    const auto p = [](int x, int y) { return QStringLiteral("%1,%2").arg(x).arg(y); };
    const auto r = [](int x, int y, int w, int h) {
        return QStringLiteral("%1,%2/%3x%4").arg(x).arg(y).arg(w).arg(h);
    };
    const QString report = QStringLiteral(" border %1 frame %2,%3,%4,%5")
                               .arg(b)
                               .arg(f.left())
                               .arg(f.top())
                               .arg(f.right())
                               .arg(f.bottom());
    const auto window = [&](int x, int y, int w = 86) {
        return QStringLiteral(" window ") + r(x + b, y + b, w, 32) + report;
    };
    // Flush with the right edge and with the top is where the frame is.
    const int right = 1024 - f.right() - 86;
    return {
        QStringLiteral("start floating whole 700,500/86x32"),
        QStringLiteral("@0 tick unknown 0,0") + window(700, 500) + QStringLiteral(" =>"),
        QStringLiteral("@1000 tick unknown 0,0") + window(700, 500) + QStringLiteral(" =>"),
        // A click never moves it.
        QStringLiteral("@1200 press ") + p(710 + b, 510 + b) + QStringLiteral(" on 10,10")
            + window(700, 500) + QStringLiteral(" =>"),
        QStringLiteral("@1250 release ") + p(710 + b, 510 + b)
            + QStringLiteral(" => click; store; askplace 300"),
        QStringLiteral("@1550 placeasked") + window(700, 500) + QStringLiteral(" => askplace 300"),
        QStringLiteral("@1850 placeasked") + window(700, 500) + QStringLiteral(" =>"),
        QStringLiteral("expect floating whole 700,500/86x32"),
        // What it draws lands at the pointer less where it was taken.
        QStringLiteral("@3000 press ") + p(710 + b, 510 + b) + QStringLiteral(" on 10,10")
            + window(700, 500) + QStringLiteral(" =>"),
        QStringLiteral("@3100 move 400,300 => dragged; place ") + r(390 - b, 290 - b, 86, 32),
        QStringLiteral("@3200 release 400,300 => store; askplace 300"),
        QStringLiteral("@3500 placeasked") + window(390 - b, 290 - b)
            + QStringLiteral(" => askplace 300"),
        QStringLiteral("@3800 placeasked") + window(390 - b, 290 - b) + QStringLiteral(" =>"),
        QStringLiteral("expect floating whole ") + r(390 - b, 290 - b, 86, 32),
        // Into the top: the frame's top on the screen's.
        QStringLiteral("@4000 press 400,300 on 10,10") + window(390 - b, 290 - b)
            + QStringLiteral(" =>"),
        QStringLiteral("@4100 move 500,5 => dragged; place ") + r(490 - b, -5 - b, 86, 32),
        QStringLiteral("@4200 release 500,5 => place ") + r(490 - b, f.top(), 86, 32)
            + QStringLiteral("; store; askplace 300"),
        QStringLiteral("@4500 placeasked") + window(490 - b, f.top())
            + QStringLiteral(" => askplace 300"),
        QStringLiteral("@4800 placeasked") + window(490 - b, f.top()) + QStringLiteral(" =>"),
        QStringLiteral("expect top whole ") + r(490 - b, f.top(), 86, 32),
        // By the right edge: the frame flush with it, and so is the tab.
        QStringLiteral("@5000 press 500,") + QString::number(f.top() + b + 10)
            + QStringLiteral(" on 10,10") + window(490 - b, f.top()) + QStringLiteral(" =>"),
        QStringLiteral("@5100 move 1020,300 => dragged; place ") + r(1010 - b, 290 - b, 86, 32),
        QStringLiteral("@5200 release 1020,300 => place ") + r(right, 290 - b, 86, 32)
            + QStringLiteral("; store; askplace 300"),
        QStringLiteral("@5500 placeasked") + window(right, 290 - b)
            + QStringLiteral(" => askplace 300"),
        QStringLiteral("@5800 placeasked") + window(right, 290 - b) + QStringLiteral(" =>"),
        QStringLiteral("expect right whole ") + r(right, 290 - b, 86, 32),
        // The toolkit has the corner of what it draws, not the place.
        QStringLiteral("@6000 leave some 500,500 at ") + r(right + b, 290, 86, 32)
            + QStringLiteral(" => animate ") + r(right, 290 - b, 86, 32) + QStringLiteral(" > ")
            + r(right + 68, 290 - b, 18, 32),
        QStringLiteral("@6150 end => store; ask 300"),
        QStringLiteral("expect right tab ") + r(right + 68, 290 - b, 18, 32),
    };
}

} // namespace

class tst_dockstate : public QObject
{
    Q_OBJECT

private slots:
    void script_data();
    void script();
    void restingIsAnEnd_data();
    void restingIsAnEnd();
    void bareCorner();
};

void tst_dockstate::script_data()
{
    QTest::addColumn<QStringList>("lines");

    // sway gives the pointer during a drag from where the surface was at the
    // press, however far it moved since: the global position the toolkit
    // makes of it (from where the window is now) runs ahead by every step.
    QTest::newRow("sway: a drag counted from the press") << QStringList{
        "start floating whole 938,668/86x32",
        "@0 press 948,678 on 10,10 =>",
        "@100 move 910,610 frompress -28,-58 => dragged; place 900,600/86x32",
        // The pointer at 1000,510; the toolkit makes 962,442 of it.
        "@200 move 962,442 frompress 62,-158 => place 990,500/86x32",
        "@300 release 1052,342 frompress 62,-158 => place 938,500/86x32; store; askplace 300",
        "expect right whole 938,500/86x32",
    };
    // Wayland's enter and leave are exact: the leave folds at once, wherever
    // the toolkit last had the pointer (on the gauge's edge).
    QTest::newRow("Wayland: a leave folds, an enter unfolds") << QStringList{
        "start right whole 938,300/86x32",
        "@0 leave off 938,310 => animate 938,300/86x32 > 1006,300/18x32",
        "@150 end => store; ask 300",
        "@450 asked off 938,310 =>",
        "@1450 tick off 938,310 =>",
        "expect right tab 1006,300/18x32",
        "@2000 enter => animate 1006,300/18x32 > 938,300/86x32",
        "@2150 end => store; ask 300",
        "@2450 asked on 1010,310 =>",
        "expect right whole 938,300/86x32",
    };
    // A leave during the unfold turns it round; one that came just after its
    // start, and its end under a pointer that already left, folds once the
    // unfold ends.
    QTest::newRow("Wayland: the pointer left during the unfold") << QStringList{
        "start right tab 1006,300/18x32",
        "@0 enter => animate 1006,300/18x32 > 938,300/86x32",
        "@150 end => store; ask 300",
        "@450 asked off 900,310 => animate 938,300/86x32 > 1006,300/18x32",
        "@600 end => store",
        "expect right tab 1006,300/18x32",
    };
    // openbox moves the frame before it resizes the window in it: while the
    // tab unfolds, a leave comes with the pointer still over the gauge, and
    // an enter when the window has grown under it.
    QTest::newRow("openbox: stray leave with the pointer on the frame") << QStringList{
        "start right tab 1006,300/18x32",
        "@0 enter => animate 1006,300/18x32 > 938,300/86x32",
        "@60 leave some 1010,310 at 980,300/44x32 =>",
        "@70 enter =>",
        "@150 end => store; ask 300",
        "@450 asked some 1010,310 =>",
        "@1450 tick some 1010,310 window 938,300/86x32 =>",
        "expect right whole 938,300/86x32",
    };
    // mutter's Wayland session moves the window before it resizes it: the
    // pointer is for a moment over no X window, last seen inside.
    QTest::newRow("mutter Wayland: moved before resized, the pointer stays") << QStringList{
        "start right tab 1006,300/18x32",
        "@0 enter => animate 1006,300/18x32 > 938,300/86x32",
        "@60 leave none 1010,310 at 980,300/44x32 =>",
        "@150 end => store; ask 300",
        "@450 asked some 1010,310 =>",
        "@1450 tick some 1010,310 window 938,300/86x32 =>",
        "expect right whole 938,300/86x32",
    };
    // The earlier code put this leave off to a look that answered "stay" for
    // the same report: the gauge stayed open with the pointer gone.
    QTest::newRow("mutter Wayland: moved before resized, the pointer went") << QStringList{
        "start right tab 1006,300/18x32",
        "@0 enter => animate 1006,300/18x32 > 938,300/86x32",
        "@60 leave none 1010,310 at 980,300/44x32 =>",
        "@150 end => store; ask 300",
        "@450 asked none 1010,310 => animate 938,300/86x32 > 1006,300/18x32",
        "@600 end => store",
        "@1600 tick none 1010,310 window 1006,300/18x32 =>",
        "expect right tab 1006,300/18x32",
    };
    QTest::newRow("at rest, a leave that cannot tell, the pointer went") << QStringList{
        "start right whole 938,300/86x32",
        "@0 leave none 1010,310 => ask 300",
        "@300 asked none 1010,310 => animate 938,300/86x32 > 1006,300/18x32",
        "@450 end => store",
        "expect right tab 1006,300/18x32",
    };
    QTest::newRow("at rest, a leave that cannot tell, the pointer came back") << QStringList{
        "start right whole 938,300/86x32",
        "@0 leave none 1010,310 => ask 300",
        "@100 enter => cancel",
        "@1000 tick some 1010,310 window 938,300/86x32 =>",
        "expect right whole 938,300/86x32",
    };
    // The same rule for a report that cannot tell, whichever way it comes:
    // gone only after a leave said so. Under XWayland a gauge mapped under a
    // pointer that holds still gets no enter, and X has it over no window.
    QTest::newRow("a look that cannot tell, with no leave, changes nothing") << QStringList{
        "start right whole 938,300/86x32",
        "@1000 tick none 1010,310 window 938,300/86x32 =>",
        "@2000 tick none 1010,310 window 938,300/86x32 =>",
        "expect right whole 938,300/86x32",
    };
    QTest::newRow("a tab never unfolds on a report that cannot tell") << QStringList{
        "start right tab 1006,300/18x32",
        "@1000 tick none 1010,310 window 1006,300/18x32 =>",
        "expect right tab 1006,300/18x32",
    };
    QTest::newRow("a leave that cannot tell waits for its answer, not for a tick") << QStringList{
        "start right whole 938,300/86x32",
        "@0 leave none 1010,310 => ask 300",
        "@200 tick none 1010,310 window 938,300/86x32 =>",
        "@300 asked none 1010,310 => animate 938,300/86x32 > 1006,300/18x32",
        "expect right whole 938,300/86x32 moving",
    };
    // XWayland under KWin, after a restart: X goes on reporting the pointer
    // at its last place over the gauge, and no leave comes. Nothing tells
    // the gauge the pointer went; what it can do is come back as it was
    // when it ended, folded if it was folded.
    QTest::newRow("KWin Wayland: a stale pointer report keeps the gauge as it is") << QStringList{
        "start right whole 938,300/86x32",
        "@1000 tick some 980,310 window 938,300/86x32 =>",
        "@2000 tick some 980,310 window 938,300/86x32 =>",
        "expect right whole 938,300/86x32",
        "@2100 leave some 500,500 => animate 938,300/86x32 > 1006,300/18x32",
        "@2250 end => store; ask 300",
        "@2550 asked some 980,310 =>",
        "@3550 tick some 980,310 window 1006,300/18x32 =>",
        "expect right tab 1006,300/18x32",
    };
    // The earlier code let a tick during a settling animation reset its
    // guard, so the end of the unfold started another look that folded.
    QTest::newRow("a tick during a look's unfold starts no second look") << QStringList{
        "start right tab 1006,300/18x32",
        "@1000 tick some 1015,310 window 1006,300/18x32 => animate 1006,300/18x32 > 938,300/86x32",
        "@1100 tick some 1015,310 window 990,300/34x32 =>",
        "@1150 end => store",
        "expect right whole 938,300/86x32",
    };
    QTest::newRow("no look right after an animation") << QStringList{
        "start right whole 938,300/86x32",
        "@0 leave some 500,500 => animate 938,300/86x32 > 1006,300/18x32",
        "@150 end => store; ask 300",
        "@200 tick some 1015,310 window 1006,300/18x32 =>",
        "@450 asked some 1015,310 => animate 1006,300/18x32 > 938,300/86x32",
    };
    QTest::newRow("a button held: nothing followed, nothing folded") << QStringList{
        "start right whole 938,300/86x32",
        "@1000 tick some 500,500 window 900,300/86x32 held =>",
        "@2000 tick some 500,500 window 900,300/86x32 held =>",
        "expect right whole 938,300/86x32",
    };
    // xfwm4 keeps 29 px of an ordinary window on the screen.
    QTest::newRow("xfwm4 refuses the flush tab (995 for 1006)") << QStringList{
        "start right whole 938,300/86x32",
        "@0 leave some 500,500 => animate 938,300/86x32 > 1006,300/18x32",
        "@150 end => store; ask 300",
        "@450 asked some 500,500 =>",
        "@1000 tick some 500,500 window 995,300/18x32 =>",
        "@2000 tick some 500,500 window 995,300/18x32 => place 995,300/86x32; store",
        "expect floating whole 995,300/86x32",
    };
    // weston's X window manager often ignores the places X programs ask for.
    QTest::newRow("weston ignores the move of a drop at the edge") << QStringList{
        "start floating whole 700,500/86x32",
        "@0 press 710,510 on 10,10 =>",
        "@50 move 1000,310 => dragged; place 990,300/86x32",
        "@100 release 1000,310 => place 938,300/86x32; store; askplace 300",
        "@400 placeasked window 700,500/86x32 => askplace 300",
        "@700 placeasked window 700,500/86x32 => place 700,500/86x32; store",
        "expect floating whole 700,500/86x32",
    };
    // i3 makes every floating window at least 75x50.
    QTest::newRow("i3's minimum size") << QStringList{
        "start left tab 0,300/18x32",
        "@1000 tick some 500,500 window 0,300/75x50 =>",
        "@2000 tick some 500,500 window 0,300/75x50 => place 0,300/75x50; store",
        "expect left tab 0,300/75x50",
        "@2100 enter => animate 0,300/75x50 > 0,300/86x32",
    };
    QTest::newRow("awesome borders the gauge (2 px)") << bordered(2);
    QTest::newRow("bspwm borders the gauge (8 px)") << bordered(8);
    QTest::newRow("herbstluftwm borders the gauge (44 px)") << bordered(44);
    // The frames as these managers, run with no rule for the gauge, report
    // them: bspwm's 2 px border on the window itself; awesome's frame with
    // a 1 px border (_NET_FRAME_EXTENTS 1, 1, 1, 1); herbstluftwm's frame
    // with its title (4, 4, 22, 4).
    QTest::newRow("bspwm borders the window itself (2 px)") << framed(2, QMargins(0, 0, 4, 4));
    QTest::newRow("awesome frames it (1 px)") << framed(0, QMargins(1, 1, 1, 1));
    QTest::newRow("herbstluftwm frames it with a title") << framed(0, QMargins(4, 22, 4, 4));
    // herbstluftwm gives a window no less than 32 px: the right tab, asked
    // for at 1002, comes back at 1000 and 32 px wide, past the edge with
    // its frame. It goes back flush at that width.
    QTest::newRow("herbstluftwm's least width: the tab back onto the edge") << QStringList{
        "start right tab 1002,300/18x32",
        "@1000 tick some 500,500 window 1000,300/32x32 frame 4,22,4,4 =>",
        "@2000 tick some 500,500 window 1000,300/32x32 frame 4,22,4,4 => place 988,300/32x32; "
        "store",
        "@3000 tick some 500,500 window 988,300/32x32 frame 4,22,4,4 =>",
        "expect right tab 988,300/32x32",
    };
    QTest::newRow("a border learnt from the press itself: the first click moves nothing")
        << QStringList{
               "start floating whole 700,500/86x32",
               "@0 press 718,518 on 10,10 window 708,508/86x32 border 8 =>",
               "@50 release 718,518 => click; store; askplace 300",
               "expect floating whole 700,500/86x32",
           };
    // bspwm (2 px on the window itself): the toolkit may hear of the first
    // step of an unfold at the corner inside the border. A leave then turns
    // it round from the place, not 2 px down the edge; a step it has not
    // heard of is the place itself.
    QTest::newRow("bspwm: a leave as an unfold begins, the toolkit told of its border")
        << QStringList{
               "start right tab 1006,300/18x32",
               "@0 tick unknown 0,0 window 1008,302/18x32 border 2 =>",
               "@500 enter => animate 1006,300/18x32 > 938,300/86x32",
               "@510 leave some 500,500 at 1008,302/18x32 => animate 1006,300/18x32 > "
               "1006,300/18x32",
           };
    QTest::newRow("bspwm: a leave mid-unfold, the step as the program asked for it") << QStringList{
        "start right tab 1006,300/18x32",
        "@0 tick unknown 0,0 window 1008,302/18x32 border 2 =>",
        "@500 enter => animate 1006,300/18x32 > 938,300/86x32",
        "@570 leave some 500,500 at 970,300/54x32 => animate 970,300/54x32 > "
        "1006,300/18x32",
    };
    // Two reports in a row that agree are a manager's answer; one from the
    // manager that went and one from the one that came are not.
    QTest::newRow("a new window manager: its first report is a first sight") << QStringList{
        "start floating whole 700,500/86x32",  "@0 tick unknown 0,0 window 650,500/86x32 =>",
        "@500 manager Xfwm4 => type Xfwm4",    "@1000 tick unknown 0,0 window 650,500/86x32 =>",
        "expect floating whole 700,500/86x32",
    };
    QTest::newRow("the window type before each map, and for a new manager") << QStringList{
        "start right tab 1006,300/18x32",
        "@0 mapping Openbox => type Openbox",
        "@1000 manager Xfwm4 => type Xfwm4",
        "@2000 mapping Xfwm4 => type Xfwm4",
    };
    QTest::newRow("a window manager replaced while docked") << QStringList{
        "start right tab 1006,300/18x32",
        "@0 manager Xfwm4 => type Xfwm4",
        "@1000 tick some 500,500 window 1006,300/18x32 =>",
        "@2000 manager Openbox => type Openbox",
        "@3000 tick some 500,500 window 1006,300/18x32 =>",
        "expect right tab 1006,300/18x32",
    };
    QTest::newRow("a wrong place believed at start, put right by a press") << QStringList{
        "start right tab 1006,300/18x32",
        "@0 paint => place 1006,300/18x32",
        "@100 enter outside =>",
        "@200 press 1010,310 on 4,10 right =>",
        "@300 press 1010,310 on 14,10 => place 996,300/18x32",
    };
    QTest::newRow("a click is told, a second too, which is no drop while the window is open")
        << QStringList{
               "start floating whole 500,300/86x32",
               "@0 press 510,310 on 10,10 =>",
               "@50 release 510,310 => click; store; askplace 300",
               "@1000 press 510,310 on 10,10 popup =>",
               "@1050 release 510,310 popup => click",
           };
    QTest::newRow("a drag is told once, as it begins") << QStringList{
        "start floating whole 500,300/86x32",
        "@0 press 510,310 on 10,10 =>",
        "@50 move 410,310 => dragged; place 400,300/86x32",
        "@60 move 400,310 => place 390,300/86x32",
    };
    // A fold started by the tick's own look ends with nothing more asked:
    // the next look waits until the window manager has placed the tab, and
    // a report of the pointer on it just before then changes nothing.
    QTest::newRow("no look right after an animation's end") << QStringList{
        "start right whole 938,300/86x32",
        "@1000 tick some 500,500 => animate 938,300/86x32 > 1006,300/18x32",
        "@1150 end => store",
        "@1300 tick some 1010,310 =>",
        "@1450 tick some 1010,310 => animate 1006,300/18x32 > 938,300/86x32",
    };
    // A report of where the gauge was before it was dragged, come after the
    // drop, is no second sight of a place the manager keeps: the follower
    // starts afresh with the drop.
    QTest::newRow("a stale place after a drop is not taken") << QStringList{
        "start floating whole 700,500/86x32",
        "@0 tick unknown 0,0 window 650,500/86x32 =>",
        "@100 press 710,510 on 10,10 =>",
        "@200 move 310,210 => dragged; place 300,200/86x32",
        "@300 release 310,210 => store; askplace 300",
        "@600 placeasked window 650,500/86x32 => askplace 300",
        "@900 placeasked window 300,200/86x32 =>",
        "expect floating whole 300,200/86x32",
    };
    QTest::newRow("screens change mid-fold: the tab goes to the new edge") << QStringList{
        "start right whole 938,300/86x32",
        "@0 leave some 500,500 => animate 938,300/86x32 > 1006,300/18x32",
        "@50 screens 1920x1080 => finish; store; place 1902,300/18x32; store",
        "expect right tab 1902,300/18x32",
    };
    // openbox lets a window over a 40 px bottom panel: the drop lands just
    // above the panel, and that is what is stored. Let go in the open, it
    // stays where it was dropped.
    QTest::newRow("a drop onto a bottom panel lands above it") << QStringList{
        "start floating whole 500,300/86x32 avail 0,0/1024x728",
        "@0 press 510,310 on 10,10 =>",
        "@50 move 412,743 => dragged; place 402,733/86x32",
        "@100 release 412,743 => place 402,696/86x32; store; askplace 300",
        "expect floating whole 402,696/86x32",
        "@1000 press 412,706 on 10,10 =>",
        "@1050 move 412,700 => dragged; place 402,690/86x32",
        "@1100 release 412,700 => store; askplace 300",
        "expect floating whole 402,690/86x32",
    };
}

void tst_dockstate::script()
{
    QFETCH(QStringList, lines);

    DockState state = start(split(lines.first()));
    qint64 now = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const Line line = split(lines[i]);
        if (line.event == QLatin1String("expect")) {
            QCOMPARE(describe(state), line.words.join(QLatin1Char(' ')));
            continue;
        }
        if (line.at >= 0)
            now = line.at;
        DockInput in = input(line, state);
        in.now = now;
        const DockStep next = step(state, in);
        const QString seen = commands(next.commands);
        if (seen != line.expected)
            QFAIL(qPrintable(
                QStringLiteral("line %1 \"%2\": did \"%3\"").arg(i + 1).arg(lines[i], seen)));
        state = next.state;
    }
}

void tst_dockstate::restingIsAnEnd_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("stored");

    // What a quit or a signal stores, mid-way or at rest.
    QTest::newRow("mid-fold: the tab") << QStringList{
        "start right whole 938,300/86x32",
        "@0 leave some 500,500 => animate 938,300/86x32 > 1006,300/18x32",
    } << "right tab 1006,300/18x32";
    QTest::newRow("mid-unfold: the whole gauge") << QStringList{
        "start right tab 1006,300/18x32",
        "@0 enter => animate 1006,300/18x32 > 938,300/86x32",
    } << "right whole 938,300/86x32";
    QTest::newRow("top, mid-fold") << QStringList{
        "start top whole 300,0/86x32",
        "@0 leave some 500,500 => animate 300,0/86x32 > 300,0/32x18",
    } << "top tab 300,0/32x18";
    QTest::newRow("at rest") << QStringList{
        "start left tab 0,300/18x32",
    } << "left tab 0,300/18x32";
}

void tst_dockstate::restingIsAnEnd()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, stored);

    DockState state = start(split(lines.first()));
    for (int i = 1; i < lines.size(); ++i) {
        const Line line = split(lines[i]);
        const DockStep next = step(state, input(line, state));
        QCOMPARE(commands(next.commands), line.expected);
        state = next.state;
    }
    const RestingState rest = resting(state);
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(sideName(rest.side),
                      rest.showall ? QStringLiteral("whole") : QStringLiteral("tab"),
                      rect(rest.geometry)),
             stored);
}

// A drop into the top-right corner leaves the pointer on the gauge's rounded
// corner, which a window cut to what the gauge draws (no compositing manager)
// leaves bare: X reports the pointer over no window there. The gauge stays
// open while it is there, folds once it has gone, and the tab unfolds when
// it comes back. A window not cut gets the same report only as a stale place
// under XWayland, which is asked again, as before.
void tst_dockstate::bareCorner()
{
    const auto pointer = [](PointerReport::Over over, QPoint pos, bool cut) {
        DockInput in;
        in.pointer = {over, pos};
        in.cut = cut;
        return in;
    };
    const QPoint corner(1020, 0);
    DockState state = start(split(QStringLiteral("start right whole 938,0/86x32")));

    DockInput leave = pointer(PointerReport::NoWindow, corner, true);
    leave.kind = DockInput::Leave;
    leave.current = state.place;
    DockStep next = step(state, leave);
    QCOMPARE(commands(next.commands), QString());
    state = next.state;

    DockInput tick = pointer(PointerReport::NoWindow, corner, true);
    tick.kind = DockInput::Tick;
    tick.now = 1000;
    next = step(state, tick);
    QCOMPARE(commands(next.commands), QString());
    QCOMPARE(describe(next.state), QStringLiteral("right whole 938,0/86x32"));
    state = next.state;

    tick.pointer.pos = QPoint(500, 400);
    tick.now = 2000;
    next = step(state, tick);
    QCOMPARE(commands(next.commands), QStringLiteral("animate 938,0/86x32 > 1006,0/18x32"));

    // Back on the tab's bare corner, at rest.
    state = start(split(QStringLiteral("start right tab 1006,0/18x32")));
    tick.pointer.pos = corner;
    next = step(state, tick);
    QCOMPARE(commands(next.commands), QStringLiteral("animate 1006,0/18x32 > 938,0/86x32"));

    // Not cut: a report that cannot tell, asked again.
    state = start(split(QStringLiteral("start right whole 938,0/86x32")));
    leave.cut = false;
    next = step(state, leave);
    QCOMPARE(commands(next.commands), QStringLiteral("ask 300"));
}

QTEST_APPLESS_MAIN(tst_dockstate)
#include "tst_dockstate.moc"
