#pragma once

#include <QString>
#include <QStringList>

// The system monitors to try, first to last: gnome-system-monitor, then the
// one of the desktop named in XDG_CURRENT_DESKTOP (a colon-separated list,
// such as "ubuntu:GNOME"), then every other known one. Each is also the name
// of the Debian package that installs it.
QStringList systemMonitorCandidates(const QString &currentDesktop);

// The package to install when none of them is there: the desktop's own
// monitor, or gnome-system-monitor on a desktop without one.
QString systemMonitorPackage(const QString &currentDesktop);
