#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>

// What the window system says about the pointer at one moment.
struct PointerReport
{
    enum Over {
        Unknown,    // no answer (another platform, or the query failed)
        NoWindow,   // over no top-level X window: the bare root, or, under
                    // XWayland, somewhere X cannot see (a Wayland window)
        SomeWindow, // over a top-level X window, maybe the gauge's own
        // A Wayland compositor tells exactly when the pointer comes onto the
        // gauge's surface and when it leaves it, and never where it is
        // elsewhere: which of the two it told last.
        OnGauge,
        OffGauge,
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

// Whether a leave of the gauge at `gauge` cannot tell yet: over no X window,
// with the place X last saw the pointer inside the gauge. Under XWayland that
// is a pointer gone to a Wayland window as much as one still on the gauge
// that the compositor has not handed back to X since it moved or resized the
// window; asked again a moment later, the second is back over the gauge.
bool leaveUncertain(const PointerReport &report, const QRect &gauge);

// Whether a report over no X window means the pointer is on the gauge at
// `gauge` all the same: on a part of it that the window's cut leaves bare
// (`shape`, the runs it draws on, in window pixels; empty where the window is
// not cut), such as its rounded corners. X sees the desktop there, and a
// drop into a screen corner leaves the pointer on just such a corner. Where
// the window is not cut, X would have seen the window there, so a report
// over no window is never one of these; under XWayland, whose compositor
// keeps the window whole, the stale place X reports is never one either.
bool onBarePart(const PointerReport &report, const QRect &gauge, const QVector<QRect> &shape);

// What a docked gauge at `gauge`, drawn as its tab or not (`folded`), does so
// as to match where the pointer really is, once no fold or unfold runs: the
// tab unfolds under the pointer, the unfolded gauge folds once it has gone.
// Enter and leave events alone can leave it wrong: one that came during an
// animation is turned round or ignored, and under XWayland a window mapped
// under a pointer that holds still may get neither. With no answer from the
// X server, or one that cannot tell, it stays as it is.
enum class Follow { Stay, Fold, Unfold };
Follow followPointer(const PointerReport &report, const QRect &gauge, bool folded);

// Whether a press of mouse `button` at `pos`, seen anywhere on the desktop,
// closes the process window: a press of the left, middle or right button
// outside every window of the program (the gauge, the process window, its
// message boxes and menus, `own`). A press on the gauge is its own click,
// which toggles the window; the wheel is no click.
bool pressClosesPopup(int button, QPoint pos, const QVector<QRect> &own);
