#include "waylandwindowsystem.h"

#include "diagnostics.h"

#include <LayerShellQt/Shell>
#include <LayerShellQt/Window>

#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

struct Offered
{
    bool layerShell = false;
};

void globalAdded(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
        static_cast<Offered *>(data)->layerShell = true;
}

void globalRemoved(void *, wl_registry *, uint32_t) { }

const wl_registry_listener registryListener = {globalAdded, globalRemoved};

// The output a window at `rect` is on: the one that holds its centre, else
// the primary.
QScreen *outputFor(const QRect &rect)
{
    if (QScreen *screen = QGuiApplication::screenAt(rect.center()))
        return screen;
    return QGuiApplication::primaryScreen();
}

// How far `rect` lies from each edge of `output`: a layer surface anchored
// to all four edges is laid out by exactly these.
QMargins marginsOn(const QRect &rect, const QRect &output)
{
    return QMargins(rect.left() - output.left(), rect.top() - output.top(),
                    output.right() - rect.right(), output.bottom() - rect.bottom());
}

// Makes the surface of `window` take its pending state (its margins, its
// keyboard interactivity) with the buffer it shows.
void commit(QWindow *window)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *surface = native ? static_cast<wl_surface *>(
                        native->nativeResourceForWindow(QByteArrayLiteral("surface"), window))
                           : nullptr;
    if (surface)
        wl_surface_commit(surface);
}

// A clear window over a whole output that reports each press on it.
class PressCatcher : public QRasterWindow
{
public:
    explicit PressCatcher(const std::function<void(int, QPoint)> &report)
        : report(report)
    {
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
        setFlags(Qt::FramelessWindowHint);
        setObjectName(QStringLiteral("pressCatcher"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(), size()), Qt::transparent);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // X's numbering, as presses are reported.
        int button = 0;
        if (event->button() == Qt::LeftButton)
            button = 1;
        else if (event->button() == Qt::MiddleButton)
            button = 2;
        else if (event->button() == Qt::RightButton)
            button = 3;
        if (button)
            report(button, event->globalPos());
    }

private:
    std::function<void(int, QPoint)> report;
};

// Whether the Wayland compositor of this session offers the layer shell
// (zwlr_layer_shell_v1): asked on a connection of its own, before the
// toolkit starts. False where there is no Wayland session.
bool compositorOffersLayerShell()
{
    // wl_display_connect() would fall back on "wayland-0": only a session
    // that names its compositor is asked.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    Offered offered;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered.layerShell;
}

} // namespace

bool startLayerShell()
{
    // The toolkit ends, or makes no window at all, where the platform or the
    // shell integration it is told to use cannot be loaded.
    QStringList folders = QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH"))
                              .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders.append(QLibraryInfo::location(QLibraryInfo::PluginsPath));
    const auto installed = [&folders](const QString &plugin) {
        return std::any_of(folders.cbegin(), folders.cend(), [&plugin](const QString &folder) {
            return QFileInfo::exists(folder + plugin);
        });
    };
    if (!installed(QStringLiteral("/platforms/libqwayland-generic.so"))
        || !installed(QStringLiteral("/wayland-shell-integration/liblayer-shell.so"))
        || !compositorOffersLayerShell())
        return false;
    LayerShellQt::Shell::useLayerShell();
    // Left alone, the toolkit moves each window to the corner of the output
    // it enters, as no Wayland client learns where its window is: here the
    // margins put it where the toolkit has it.
    qputenv("QT_WAYLAND_DISABLE_FIXED_POSITIONS", "1");
    return true;
}

