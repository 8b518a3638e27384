/*
 * Chooses system monitor programs by desktop from one fixed table. ownMonitors matches the
 * colon-separated desktop names against it, ignoring case, and both public functions build on its
 * result. The candidate list puts gnome-system-monitor first, then the desktop's own entries, then
 * the whole table; the package choice prefers the first own entry instead.
 */
#include "sysmonitor.h"

#include <QVector>

namespace {

struct DesktopMonitors
{
    const char *desktop; // as XDG_CURRENT_DESKTOP names it
    QStringList monitors;
};

const QString gnomeMonitor = QStringLiteral("gnome-system-monitor");

const QVector<DesktopMonitors> &desktopMonitors()
{
    static const QVector<DesktopMonitors> table{
        {"KDE", {QStringLiteral("plasma-systemmonitor"), QStringLiteral("ksysguard")}},
        {"XFCE", {QStringLiteral("xfce4-taskmanager")}},
        {"MATE", {QStringLiteral("mate-system-monitor")}},
        {"LXQt", {QStringLiteral("qps")}},
        {"LXDE", {QStringLiteral("lxtask")}},
    };
    return table;
}

// The monitors of the desktops in `currentDesktop`, in its order.
QStringList ownMonitors(const QString &currentDesktop)
{
    QStringList monitors;
    for (const QString &name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const DesktopMonitors &entry : desktopMonitors()) {
            if (name.trimmed().compare(QLatin1String(entry.desktop), Qt::CaseInsensitive) == 0)
                monitors += entry.monitors;
        }
    }
    return monitors;
}

} // namespace

QStringList systemMonitorCandidates(const QString &currentDesktop)
{
    QStringList candidates{gnomeMonitor};
    candidates += ownMonitors(currentDesktop);
    for (const DesktopMonitors &entry : desktopMonitors())
        candidates += entry.monitors;
    // The desktop's own monitors were added twice, by ownMonitors and by the loop. The first
    // occurrence stays, so for "XFCE" xfce4-taskmanager keeps second place.
    candidates.removeDuplicates();
    return candidates;
}

QString systemMonitorPackage(const QString &currentDesktop)
{
    const QStringList own = ownMonitors(currentDesktop);
    // "ubuntu:GNOME" matches no table entry, which leaves the list empty; first() needs at least
    // one element.
    return own.isEmpty() ? gnomeMonitor : own.first();
}
