#pragma once

#include "monitorwindow.h"
#include "monitot.h"

#include <QTimer>

// The gauge's tick and its state are private; the gauge lets this struct in,
// so the benchmark can drive the tick by hand and fold the gauge for a paint.
struct TestAccess
{
    static void tick(monitot &gauge) { gauge.timeout(); }
    static QTimer *timer(monitot &gauge) { return gauge.timer; }
    static monitorwindow *window(monitot &gauge) { return gauge.killer; }
    static int mempercent(monitot &gauge) { return gauge.mempercent; }
    static QString upspeed(monitot &gauge) { return gauge.upspeed; }
    static QString downspeed(monitot &gauge) { return gauge.downspeed; }
    static void fold(monitot &gauge, bool expanded, int side)
    {
        gauge.showall = expanded;
        gauge.side = side;
    }
};
