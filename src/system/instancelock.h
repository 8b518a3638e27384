#pragma once

#include <QString>

// The display this gauge shows on: DISPLAY, or WAYLAND_DISPLAY without it.
QString sessionDisplay();

// The directory for the user's lock files: $XDG_RUNTIME_DIR when it is a
// directory of this user's; otherwise /tmp/ferrowisp-<uid>, created mode
// 0700 and used only while it is this user's own directory, closed to
// others. Empty when neither can be had.
QString lockDirectory();

// One gauge per user and display: an exclusive flock on a file named for the
// display in the lock directory. The kernel lets go of it when its holder
// ends, however it ends, so a lock left by a process that died is simply
// taken. Held until this object goes.
class InstanceLock
{
public:
    enum State {
        Held,          // this process is the one gauge
        HeldElsewhere, // another gauge runs on this display
        Unavailable,   // no lock could be had; the gauge runs without one
    };

    explicit InstanceLock(const QString &display);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    State state() const { return held; }
    QString path() const { return file; }

private:
    int fd = -1;
    State held = Unavailable;
    QString file;
};
