// The process window's behaviour as one state machine: each row is a
// sequence of events as a desktop of the matrix brought them (or a case the
// earlier code got wrong), with what the window must do after each one.
//
//   event [details] => command; command
//
// Events: click X,Y (the gauge clicked; the window opens at X,Y) | asked X,Y
// (--processes, a key of the desktop) | dragged | close (Escape or x) |
// outside BUTTON X,Y [own RECT]... (X's numbering) | tick own|foreign (the
// active window is the program's, or not) | focus popup|gauge|own|elsewhere
// (the keyboard went there) | used (a key or button in the window) |
// killed N refused N [accessible] | read (the kill's box closed by its user) |
// refreshed (the table filled anew) | moved X,Y [framed] (the shown window is
// now at X,Y; the window manager drew a frame around it).
// Commands: place X,Y, refresh (now), refresh MS (after MS), show, activate,
// takefocus, takefocus later, table, hide, box, cancel (a take-back not made
// yet).
#include "popupstate.h"
#include "scriptwords.h"

#include <QtTest>

namespace {

using scriptwords::toPoint;
using scriptwords::toRect;

PopupInput input(const QStringList &w)
{
    PopupInput in;
    const QString &e = w.value(0);
    if (e == QLatin1String("click") || e == QLatin1String("asked")) {
        in.kind = e == QLatin1String("click") ? PopupInput::Clicked : PopupInput::Asked;
        in.at = toPoint(w.value(1));
    } else if (e == QLatin1String("dragged")) {
        in.kind = PopupInput::Dragged;
    } else if (e == QLatin1String("close")) {
        in.kind = PopupInput::CloseAsked;
    } else if (e == QLatin1String("outside")) {
        in.kind = PopupInput::PressOutside;
        in.button = w.value(1).toInt();
        in.global = toPoint(w.value(2));
        for (int i = 3; i + 1 < w.size(); i += 2)
            in.own.append(toRect(w[i + 1]));
    } else if (e == QLatin1String("tick")) {
        in.kind = PopupInput::Tick;
        in.ownActive = w.value(1) == QLatin1String("own");
    } else if (e == QLatin1String("focus")) {
        in.kind = PopupInput::FocusMoved;
        const QString &to = w.value(1);
        in.focus = to == QLatin1String("popup")   ? FocusOn::Popup
                   : to == QLatin1String("gauge") ? FocusOn::Gauge
                   : to == QLatin1String("own")   ? FocusOn::OwnOther
                                                  : FocusOn::Elsewhere;
    } else if (e == QLatin1String("used")) {
        in.kind = PopupInput::Used;
    } else if (e == QLatin1String("killed")) {
        in.kind = PopupInput::Killed;
        in.killed = w.value(1).toInt();
        in.refused = w.value(3).toInt();
        in.accessible = w.contains(QStringLiteral("accessible"));
    } else if (e == QLatin1String("read")) {
        in.kind = PopupInput::BoxRead;
    } else if (e == QLatin1String("refreshed")) {
        in.kind = PopupInput::Refreshed;
    } else if (e == QLatin1String("moved")) {
        in.kind = PopupInput::Moved;
        in.at = toPoint(w.value(1));
        in.framed = w.contains(QStringLiteral("framed"));
    } else {
        qFatal("unknown event: %s", qPrintable(e));
    }
    return in;
}

QString said(const PopupCommand &c)
{
    switch (c.kind) {
    case PopupCommand::Place:
        return QStringLiteral("place %1,%2").arg(c.at.x()).arg(c.at.y());
    case PopupCommand::Refresh:
        return c.ms > 0 ? QStringLiteral("refresh %1").arg(c.ms) : QStringLiteral("refresh");
    case PopupCommand::Show:
        return QStringLiteral("show");
    case PopupCommand::Activate:
        return QStringLiteral("activate");
    case PopupCommand::TakeFocus:
        return c.afterFocusChange ? QStringLiteral("takefocus later") : QStringLiteral("takefocus");
    case PopupCommand::FocusTable:
        return QStringLiteral("table");
    case PopupCommand::Hide:
        return QStringLiteral("hide");
    case PopupCommand::ShowKillBox:
        return QStringLiteral("box");
    case PopupCommand::CancelTakeFocus:
        return QStringLiteral("cancel");
    }
    return QString();
}

} // namespace

class tst_popupstate : public QObject
{
    Q_OBJECT

private slots:
    void script_data();
    void script();
};

