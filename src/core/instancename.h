#pragma once

#include <QString>

// One spelling for each X display: ":N", ":N.S", "unix:N" and "unix:N.S"
// are all ":N", the server on this machine; "host:N.S" is "host:N", a server
// reached over TCP. Anything else (a Wayland display, a socket path) is
// returned as it is.
QString sameDisplayName(const QString &display);

// The name of the lock file of the gauge on `display` (the value of DISPLAY,
// or of WAYLAND_DISPLAY), one for every spelling of the same display
// (sameDisplayName()): "ferrowisp-" and the display with every character
// but letters, digits, '.', '-', '_' and ':' turned into '_', so that a
// display given as a path ("/tmp/.X11-unix/X0") still names a file in the
// lock directory. A missing display is "none".
QString instanceLockName(const QString &display);
