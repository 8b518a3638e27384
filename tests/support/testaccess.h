#pragma once

#include "killpids.h"
#include "monitorwindow.h"
#include "monitot.h"
#include "processsignal.h"
#include "windowsystem.h"

#include <QMessageBox>
#include <QTimer>

// The private state of the gauge and of its process window that tests read
// or set: both classes name this struct their friend.
struct TestAccess
{
    // The gauge.
    static void tick(monitot &g) { g.timeout(); }
    static QTimer *timer(monitot &g) { return g.timer; }
    static int &mempercent(monitot &g) { return g.mempercent; }
    static QString &upspeed(monitot &g) { return g.upspeed; }
    static QString &downspeed(monitot &g) { return g.downspeed; }
    static qint64 &lastup(monitot &g) { return g.speeds.lastup; }
    static qint64 &lastdown(monitot &g) { return g.speeds.lastdown; }
    static SpeedSampler &speeds(monitot &g) { return g.speeds; }
    // Times the samples of `g` as if each came a second after the last, as
    // the gauge's own timer ticks: for tests that tick it by hand and read
    // the bytes moved per tick.
    static void sampleEverySecond(monitot &g)
    {
        g.speeds.clock = [] {
            static qint64 ms = 0;
            return ms += 1000;
        };
    }
    // The side and drawing, read as drawn and set in the dock state, which
    // the drawing and the window's cut follow.
    static void setFace(monitot &g, int side, bool showall)
    {
        DockState state = g.dock;
        state.side = static_cast<Side>(side);
        state.showall = showall;
        g.takedock(state);
        g.reshape();
    }
    struct SideRef
    {
        monitot &g;
        operator int() const { return g.side; }
        SideRef &operator=(int side)
        {
            setFace(g, side, g.showall);
            return *this;
        }
    };
    struct ShowallRef
    {
        monitot &g;
        operator bool() const { return g.showall; }
        ShowallRef &operator=(bool showall)
        {
            setFace(g, g.side, showall);
            return *this;
        }
    };
    static SideRef side(monitot &g) { return {g}; }
    static ShowallRef showall(monitot &g) { return {g}; }
    static const DockState &dock(monitot &g) { return g.dock; }
    // The monitors the gauge believes in, until it next hears of a change.
    static void screens(monitot &g, const ScreenLayout &layout) { g.dock.screens = layout; }
    // Puts the gauge at `rect`, as a window manager might have: the window
    // and the place the gauge believes.
    static void place(monitot &g, const QRect &rect)
    {
        g.setGeometry(rect);
        g.dock.place = rect;
    }
    static monitorwindow *killer(monitot &g) { return g.killer; }
    static QPropertyAnimation *animation(monitot &g) { return g.animation; }
    static QTimer *asktimer(monitot &g) { return g.asktimer; }
    static QTimer *placetimer(monitot &g) { return g.placetimer; }
    static QAction *monitoraction(monitot &g) { return g.monitoraction; }
    static WindowSystem *windows(monitot &g) { return g.windows; }
    static void watchcompositor(monitot &g, Compositor *c) { g.watchcompositor(c); }

    // The process window.
    static QTimer *timer(monitorwindow &w) { return w.timer; }
    // The window's state machine: offscreen windows are made active as they
    // show, so a test says "not yet had the focus" through this.
    static PopupState &popup(monitorwindow &w) { return w.popup; }
    static QString &command(monitorwindow &w) { return w.command; }
    static QString &selectedpid(monitorwindow &w) { return w.selectedpid; }
    // The ticked pids, and the ticks themselves (pid and start time).
    static QStringList killlist(monitorwindow &w) { return tickedPids(w.killlist); }
    static QStringList keptlist(monitorwindow &w) { return tickedPids(w.keptlist); }
    static QVector<TickedProcess> &ticks(monitorwindow &w) { return w.killlist; }
    // Ticks `pids`, each as the process that holds it now.
    static void setKilllist(monitorwindow &w, const QStringList &pids)
    {
        w.killlist.clear();
        for (const QString &pid : pids)
            w.killlist.append({pid, processStartTime(pid)});
    }
    // False: kills go through the `kill` tool, as where there are no pidfds.
    static bool &pidfds(monitorwindow &w) { return w.pidfds; }
    // Whether the window takes the desktop's accessibility to be on.
    static void setListening(monitorwindow &w, bool listening)
    {
        w.listening = listening ? +[] { return true; } : +[] { return false; };
    }
    // Tells of a kill that ended `killed` processes and found `gone` ended
    // before its signal, as the kill button does; the box it shows, if any.
    static QMessageBox *tellkilled(monitorwindow &w, int killed, const QString &gone)
    {
        w.tellkilled(killed, {{gone, KillFailure::Ended, QString()}});
        return w.killmessage;
    }
};