WaylandWindowSystem::WaylandWindowSystem(QObject *parent)
    : WindowSystem(parent)
{
    // Every top-level window of the program, the menus and message boxes
    // included, is a layer surface: each is prepared as it is shown.
    qApp->installEventFilter(this);
    // An output that goes takes its layer surfaces with it. Each is made
    // anew once an output holds it: the compositor may move another output
    // into the place of the one gone, and the toolkit hears of that move
    // after the removal.
    const auto lookAgain = [this] {
        QTimer::singleShot(0, this, &WaylandWindowSystem::remakeClosed);
    };
    const auto watchOutput = [this, lookAgain](QScreen *output) {
        connect(output, &QScreen::geometryChanged, this, lookAgain);
    };
    for (QScreen *output : QGuiApplication::screens())
        watchOutput(output);
    connect(qApp, &QGuiApplication::screenAdded, this, watchOutput);
    connect(qApp, &QGuiApplication::screenRemoved, this, lookAgain);
}

WaylandWindowSystem::~WaylandWindowSystem()
{
    qDeleteAll(catchers);
    if (qApp)
        qApp->removeEventFilter(this);
}

PointerReport WaylandWindowSystem::pointer()
{
    PointerReport report;
    report.over = onGauge ? PointerReport::OnGauge : PointerReport::OffGauge;
    report.pos = QCursor::pos();
    return report;
}

WindowPlace WaylandWindowSystem::placeOf(WId)
{
    // A Wayland client never learns where its surface is; the compositor
    // puts it where its margins say, which is the toolkit's geometry.
    return WindowPlace();
}

WindowSystem::Look WaylandWindowSystem::look(WId, bool withPointer)
{
    Look seen;
    if (withPointer)
        seen.pointer = pointer();
    return seen;
}

bool WaylandWindowSystem::dragFromPress() const
{
    // sway (its sessions name its socket in SWAYSOCK) gives the pointer
    // during a drag from where the surface was at the press; KWin from
    // where the surface is.
    return !qEnvironmentVariableIsEmpty("SWAYSOCK");
}

QString WaylandWindowSystem::windowManager()
{
    return QString();
}

void WaylandWindowSystem::watchPresses(bool on)
{
    qDeleteAll(catchers);
    catchers.clear();
    if (!on)
        return;
    const QList<QScreen *> outputs = QGuiApplication::screens();
    for (QScreen *output : outputs) {
        auto *catcher =
            new PressCatcher([this](int button, QPoint pos) { emit pressed(button, pos); });
        catcher->setScreen(output);
        catcher->setGeometry(output->geometry());
        catchers.append(catcher);
        catcher->show();
    }
}

void WaylandWindowSystem::keepOffTaskbar(WId)
{
    // A layer surface has no taskbar entry.
}

void WaylandWindowSystem::chooseWindowType(QWindow *window, const QString &)
{
    // Called for the gauge alone, before it is shown: it never takes the
    // keyboard.
    gauge = window;
}

WaylandWindowSystem::Role WaylandWindowSystem::roleOf(const QWindow *window) const
{
    if (window == gauge)
        return Role::Gauge;
    if (catchers.contains(const_cast<QWindow *>(window)))
        return Role::Catcher;
    if (window->type() == Qt::Popup)
        return Role::Menu;
    if (window->type() == Qt::ToolTip)
        return Role::Passive;
    return Role::Keyboard;
}

