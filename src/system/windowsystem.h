#pragma once

#include "dockstate.h"
#include "pointerrules.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QtGui/qwindowdefs.h>

class QWindow;

// What the gauge learns from and asks of the window system, apart from what
// the toolkit's own events bring: where the pointer is, where the window
// really is, presses anywhere on the desktop, the window's states and the
// window manager that runs. The program hands the gauge the X one, or the
// Wayland one where the compositor offers the layer shell; tests a scripted
// one.
class WindowSystem : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The pointer now. Where the window system cannot say, `over` is
    // Unknown and `pos` the toolkit's idea of the cursor.
    virtual PointerReport pointer() = 0;

    // Where the window system has the top-level window `window`; null where
    // it cannot say.
    virtual WindowPlace placeOf(WId window) = 0;

    // Both at once, as cheaply as the window system allows; the pointer only
    // where `withPointer` (otherwise Unknown).
    struct Look
    {
        PointerReport pointer;
        WindowPlace window;
    };
    virtual Look look(WId window, bool withPointer) = 0;

    // The name the running window manager gives itself; empty when none
    // says. managerChanged() tells when another one takes over.
    virtual QString windowManager() = 0;

    // Reports presses through pressed() from now on, or no longer.
    virtual void watchPresses(bool on) = 0;

    // Asks that `window` has no taskbar or pager entry. To be called before
    // each map: window managers drop a window's states when it is unmapped.
    virtual void keepOffTaskbar(WId window) = 0;

    // Chooses the window type of `window` that lets it stand flush with
    // every screen edge under the window manager `manager`.
    virtual void chooseWindowType(QWindow *window, const QString &manager) = 0;

    // Keeps `window`, shown beside the gauge and transient for it, where it
    // is put, under the window manager that runs now. To be called before
    // each map, with its native window made.
    virtual void keepWherePut(QWindow *window) { Q_UNUSED(window) }

    // Whether, while a button is held on a window, the pointer comes from
    // where the window was at the press (sway's implicit grab) rather than
    // from where it is now: the toolkit's position on the desktop is then
    // wrong once the window has moved.
    virtual bool dragFromPress() const { return false; }

signals:
    // Button `button` (X's numbering: 1 left, 2 middle, 3 right, 4 to 7 the
    // wheel) went down with the pointer at `pos`.
    void pressed(int button, QPoint pos);
    void managerChanged(const QString &manager);
};
