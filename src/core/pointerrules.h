#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>

// What the X server says about the pointer at one moment.
struct PointerReport
{
    enum Over {
        Unknown,    // no answer (another platform, or the query failed)
        NoWindow,   // over no top-level X window: the bare root, or, under
                    // XWayland, somewhere X cannot see (a Wayland window)
        SomeWindow, // over a top-level X window, maybe the gauge's own
    };
    Over over = Unknown;
    QPoint pos; // desktop coordinates; stale where `over` is NoWindow
};

// Whether a leave of the gauge at `gauge` means the pointer has gone. A
// leave can come while the pointer is still over the gauge (a window manager
// that moves the frame before it resizes the window in it): then the pointer
// is over an X window and inside the gauge, and it stays. Under XWayland the
// position X reports stops where the pointer last was over an X window, so
// the position alone would hold a gauge open for good once the pointer went
// to a Wayland window or the bare desktop: over no X window means gone.
bool pointerLeft(const PointerReport &report, const QRect &gauge);

// Whether a press of mouse `button` at `pos`, seen anywhere on the desktop,
// closes the process window: a press of the left, middle or right button
// outside every window of the program (the gauge, the process window, its
// message boxes and menus, `own`). A press on the gauge is its own click,
// which toggles the window; the wheel is no click.
bool pressClosesPopup(int button, QPoint pos, const QVector<QRect> &own);
