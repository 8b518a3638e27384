#include "xwindowsystem.h"

#include "xcbatoms.h"

#include "diagnostics.h"
#include "windowstates.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>

namespace {

// Device pixels of the X server to the toolkit's logical pixels, by the
// ratio of the monitor they lie on. The toolkit keeps each monitor's corner
// where the server has it and scales its size.
QPoint logical(int x, int y)
{
    const QPoint device(x, y);
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QScreen *on = QGuiApplication::primaryScreen();
    for (const QScreen *screen : screens) {
        const QRect area = screen->geometry();
        const QRect native(area.topLeft(), area.size() * screen->devicePixelRatio());
        if (native.contains(device)) {
            on = screen;
            break;
        }
    }
    if (!on)
        return device;
    const QPoint corner = on->geometry().topLeft();
    const qreal ratio = on->devicePixelRatio();
    return corner + QPoint(qRound((x - corner.x()) / ratio), qRound((y - corner.y()) / ratio));
}

int logicalLength(int length, QPoint at)
{
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? qRound(length / screen->devicePixelRatio()) : length;
}

// The first window named by property `property` of window `window`, if any.
xcb_window_t windowProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    xcb_window_t found = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        found = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return found;
}

// Whether the window manager named `manager` moves a window along with the
// one it is transient for: Enlightenment does, as it ships ("transient.move"
// in its settings), so a window beside the gauge would follow each fold of
// the gauge by an edge, 68 px towards it.
bool movesTransientsAlong(const QString &manager)
{
    return manager == QLatin1String("Enlightenment");
}

// The name the running window manager gives itself: its own window (named
// by _NET_SUPPORTING_WM_CHECK on the root) names itself again, and has a
// _NET_WM_NAME. A window left behind by a manager that has gone names
// nothing. Two round trips, counted in `trips`.
QString managerName(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t checkAtom,
                    xcb_atom_t nameAtom, xcb_atom_t utf8Atom, int &trips)
{
    if (checkAtom == XCB_ATOM_NONE || nameAtom == XCB_ATOM_NONE || utf8Atom == XCB_ATOM_NONE)
        return QString();
    const xcb_window_t own = windowProperty(connection, root, checkAtom);
    ++trips;
    if (own == XCB_WINDOW_NONE)
        return QString();
    const xcb_get_property_cookie_t again =
        xcb_get_property(connection, 0, own, checkAtom, XCB_ATOM_WINDOW, 0, 1);
    const xcb_get_property_cookie_t name =
        xcb_get_property(connection, 0, own, nameAtom, utf8Atom, 0, 64);
    xcb_get_property_reply_t *againReply = xcb_get_property_reply(connection, again, nullptr);
    xcb_get_property_reply_t *nameReply = xcb_get_property_reply(connection, name, nullptr);
    ++trips;
    QString found;
    const bool confirmed =
        againReply && againReply->format == 32 && xcb_get_property_value_length(againReply) >= 4
        && *static_cast<const xcb_window_t *>(xcb_get_property_value(againReply)) == own;
    if (confirmed && nameReply && nameReply->format == 8)
        found = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(nameReply)),
                                  xcb_get_property_value_length(nameReply));
    std::free(againReply);
    std::free(nameReply);
    return found;
}

PointerReport pointerFrom(xcb_query_pointer_reply_t *reply)
{
    PointerReport report;
    if (!reply) {
        report.pos = QCursor::pos();
        return report;
    }
    report.over =
        reply->child == XCB_WINDOW_NONE ? PointerReport::NoWindow : PointerReport::SomeWindow;
    report.pos = logical(reply->root_x, reply->root_y);
    return report;
}

// The window's border is its own (a manager that draws it there, as bspwm
// does), the frame extents those of the frame a manager reparents it into
// (_NET_FRAME_EXTENTS: left, right, top, bottom, 32-bit cardinals), a border
// drawn on that frame included. The place asked for is the border's outer
// corner: the border lies beyond it on the right and at the bottom only.
WindowPlace placeFrom(xcb_get_geometry_reply_t *geometry, xcb_translate_coordinates_reply_t *corner,
                      xcb_get_property_reply_t *extents)
{
    WindowPlace place;
    if (!geometry || !corner)
        return place;
    const QPoint topLeft = logical(corner->dst_x, corner->dst_y);
    place.inner = QRect(topLeft, QSize(logicalLength(geometry->width, topLeft),
                                       logicalLength(geometry->height, topLeft)));
    place.border = logicalLength(geometry->border_width, topLeft);
    int32_t frame[4] = {0, 0, 0, 0};
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents) >= 16)
        std::memcpy(frame, xcb_get_property_value(extents), sizeof frame);
    // herbstluftwm counts the right side from the width asked for, not the
    // larger one it gave (a side less than nothing): a frame is taken as
    // wide there as on its other side.
    const auto length = [&](int32_t value, int32_t other) {
        if (value < 0)
            value = qMax(other, 0);
        return logicalLength(qMin(value, 0x7fff), topLeft);
    };
    place.frame = QMargins(length(frame[0], frame[1]), length(frame[2], frame[3]),
                           length(frame[1], frame[0]) + 2 * place.border,
                           length(frame[3], frame[2]) + 2 * place.border);
    return place;
}

} // namespace

