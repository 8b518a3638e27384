#include "windowstates.h"

#include "xcbatoms.h"

#include <KWindowSystem>
#include <QEvent>
#include <QGuiApplication>
#include <QString>
#include <QWindow>
#include <QX11Info>
#include <QtPlatformHeaders/QXcbWindowFunctions>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Waits for the first Expose after each Show of the window it watches (the
// toolkit's own request for the focus waits for the same).
class UnmanagedFocus : public QObject
{
public:
    explicit UnmanagedFocus(QWindow *window)
        : QObject(window)
        , window(window)
        , pending(window->isVisible())
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Show)
            pending = true;
        if (watched == window && event->type() == QEvent::Expose && pending
            && window->isExposed()) {
            pending = false;
            focusIfUnmanaged(window->winId());
        }
        return false;
    }

private:
    QWindow *window;
    bool pending; // shown, and not yet on the screen
};

} // namespace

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

void focusIfUnmanaged(WId window)
{
    if (!KWindowSystem::isPlatformX11())
        return;
    xcb_connection_t *connection = QX11Info::connection();
    if (!connection)
        return;
    const xcb_atom_t wmState = replyAtom(connection, askAtom(connection, "WM_STATE"));
    // A manager that takes a window on sets WM_STATE on it before it maps it.
    bool managed = false;
    if (wmState != XCB_ATOM_NONE) {
        xcb_get_property_reply_t *state = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, wmState, XCB_ATOM_ANY, 0, 1),
            nullptr);
        managed = state && state->type != XCB_ATOM_NONE;
        std::free(state);
    }
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (managed || !viewable)
        return;
    // At the time of the user's last event: the click or key that showed it.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, QX11Info::appTime());
    xcb_flush(connection);
}

void focusIfUnmanagedWhenShown(QWindow *window)
{
    if (window && KWindowSystem::isPlatformX11())
        window->installEventFilter(new UnmanagedFocus(window));
}
