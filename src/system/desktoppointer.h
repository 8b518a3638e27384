#pragma once

#include "pointerrules.h"

#include <QObject>
#include <QRect>
#include <QString>

class QSocketNotifier;
struct xcb_connection_t;

// The pointer as the X server sees it, asked on a connection of its own:
// where it is and whether it is over a top-level window, and the presses of
// its buttons anywhere on the display (XInput 2 raw events on the root
// window, which every client may select without disturbing the others).
// Off X (another platform, or no server to reach) it knows nothing and
// reports no presses.
class DesktopPointer : public QObject
{
    Q_OBJECT

public:
    explicit DesktopPointer(QObject *parent = nullptr);
    ~DesktopPointer() override;

    PointerReport report() const;

    // Where the window system has the top-level window `window`: its corner
    // on the desktop and its size, whatever a window manager made of the
    // program's requests. Null off X or when the server cannot say.
    QRect placeOf(unsigned long window) const;

    // The name the running window manager gives itself (the _NET_WM_NAME of
    // its _NET_SUPPORTING_WM_CHECK window); empty when none says.
    QString windowManager() const;

    // Reports presses through pressed() from now on, or no longer.
    void watchPresses(bool on);

signals:
    // Button `button` (X's numbering) went down with the pointer at `pos`.
    void pressed(int button, QPoint pos);

private:
    PointerReport query() const;
    void readEvents();

    xcb_connection_t *connection = nullptr;
    unsigned int root = 0;
    int xinputOpcode = -1; // the extension's major opcode, when it is there
    QSocketNotifier *notifier = nullptr;
};
