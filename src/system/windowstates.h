#pragma once

#include <QtGui/qwindowdefs.h>

// Asks that the window `window` has no taskbar or pager entry, as a part of
// the desktop rather than an application window. To be called before each
// map: window managers drop a window's states when it is unmapped. Does
// nothing off X.
void keepOffTaskbar(WId window);

// Gives the window `window` the keyboard focus at once, as the user asked
// right now (a key that opens it, a message of it just dismissed): asked as
// a pager asks, which window managers grant even where they hold an
// application's own request back (xfwm4 refuses one whose time is older than
// the focus it has just given another window). Does nothing off X, and says
// so: false.
bool activateAsAsked(WId window);

class QWindow;
class QString;

// Gives the window `window` the keyboard focus where the window manager
// leaves it unmanaged (herbstluftwm under a manage=off rule): such a manager
// gives an unmanaged window none. Does nothing to a window a manager
// handles, to one not shown, or off X.
void focusIfUnmanaged(WId window);

// Does the same each time `window` is shown, once it is on the screen; a
// window shown already is given it once it is there.
void focusIfUnmanagedWhenShown(QWindow *window);

// Lets the window `window` stand flush with every screen edge under the
// window manager named `manager`. xfwm4 keeps at least 29 px of every
// ordinary window inside the screen, so an 18 px tab on the right edge would
// stop 11 px short of it; a dock window it leaves where it is asked to be.
// Every other manager gets the toolkit's own types for it: a dock window
// means other things to them (a tiling manager moves it into its bar's
// area). Called before the window is mapped, and again when another manager
// takes over.
void allowFlushEdges(QWindow *window, const QString &manager);