void WaylandWindowSystem::prepare(QWindow *window)
{
    // Followed from its first showing on (its output may go meanwhile).
    const bool known = surfaces.contains(window);
    Surface &surface = surfaces[window];
    if (!known) {
        connect(window, &QWindow::xChanged, this, [this, window] { follow(window); });
        connect(window, &QWindow::yChanged, this, [this, window] { follow(window); });
        connect(window, &QWindow::widthChanged, this, [this, window] { follow(window); });
        connect(window, &QWindow::heightChanged, this, [this, window] { follow(window); });
        connect(window, &QObject::destroyed, this, [this, window] {
            surfaces.remove(window);
            keyboardOrder.removeAll(nullptr);
        });
    }
    surface.role = roleOf(window);
    surface.output = outputFor(window->geometry());
    surface.margins = marginsOn(window->geometry(), surface.output->geometry());
    surface.focused = false;
    surface.closed = false;

    LayerShellQt::Window *layer = LayerShellQt::Window::get(window);
    // Above every other program's window; a catcher of presses beneath the
    // program's own.
    layer->setLayer(surface.role == Role::Catcher ? LayerShellQt::Window::LayerTop
                                                  : LayerShellQt::Window::LayerOverlay);
    layer->setScope(QStringLiteral("ferrowisp"));
    layer->setDesiredOutput(surface.output);
    // Laid out on the whole output, panels or not, as the toolkit counts.
    layer->setExclusiveZone(-1);
    layer->setAnchors(LayerShellQt::Window::Anchors(
        LayerShellQt::Window::AnchorTop | LayerShellQt::Window::AnchorBottom
        | LayerShellQt::Window::AnchorLeft | LayerShellQt::Window::AnchorRight));
    layer->setMargins(surface.margins);
    if (surface.role == Role::Keyboard || surface.role == Role::Menu) {
        keyboardOrder.removeAll(window);
        keyboardOrder.append(window);
        layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityExclusive);
    } else {
        layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    }
    qCDebug(lcFerrowisp).noquote()
        << waylandSurfaceLine(window->objectName(), window->geometry(), surface.output->name());
}

void WaylandWindowSystem::follow(QWindow *window)
{
    const auto found = surfaces.find(window);
    if (found == surfaces.end() || !window->isVisible())
        return;
    Surface &surface = *found;
    const QRect rect = window->geometry();
    // A surface stays on the output it was made for: moved onto another once
    // no button is held (a drag keeps its surface), or left where its output
    // went away, it is made anew there.
    QScreen *output = outputFor(rect);
    if (output != surface.output && QGuiApplication::mouseButtons() == Qt::NoButton) {
        remakeSoon(window);
        return;
    }
    if (!surface.output)
        return; // its output went, and a button is held: made anew at the release
    const QMargins margins = marginsOn(rect, surface.output->geometry());
    if (margins == surface.margins)
        return;
    surface.margins = margins;
    LayerShellQt::Window::get(window)->setMargins(margins);
    commit(window);
    qCDebug(lcFerrowisp).noquote()
        << waylandSurfaceLine(window->objectName(), rect, surface.output->name());
}

void WaylandWindowSystem::remakeSoon(QWindow *window)
{
    QTimer::singleShot(0, this, [again = QPointer<QWindow>(window)] {
        if (!again || !again->isVisible())
            return;
        again->hide();
        again->show();
    });
}

void WaylandWindowSystem::remakeClosed()
{
    for (auto it = surfaces.begin(); it != surfaces.end(); ++it) {
        QWindow *window = it.key();
        if (!it->closed || !window->isVisible())
            continue;
        // Laid out by its margins on its output, it is made anew once it
        // lies on one; one left beyond every output is moved onto one by
        // the program (the screens changed), and made anew as it moves.
        const QRect rect = window->geometry();
        if (outputFor(rect)->geometry().contains(rect))
            remakeSoon(window);
    }
}

void WaylandWindowSystem::askKeyboard(QWindow *window)
{
    const auto found = surfaces.find(window);
    if (found == surfaces.end())
        return;
    found->focused = false;
    // sway hands the keyboard to an exclusive surface when its state
    // changes once it is mapped, not as it maps: asked anew each time.
    LayerShellQt::Window *layer = LayerShellQt::Window::get(window);
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityExclusive);
    commit(window);
}

QWindow *WaylandWindowSystem::keyboardHeir(const QWindow *gone) const
{
    for (int i = keyboardOrder.size() - 1; i >= 0; --i) {
        QWindow *window = keyboardOrder.at(i);
        if (window && window != gone && window->isVisible())
            return window;
    }
    return nullptr;
}

