#pragma once

#include "pointerrules.h"

#include <QObject>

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