XWindowSystem::XWindowSystem(QObject *parent)
    : WindowSystem(parent)
{
    if (!QX11Info::isPlatformX11())
        return;
    connection = QX11Info::connection();
    if (!connection)
        return;
    root = QX11Info::appRootWindow();

    const xcb_intern_atom_cookie_t check = askAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_intern_atom_cookie_t name = askAtom(connection, "_NET_WM_NAME");
    const xcb_intern_atom_cookie_t utf8 = askAtom(connection, "UTF8_STRING");
    const xcb_intern_atom_cookie_t extents = askAtom(connection, "_NET_FRAME_EXTENTS");
    checkAtom = replyAtom(connection, check);
    nameAtom = replyAtom(connection, name);
    utf8Atom = replyAtom(connection, utf8);
    extentsAtom = replyAtom(connection, extents);
    ++trips;

    // Raw events need XInput 2.0 announced by the client, which the toolkit
    // has done on this connection.
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(connection, &xcb_input_id);
    if (extension && extension->present)
        xinputOpcode = extension->major_opcode;

    // The root window's property changes come to the toolkit's connection
    // already (it follows the work area there).
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, root), nullptr);
    ++trips;
    if (attributes && !(attributes->your_event_mask & mask)) {
        const uint32_t values[] = {attributes->your_event_mask | mask};
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, values);
        xcb_flush(connection);
    }
    std::free(attributes);

    manager = windowManager();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XWindowSystem::~XWindowSystem()
{
    if (connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

PointerReport XWindowSystem::pointer()
{
    if (!connection)
        return pointerFrom(nullptr);
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    ++trips;
    const PointerReport report = pointerFrom(reply);
    std::free(reply);
    return report;
}

WindowPlace XWindowSystem::placeOf(WId window)
{
    return look(window, false).window;
}

XWindowSystem::Look XWindowSystem::look(WId window, bool withPointer)
{
    Look seen;
    if (!connection || !window) {
        if (withPointer)
            seen.pointer = pointerFrom(nullptr);
        return seen;
    }
    // Every question goes out before the first answer is awaited: one round
    // trip for all four.
    const auto id = static_cast<xcb_window_t>(window);
    xcb_query_pointer_cookie_t pointerCookie = {0};
    if (withPointer)
        pointerCookie = xcb_query_pointer(connection, root);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, id);
    const xcb_translate_coordinates_cookie_t cornerCookie =
        xcb_translate_coordinates(connection, id, root, 0, 0);
    const xcb_get_property_cookie_t extentsCookie =
        xcb_get_property(connection, 0, id, extentsAtom, XCB_ATOM_CARDINAL, 0, 4);
    if (withPointer) {
        xcb_query_pointer_reply_t *reply =
            xcb_query_pointer_reply(connection, pointerCookie, nullptr);
        seen.pointer = pointerFrom(reply);
        std::free(reply);
    }
    // Not asked for: no position either (the toolkit's cursor would be
    // another round trip).
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, geometryCookie, nullptr);
    xcb_translate_coordinates_reply_t *corner =
        xcb_translate_coordinates_reply(connection, cornerCookie, nullptr);
    xcb_get_property_reply_t *extents = xcb_get_property_reply(connection, extentsCookie, nullptr);
    ++trips;
    seen.window = placeFrom(geometry, corner, extents);
    std::free(geometry);
    std::free(corner);
    std::free(extents);
    return seen;
}

QString XWindowSystem::windowManager()
{
    if (!connection)
        return QString();
    return managerName(connection, root, checkAtom, nameAtom, utf8Atom, trips);
}

void XWindowSystem::watchPresses(bool on)
{
    if (!connection || xinputOpcode < 0)
        return;
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask;
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = on ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0;
    xcb_input_xi_select_events(connection, root, 1, &mask.head);
    xcb_flush(connection);
}

void XWindowSystem::keepOffTaskbar(WId window)
{
    ::keepOffTaskbar(window);
}

void XWindowSystem::chooseWindowType(QWindow *window, const QString &name)
{
    allowFlushEdges(window, name);
}

void XWindowSystem::keepWherePut(QWindow *window)
{
    // Under a manager that moves a window along with the one it is
    // transient for, it would follow each fold and unfold of the gauge: it
    // is transient for no window there (the toolkit then names the
    // program's group instead).
    if (window && movesTransientsAlong(manager))
        window->setTransientParent(nullptr);
}

bool XWindowSystem::nativeEventFilter(const QByteArray &type, void *message, long *)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_GE_GENERIC && xinputOpcode >= 0) {
        const auto *generic = static_cast<const xcb_ge_generic_event_t *>(message);
        if (generic->extension != xinputOpcode || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            return false;
        const auto *press = static_cast<const xcb_input_raw_button_press_event_t *>(message);
        // The raw event carries no position: ask for it, as close to the
        // press as can be.
        const PointerReport where = pointer();
        if (where.over != PointerReport::Unknown)
            emit pressed(int(press->detail), where.pos);
        return true;
    }
    if (kind == XCB_PROPERTY_NOTIFY) {
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->window == root && change->atom == checkAtom) {
            const QString now = windowManager();
            if (now != manager) {
                manager = now;
                emit managerChanged(manager);
            }
        }
    }
    return false;
}
