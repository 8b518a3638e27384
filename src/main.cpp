#include "instancechannel.h"
#include "instancelock.h"
#include "monitot.h"
#include "options.h"
#include "quitsignals.h"
#include "waylandwindowsystem.h"
#include "xwindowsystem.h"

#include <QApplication>
#include <QByteArray>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// How long --processes waits for a running gauge to listen and answer: one
// that is starting may take a while on a busy machine.
constexpr int askProcessesMs = 20000;

// A Wayland client can neither place its own window nor keep it above the
// others, and the gauge must do both: where the compositor offers the layer
// shell (sway, KWin, labwc, ...) its windows are layer surfaces, which can;
// elsewhere (GNOME) it runs through the session's X server. A platform the
// user chose is kept (an empty QT_QPA_PLATFORM chooses nothing):
// QT_QPA_PLATFORM=xcb forces X, =wayland the layer shell where there is one.
// Whether the windows are layer surfaces.
bool chooseLayerShell()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return chosen.startsWith("wayland") && startLayerShell();
    const bool wayland =
        qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!wayland)
        return false;
    if (startLayerShell()) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const CommandLineOutcome options = handleCommandLine(argc, argv);
    if (!options.start)
        return options.status;

    // Follow the desktop's scale, as other Qt programs do: Xft.dpi 192 (a
    // desktop at 200 %) draws everything twice as large and twice as sharp,
    // and QT_SCALE_FACTOR still applies. Both must be set before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);

    const bool layerShell = chooseLayerShell();
    // The gauge paints with the raster engine only. Left alone, the xcb
    // platform loads its GLX integration at start-up, which maps the whole
    // OpenGL stack (with a software renderer, LLVM): some 50 MB and 130
    // mappings that every start of a tool must copy or step over.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    // One gauge per user and display. A second start leaves the running one,
    // and the settings it will store, alone.
    const QString display = sessionDisplay();
    const InstanceLock lock(display);
    if (lock.state() == InstanceLock::HeldElsewhere) {
        if (options.processes) {
            // The running gauge opens its window, as a click on it would.
            const QCoreApplication core(argc, argv);
            const QString failure =
                askForProcesses(instanceChannelPath(lock.path()), askProcessesMs);
            if (failure.isEmpty())
                return 0;
            std::fprintf(stderr, "ferrowisp: %s\n", failure.toLocal8Bit().constData());
            return 1;
        }
        std::fprintf(stderr, "ferrowisp is already running on %s\n",
                     display.toLocal8Bit().constData());
        return 0;
    }

    QApplication app(argc, argv);

    // Logout, shutdown and Ctrl+C end the gauge as its menu's quit does.
    const QuitOnSignals quitOnSignals;

    // What the gauge learns of the desktop and asks of it: the compositor's
    // layer shell, or the toolkit's own X connection.
    std::unique_ptr<WindowSystem> windows;
    if (layerShell)
        windows = std::make_unique<WaylandWindowSystem>();
    else
        windows = std::make_unique<XWindowSystem>();
    monitot gauge(nullptr, windows.get());
    // Later starts with --processes ask this gauge for its window.
    InstanceChannel channel;
    if (lock.state() == InstanceLock::Held)
        channel.listen(instanceChannelPath(lock.path()));
    QObject::connect(&channel, &InstanceChannel::processesAsked, &gauge, &monitot::openprocesses);
    gauge.show();
    if (options.processes)
        QTimer::singleShot(0, &gauge, &monitot::openprocesses);
    return app.exec();
}
