#pragma once

#include "windowsystem.h"

#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QRect>

class QScreen;

// Makes every window of the program a layer surface, where the compositor
// offers the layer shell and the toolkit's plugin for it is installed
// (Debian's layer-shell-qt); whether it did. Called before the application
// object exists, which is then to run on the Wayland platform.
bool startLayerShell();

// The window system of a Wayland compositor that offers the layer shell,
// where every top-level window of the program is a layer surface on the
// overlay layer (LayerShellQt::Shell::useLayerShell() was called before the
// application was made): no taskbar entry, above every other window, placed
// by its margins from the four edges of the output it is on. Each window's
// geometry, as the toolkit has it, is carried out as those margins, so that
// every place and size the gauge asks for is where the compositor puts it.
//
// The compositor tells exactly when the pointer comes onto the gauge and
// leaves it, and nothing of where it is elsewhere: the pointer report says
// which of the two it last told. It tells of no press on another client's
// window: while presses are watched, a clear surface on the top layer (above
// every other program's window, below the program's own) covers each
// output and takes them, so a click elsewhere closes the process window as
// a menu's grab would (the click itself goes no further).
class WaylandWindowSystem : public WindowSystem
{
    Q_OBJECT

public:
    explicit WaylandWindowSystem(QObject *parent = nullptr);
    ~WaylandWindowSystem() override;

    PointerReport pointer() override;
    WindowPlace placeOf(WId window) override;
    Look look(WId window, bool withPointer) override;
    QString windowManager() override;
    void watchPresses(bool on) override;
    void keepOffTaskbar(WId window) override;
    void chooseWindowType(QWindow *window, const QString &manager) override;
    bool dragFromPress() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a window is to the compositor.
    enum class Role {
        Gauge,    // never takes the keyboard
        Keyboard, // takes it when shown, and when clicked
        Menu,     // a menu: takes it when shown, closes when it loses it
        Passive,  // a tooltip
        Catcher,  // takes the presses beside the program's windows
    };
    struct Surface
    {
        Role role = Role::Keyboard;
        QPointer<QScreen> output; // the output the surface was made for
        QMargins margins;         // as last asked for
        bool focused = false;     // it had the keyboard since it was shown
        bool closed = false;      // the compositor closed it (its output went)
    };

    void prepare(QWindow *window);
    void follow(QWindow *window);
    // Makes the surface of `window` anew, on the output it then lies on,
    // once the toolkit is done with what it is doing (the window still
    // shown).
    void remakeSoon(QWindow *window);
    // Makes anew the surfaces the compositor closed, once the toolkit has
    // put each on an output that holds it.
    void remakeClosed();
    // Lays the keyboard on `window` (exclusively until it has it, then on
    // demand, so that a click on another window takes it away).
    void askKeyboard(QWindow *window);
    // The window of the program that takes the keyboard back when `gone`
    // hides, if any.
    QWindow *keyboardHeir(const QWindow *gone) const;
    Role roleOf(const QWindow *window) const;

    QPointer<QWindow> gauge;
    QVector<QWindow *> catchers; // one on each output while presses are watched
    bool onGauge = false;
    QHash<QWindow *, Surface> surfaces;
    QVector<QPointer<QWindow>> keyboardOrder; // shown keyboard windows, oldest first
};
