#pragma once

#include "desktoppointer.h"
#include "monitorwindow.h"
#include "monitot.h"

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
    static int &side(monitot &g) { return g.side; }
    static bool &showall(monitot &g) { return g.showall; }
    static monitorwindow *killer(monitot &g) { return g.killer; }
    static QPropertyAnimation *animation(monitot &g) { return g.animation; }
    static QAction *monitoraction(monitot &g) { return g.monitoraction; }
    static DesktopPointer *pointer(monitot &g) { return g.pointer; }
    static void watchcompositor(monitot &g, Compositor *c) { g.watchcompositor(c); }

    // The process window.
    static QTimer *timer(monitorwindow &w) { return w.timer; }
    static QString &command(monitorwindow &w) { return w.command; }
    static QString &selectedpid(monitorwindow &w) { return w.selectedpid; }
    static QStringList &killlist(monitorwindow &w) { return w.killlist; }
    static QStringList &keptlist(monitorwindow &w) { return w.keptlist; }
};
