#include "monitot.h"

#include <QApplication>
#include <QByteArray>

namespace {

// A Wayland client can neither place its own window nor keep it above the
// others, and the gauge must do both: in a Wayland session it runs through
// the session's X server instead. A platform the user chose is kept (an
// empty QT_QPA_PLATFORM chooses nothing).
void preferX11OnWayland()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    const bool wayland = qgetenv("XDG_SESSION_TYPE") == "wayland"
                         || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (wayland)
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char **argv)
{
    preferX11OnWayland();
    QApplication app(argc, argv);
    monitot gauge(nullptr);
    gauge.show();
    return app.exec();
}
