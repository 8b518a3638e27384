#include "compositor.h"

#include <KWindowSystem>
#include <KX11Extras>
#include <QWindow>
#include <QX11Info>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <vector>

Compositor::Compositor(QObject *parent)
    : QObject(parent)
{
    // Watched on the toolkit's own X connection: the selection's owner
    // changing is a signal, nothing is polled.
    if (KWindowSystem::isPlatformX11())
        connect(KX11Extras::self(), &KX11Extras::compositingChanged, this, &Compositor::changed);
}

bool Compositor::active() const
{
    // Off X the platform composites every window (Wayland always does).
    return !KWindowSystem::isPlatformX11() || KX11Extras::compositingActive();
}

namespace {

// The X connection and window of `window`, when it has one.
bool xWindow(QWindow *window, xcb_connection_t **connection, xcb_window_t *id)
{
    if (!window || !window->handle() || !QX11Info::isPlatformX11())
        return false;
    *connection = QX11Info::connection();
    *id = static_cast<xcb_window_t>(window->winId());
    return *connection != nullptr;
}

} // namespace

bool cutWindow(QWindow *window, const QVector<QRect> &runs)
{
    xcb_connection_t *connection;
    xcb_window_t id;
    if (!xWindow(window, &connection, &id))
        return false;
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(runs.size());
    for (const QRect &run : runs)
        rectangles.push_back({static_cast<int16_t>(run.x()), static_cast<int16_t>(run.y()),
                              static_cast<uint16_t>(run.width()),
                              static_cast<uint16_t>(run.height())});
    // The runs come a row at a time, left to right: YX-sorted.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_YX_SORTED, id, 0, 0,
                         static_cast<uint32_t>(rectangles.size()), rectangles.data());
    xcb_flush(connection);
    return true;
}

bool uncutWindow(QWindow *window)
{
    xcb_connection_t *connection;
    xcb_window_t id;
    if (!xWindow(window, &connection, &id))
        return false;
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(connection);
    return true;
}
