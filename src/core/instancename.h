#pragma once

#include <QString>

// The name of the lock file of the gauge on `display` (the value of DISPLAY,
// or of WAYLAND_DISPLAY): "ferrowisp-" and the display with every character
// but letters, digits, '.', '-', '_' and ':' turned into '_', so that a
// display given as a path ("/tmp/.X11-unix/X0") still names a file in the
// lock directory. A missing display is "none".
QString instanceLockName(const QString &display);
