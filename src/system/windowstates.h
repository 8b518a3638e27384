#pragma once

#include <QtGui/qwindowdefs.h>

// Asks that the window `window` has no taskbar or pager entry, as a part of
// the desktop rather than an application window. To be called before each
// map: window managers drop a window's states when it is unmapped. Does
// nothing off X.
void keepOffTaskbar(WId window);