void tst_popupstate::script_data()
{
    QTest::addColumn<QStringList>("lines");

    // Opening and closing by the user.
    QTest::newRow("a click opens the window, a second closes it") << QStringList{
        "click 500,336 => place 500,336; refresh; show; activate",
        "focus popup =>",
        "click 500,336 => hide",
        "tick foreign =>",
    };
    QTest::newRow("asked for while open: the table and the keyboard again") << QStringList{
        "asked 500,336 => place 500,336; refresh; show; takefocus",
        "focus popup =>",
        "asked 500,336 => table; takefocus",
        // It had the keyboard when asked: it has it still, and has lost it
        // once another program is active.
        "tick foreign => hide",
    };
    QTest::newRow("a drag of the gauge closes the window; one while closed does nothing")
        << QStringList{
               "dragged =>",
               "click 500,336 => place 500,336; refresh; show; activate",
               "dragged => hide",
           };
    QTest::newRow("Escape closes whatever shows") << QStringList{
        "close => hide",
        "click 500,336 => place 500,336; refresh; show; activate",
        "close => hide",
    };
    QTest::newRow("a press outside the program's windows closes it") << QStringList{
        "outside 1 100,100 own 500,300/86x32 =>",
        "click 500,336 => place 500,336; refresh; show; activate",
        "outside 1 520,310 own 500,300/86x32 =>",
        "outside 4 100,100 own 500,300/86x32 =>",
        "outside 3 100,100 own 500,300/86x32 => hide",
    };

    // Enlightenment maps the window as if it had a title bar above the
    // place asked for, then leaves the bar off: 18 px up, over the gauge.
    QTest::newRow("enlightenment: moved as it opens, asked back once") << QStringList{
        "click 794,426 => place 794,426; refresh; show; activate",
        "moved 794,426 =>",
        "moved 794,408 => place 794,426",
        "moved 794,426 =>",
        // A manager that moves it on again has the last word.
        "moved 794,408 =>",
        "click 794,426 => hide",
        // Opened again, its first move is undone again.
        "asked 794,426 => place 794,426; refresh; show; takefocus",
        "moved 700,400 => place 794,426",
    };
    QTest::newRow("moved by the user, or in a frame of the manager's: left there") << QStringList{
        "click 794,426 => place 794,426; refresh; show; activate",
        // herbstluftwm's frame places the window by its own rule.
        "moved 800,440 framed =>",
        // The user takes hold of it and drags it.
        "used => cancel",
        "moved 700,300 =>",
        "close => hide",
        // A closed window's move (a pending one, as it hid) is nothing.
        "moved 10,10 =>",
    };

    // The refresh: while the window shows, each one done asks for the next.
    QTest::newRow("refreshed while open, the next refresh; closed, none") << QStringList{
        "refreshed =>",
        "click 500,336 => place 500,336; refresh; show; activate",
        "refreshed => refresh 3000",
        "focus popup =>",
        "refreshed => refresh 3000",
        "click 500,336 => hide",
        // A refresh under way as the window closed (a sort button's) asks
        // for no other.
        "refreshed =>",
        "asked 500,336 => place 500,336; refresh; show; takefocus",
        "refreshed => refresh 3000",
        "close => hide",
        "refreshed =>",
    };

    // The tick's look at the active window.
    QTest::newRow("openbox: another program active once the window had the keyboard")
        << QStringList{
               "click 500,336 => place 500,336; refresh; show; activate",
               "tick own =>",
               "focus popup =>",
               "tick own =>",
               "focus elsewhere =>",
               "tick foreign => hide",
           };
    QTest::newRow("a press on the gauge, the window open: the keyboard there is the user's")
        << QStringList{
               "click 500,336 => place 500,336; refresh; show; activate",
               "focus popup =>",
               // The wheel over the gauge says nothing of the keyboard.
               "outside 4 520,310 own 500,300/86x32 =>",
               "focus gauge => takefocus later",
               "focus popup =>",
               "outside 3 520,310 own 500,300/86x32 =>",
               "focus gauge =>",
               "click 500,336 => hide",
           };
    // Enlightenment's standard profile (the keyboard follows the pointer)
    // gives the window the keyboard, then at times, some 10 ms later, back
    // to the gauge the pointer still rests on, and again after the window
    // took it back.
    QTest::newRow("enlightenment: handed back to the gauge under the pointer as it opens")
        << QStringList{
               "click 794,426 => place 794,426; refresh; show; activate",
               "focus popup =>",
               "focus gauge => takefocus later",
               "tick own =>",
               "focus popup =>",
               "focus gauge => takefocus later",
               "focus popup =>",
               "tick own =>",
               // From the keyboard too; once used, the user's.
               "close => hide",
               "asked 794,426 => place 794,426; refresh; show; takefocus",
               "focus gauge => takefocus later",
               "focus popup =>",
               "used => cancel",
               "focus gauge =>",
               "tick own =>",
           };
    QTest::newRow("herbstluftwm (unmanaged), a busy machine: asked for from a key, not had yet")
        << QStringList{
               "asked 500,336 => place 500,336; refresh; show; takefocus",
               "tick foreign =>",
               "tick foreign =>",
               "focus popup =>",
               "focus elsewhere =>",
               "tick foreign => hide",
           };

    // The kill and its box.
    QTest::newRow("a kill that went well says nothing, unless accessibility is on") << QStringList{
        "click 500,336 => place 500,336; refresh; show; activate",
        "focus popup =>",
        "killed 1 refused 0 =>",
        "killed 0 refused 0 accessible =>",
        "killed 2 refused 0 accessible => box",
        "killed 0 refused 1 => box",
    };
    QTest::newRow("openbox, xfwm4: after the box the keyboard goes to another program, once")
        << QStringList{
               "click 500,336 => place 500,336; refresh; show; activate",
               "focus popup =>",
               "killed 1 refused 1 => box",
               "focus own =>",
               "tick own =>",
               "read => takefocus",
               "focus popup =>",
               "focus elsewhere => takefocus later",
               // Asked for, not had yet: no loss.
               "tick foreign =>",
               "focus popup =>",
               // From the gauge still, from another program no more.
               "focus gauge => takefocus later",
               "focus popup =>",
               "focus elsewhere =>",
               "tick foreign => hide",
           };
    QTest::newRow("mutter, i3 on a busy machine: after the box the manager falls back on the gauge")
        << QStringList{
               "click 500,336 => place 500,336; refresh; show; activate",
               "focus popup =>",
               "killed 0 refused 1 => box",
               "focus own =>",
               "read => takefocus",
               "focus gauge => takefocus later",
               "tick own =>",
               "focus gauge => takefocus later",
               "tick own =>",
               "focus popup =>",
               "tick own =>",
           };
    QTest::newRow("once used after the box, where the keyboard goes is the user's") << QStringList{
        "click 500,336 => place 500,336; refresh; show; activate",
        "focus popup =>",
        "killed 0 refused 1 => box",
        "read => takefocus",
        "focus popup =>",
        "used => cancel",
        "focus gauge =>",
        "focus elsewhere =>",
        "tick foreign => hide",
    };
    QTest::newRow("used before the kill: after the box it is taken back again") << QStringList{
        "click 500,336 => place 500,336; refresh; show; activate",
        "focus popup =>",
        "used => cancel",
        "focus gauge =>",
        "focus popup =>",
        "killed 0 refused 1 => box",
        "read => takefocus",
        "focus gauge => takefocus later",
    };
    QTest::newRow("the box put away with its window, then closed: nothing is taken back")
        << QStringList{
               "click 500,336 => place 500,336; refresh; show; activate",
               "focus popup =>",
               "killed 0 refused 1 => box",
               "close => hide",
               "read =>",
               "focus gauge =>",
           };
    QTest::newRow("closed and opened again after the box: nothing is taken back") << QStringList{
        "click 500,336 => place 500,336; refresh; show; activate",
        "focus popup =>",
        "killed 0 refused 1 => box",
        "read => takefocus",
        "click 500,336 => hide",
        "click 500,336 => place 500,336; refresh; show; activate",
        "focus popup =>",
        "focus elsewhere =>",
        "tick foreign => hide",
    };
}

void tst_popupstate::script()
{
    QFETCH(QStringList, lines);
    PopupState state;
    for (const QString &line : qAsConst(lines)) {
        const int arrow = line.indexOf(QStringLiteral("=>"));
        QVERIFY2(arrow > 0, qPrintable(line));
        const QStringList words = line.left(arrow).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const PopupStep next = step(state, input(words));
        state = next.state;
        QStringList done;
        for (const PopupCommand &c : next.commands)
            done << said(c);
        QCOMPARE(done.join(QStringLiteral("; ")), line.mid(arrow + 2).trimmed());
    }
}

QTEST_GUILESS_MAIN(tst_popupstate)
#include "tst_popupstate.moc"
