#include "desktoppointer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {

// Device pixels of the X server to the toolkit's logical pixels.
QPoint logical(int x, int y)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;
    return QPoint(qRound(x / ratio), qRound(y / ratio));
}

} // namespace

DesktopPointer::DesktopPointer(QObject *parent)
    : QObject(parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        connection = nullptr;
        return;
    }
    root = it.data->root;

    // Raw events need XInput 2.0 announced by the client; from 2.1 on they
    // come also while another client (a window manager's button binding)
    // holds a grab, so announce as much as is known here.
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(connection, &xcb_input_id);
    if (extension && extension->present) {
        xcb_input_xi_query_version_reply_t *version = xcb_input_xi_query_version_reply(
            connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
        if (version && version->major_version >= 2)
            xinputOpcode = extension->major_opcode;
        std::free(version);
    }

    notifier =
        new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DesktopPointer::readEvents);
}

DesktopPointer::~DesktopPointer()
{
    if (connection)
        xcb_disconnect(connection);
}

PointerReport DesktopPointer::report() const
{
    const PointerReport answer = query();
    // Waiting for the answer may have read events off the connection into
    // its queue, where the socket's notifier no longer sees them.
    if (connection)
        QTimer::singleShot(0, const_cast<DesktopPointer *>(this), &DesktopPointer::readEvents);
    return answer;
}

PointerReport DesktopPointer::query() const
{
    PointerReport report;
    if (!connection)
        return report;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    if (!reply)
        return report;
    report.over =
        reply->child == XCB_WINDOW_NONE ? PointerReport::NoWindow : PointerReport::SomeWindow;
    report.pos = logical(reply->root_x, reply->root_y);
    std::free(reply);
    return report;
}

QRect DesktopPointer::placeOf(unsigned long window) const
{
    if (!connection || !window)
        return QRect();
    const auto id = static_cast<xcb_window_t>(window);
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    xcb_translate_coordinates_reply_t *corner = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
    QRect place;
    if (geometry && corner) {
        const QPoint topLeft = logical(corner->dst_x, corner->dst_y);
        const QPoint size = logical(geometry->width, geometry->height);
        place = QRect(topLeft, QSize(size.x(), size.y()));
    }
    std::free(geometry);
    std::free(corner);
    // Waiting for the answers may have read events into the queue.
    QTimer::singleShot(0, const_cast<DesktopPointer *>(this), &DesktopPointer::readEvents);
    return place;
}

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t id = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return id;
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

} // namespace

QString DesktopPointer::windowManager() const
{
    if (!connection)
        return QString();
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return QString();
    // The manager's own window names itself, and names itself again: a
    // window left behind by a manager that has gone names nothing.
    const xcb_window_t own = windowProperty(connection, root, check);
    if (own == XCB_WINDOW_NONE || windowProperty(connection, own, check) != own)
        return QString();
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, own, name, utf8, 0, 64), nullptr);
    QString manager;
    if (reply && reply->format == 8)
        manager = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                    xcb_get_property_value_length(reply));
    std::free(reply);
    QTimer::singleShot(0, const_cast<DesktopPointer *>(this), &DesktopPointer::readEvents);
    return manager;
}

void DesktopPointer::watchPresses(bool on)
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

void DesktopPointer::readEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == xinputOpcode
            && generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            const auto *press = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
            const int button = int(press->detail);
            std::free(event);
            // The raw event carries no position: ask for it, as close to the
            // press as can be.
            const PointerReport where = query();
            if (where.over != PointerReport::Unknown)
                emit pressed(button, where.pos);
            continue;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection)) {
        // The server went away; the program goes with it through the
        // toolkit's own connection.
        notifier->setEnabled(false);
    }
}
