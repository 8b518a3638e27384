#include "windowstates.h"

#include <KWindowSystem>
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
    if (!window || manager != QLatin1String("Xfwm4"))
        return;
    QXcbWindowFunctions::setWmWindowType(window, QXcbWindowFunctions::Dock);
}

void activateAsAsked(WId window)
{
    if (!KWindowSystem::isPlatformX11())
        return;
    KWindowSystem::forceActiveWindow(window);
}
