#include "screens.h"

#include <QGuiApplication>
#include <QScreen>

QSize desktopSize()
{
    // The bounding box of the screens that make up the desktop, as the
    // desktop widget reports it.
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->virtualGeometry().size() : QSize();
}
