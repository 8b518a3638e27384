#include "windowstates.h"

#include <KWindowSystem>
#include <QGuiApplication>
#include <QString>
#include <QWindow>
#include <QtPlatformHeaders/QXcbWindowFunctions>

void keepOffTaskbar(WId window)
{
    if (!KWindowSystem::isPlatformX11())
        return;
    // On a window that is not mapped this writes _NET_WM_STATE itself, and
    // the toolkit adds its own states (_NET_WM_STATE_ABOVE) to what it finds
    // there when it maps the window.
    KWindowSystem::setState(window, NET::SkipTaskbar | NET::SkipPager);
}

void allowFlushEdges(QWindow *window, const QString &manager)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (manager == QLatin1String("Xfwm4")) {
        QXcbWindowFunctions::setWmWindowType(window, QXcbWindowFunctions::Dock);
        return;
    }
    // The type the toolkit gives a tool window of its own (it adds the
    // frameless window's own), for a window that was a dock under a manager
    // that has gone.
    QXcbWindowFunctions::setWmWindowType(window, QXcbWindowFunctions::Utility);
}

bool activateAsAsked(WId window)
{
    if (!KWindowSystem::isPlatformX11())
        return false;
    KWindowSystem::forceActiveWindow(window);
    return true;
}