bool WaylandWindowSystem::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWindowType())
        return WindowSystem::eventFilter(watched, event);
    auto *window = static_cast<QWindow *>(watched);
    switch (event->type()) {
    case QEvent::Show:
        if (!event->spontaneous() && !window->parent())
            prepare(window);
        break;
    case QEvent::Hide:
        if (!event->spontaneous() && surfaces.contains(window)) {
            qCDebug(lcFerrowisp).noquote() << waylandSurfaceGoneLine(window->objectName());
            const bool had = window == QGuiApplication::focusWindow();
            keyboardOrder.removeAll(window);
            if (window == gauge)
                onGauge = false;
            // The compositor hands the keyboard to another client when a
            // surface that had it goes: the program's window still open
            // (the process window, when its message box closes) takes it back.
            if (had) {
                if (QWindow *heir = keyboardHeir(window))
                    askKeyboard(heir);
            }
        }
        break;
    case QEvent::FocusIn: {
        qCDebug(lcFerrowisp).noquote() << waylandKeyboardLine(window->objectName());
        const auto found = surfaces.find(window);
        if (found != surfaces.end() && !found->focused
            && (found->role == Role::Keyboard || found->role == Role::Menu)) {
            // Had it: from now on a click on another window takes it.
            found->focused = true;
            LayerShellQt::Window::get(window)->setKeyboardInteractivity(
                LayerShellQt::Window::KeyboardInteractivityOnDemand);
            commit(window);
        }
        break;
    }
    case QEvent::FocusOut: {
        // A menu that lost the keyboard was clicked away from: a menu's grab
        // would have closed it.
        const auto found = surfaces.find(window);
        if (found != surfaces.end() && found->role == Role::Menu && found->focused
            && window->isVisible()) {
            QPointer<QWindow> menu(window);
            QTimer::singleShot(0, this, [menu] {
                if (menu)
                    menu->close();
            });
        }
        break;
    }
    case QEvent::Expose: {
        // Mapped once its first frame is drawn: a window that takes the
        // keyboard asks for it then.
        const auto found = surfaces.find(window);
        if (found != surfaces.end() && !found->focused && window->isExposed()
            && (found->role == Role::Keyboard || found->role == Role::Menu)
            && window != QGuiApplication::focusWindow()) {
            QTimer::singleShot(0, this, [this, window = QPointer<QWindow>(window)] {
                if (window && window->isVisible() && window != QGuiApplication::focusWindow())
                    askKeyboard(window);
            });
        }
        break;
    }
    case QEvent::Close:
        // The compositor closes a layer surface whose output goes, and the
        // toolkit's plugin closes its window then: the gauge would be lost
        // (hidden, or the program ended with its last window). It stays,
        // and is made anew on an output that is there.
        if (event->spontaneous() && window == gauge && surfaces.contains(window)) {
            // "layer surface monitotWindow closed by the compositor"
            qCDebug(lcFerrowisp).noquote()
                << QStringLiteral("layer surface %1 closed by the compositor")
                       .arg(window->objectName());
            surfaces[window].closed = true;
            event->ignore();
            return true;
        }
        break;
    case QEvent::Enter:
        if (window == gauge)
            onGauge = true;
        break;
    case QEvent::Leave:
        if (window == gauge)
            onGauge = false;
        break;
    case QEvent::MouseButtonPress:
        // The compositor tells where the pointer is on a surface when the
        // pointer moves, not when the surface moves under it: after a drag
        // that ended with the pointer still, KWin's press carries the place
        // on the gauge from before the drag's last step, which would take
        // the gauge back by that step. Where the pointer is on the desktop
        // was right then and still is: the place on the gauge comes from it.
        if (window == gauge) {
            auto *press = static_cast<QMouseEvent *>(event);
            press->setLocalPos(press->screenPos() - QPointF(window->geometry().topLeft()));
        }
        break;
    case QEvent::MouseButtonRelease:
        // A drop onto another output: the surface is made anew there.
        if (window == gauge)
            QTimer::singleShot(0, this, [this, window = QPointer<QWindow>(window)] {
                if (window)
                    follow(window);
            });
        break;
    default:
        break;
    }
    return WindowSystem::eventFilter(watched, event);
}
