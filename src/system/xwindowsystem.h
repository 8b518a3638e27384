#pragma once

#include "windowsystem.h"

#include <QAbstractNativeEventFilter>

struct xcb_connection_t;

// The window system as the X server has it, asked on the toolkit's own
// connection: the pointer and the window's place (with the frame a manager
// put it in) in one round trip, presses anywhere on the display (XInput 2
// raw events on the root window, which every client may select without
// disturbing the others), and a window manager taking over
// (_NET_SUPPORTING_WM_CHECK on the root window changes).
// Off X (another platform) it knows nothing and reports no presses.
class XWindowSystem : public WindowSystem, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit XWindowSystem(QObject *parent = nullptr);
    ~XWindowSystem() override;

    PointerReport pointer() override;
    WindowPlace placeOf(WId window) override;
    Look look(WId window, bool withPointer) override;
    QString windowManager() override;
    void watchPresses(bool on) override;
    void keepOffTaskbar(WId window) override;
    void chooseWindowType(QWindow *window, const QString &manager) override;
    void keepWherePut(QWindow *window) override;

    // Requests that waited for the server's answer, since the start: what
    // the program costs the server while it runs.
    int roundTrips() const { return trips; }

    bool nativeEventFilter(const QByteArray &type, void *message, long *result) override;

private:
    xcb_connection_t *connection = nullptr;
    unsigned int root = 0;
    int xinputOpcode = -1; // the extension's major opcode, when it is there
    unsigned int checkAtom = 0;
    unsigned int nameAtom = 0;
    unsigned int utf8Atom = 0;
    unsigned int extentsAtom = 0;
    QString manager;
    int trips = 0;
};
