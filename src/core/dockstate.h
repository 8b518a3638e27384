#pragma once

#include "placement.h"
#include "pointerrules.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

// What the gauge does with its window, as one machine: the events the window
// system brings go in, what to do with the window comes out. The widget only
// translates Qt's events into inputs and carries out the commands.

// Anything the window system may still be doing with the window (a manager
// that moves before it resizes, a compositor handing the pointer back to X)
// is done this long after it was asked for; a pointer report that cannot
// tell is asked again after this, and an animation's end is left alone for it.
constexpr int catchUpMs = 300;

// How long a fold or unfold runs.
constexpr int animationMs = 150;

// Where the window system has the window: the corner and size of what the
// program draws, and the border a window manager drew around it (the corner
// lies that far inside the place the program asks for). Null when unknown.
// `frame` is how far what a person sees of the window (a manager's frame,
// its title, the border) reaches beyond the place asked for on each side:
// the gauge is docked and kept on the screen by that, not by what it draws.
struct WindowPlace
{
    QRect inner;
    int border = 0;
    QMargins frame;
};

struct DockState
{
    Side side = Floating;
    bool showall = true;      // drawn whole, not as the tab
    QRect place;              // where the window is, as the program asks for it
    bool moving = false;      // a fold or unfold runs
    QRect target;             // where it ends, while it runs
    bool byLook = false;      // it was started by a look at the pointer, not an event
    bool leaveUnsure = false; // a leave that could not tell came meanwhile
    bool askPending = false;  // a pointer report is to be asked for again
    qint64 restedAt = -1;     // when the last fold or unfold ended (ms)
    bool held = false;        // the left button went down on the gauge
    bool dragged = false;     // and the gauge moved since
    QPoint grab;              // where the gauge was taken, from its corner
    QPoint heldAt;            // and where its corner was then
    int border = 0;           // the border last reported around the window
    QMargins frame;           // and how far what is seen reaches beyond the place
    int placeChecks = 0;      // reports of the place still to be asked for
    ScreenLayout screens;
    PlaceFollower follower;
};

// The place, side and drawing the gauge is at, or is on its way to: what is
// stored, never a size between the two ends of a fold.
struct RestingState
{
    QRect geometry;
    Side side = Floating;
    bool showall = true;
};
RestingState resting(const DockState &state);

struct DockInput
{
    enum Kind {
        Press,      // a button went down on the gauge
        Move,       // the pointer moved over the gauge with buttons held
        Release,    // a button came up on the gauge
        Enter,      // the pointer came onto the gauge
        Leave,      // the pointer left it
        Asked,      // the pointer report asked for again
        PlaceAsked, // the window's place, asked for after a drop
        AnimationEnded,
        Tick, // the once-a-second look at the pointer and the window
        ScreensChanged,
        FirstPaint,
        ManagerChanged, // another window manager took over
        Mapping,        // the window is about to be shown, under `manager`
    };
    Kind kind = Tick;
    qint64 now = 0;           // a monotonic clock, ms
    int button = 0;           // Press, Release: Qt's button
    bool buttonsHeld = false; // any mouse button is down
    QPoint global;            // the pointer on the desktop
    QPoint local;             // the pointer on the window (Press, Enter; see fromPress)
    bool inside = true;       // Enter: the pointer is within the gauge as it is believed
    PointerReport pointer;    // Leave, Asked, Tick
    bool cut = false;         // the window is cut to what the gauge draws
    WindowPlace window;       // Tick, PlaceAsked, Press
    QRect current;            // the window's geometry as drawn now (mid-animation)
    bool visible = true;      // the gauge is shown
    bool popupShown = false;  // Release: the process window is open
    ScreenLayout screens;     // ScreensChanged
    QString manager;          // ManagerChanged, Mapping
    // Move, Release: the window system gives the pointer during a drag in
    // `local`, from where the window's corner was at the press (sway keeps
    // the press's coordinates through the implicit grab, however far the
    // window moved since), not on the desktop.
    bool fromPress = false;
};

struct DockCommand
{
    enum Kind {
        Animate,  // from `rect` to `to`
        Place,    // ask for the window at `rect`
        Store,    // store resting()
        AskAgain, // ask for the pointer report after `ms`
        CancelAsk,
        AskPlace,         // ask for the window's place after `ms`
        Clicked,          // the gauge was clicked, not dragged
        Dragged,          // a drag of the gauge began
        FinishAnimation,  // jump to the end of the running one
        ChooseWindowType, // off the taskbar, and the type for the window manager `text`
        Log,              // `text`
    };
    Kind kind = Log;
    QRect rect;
    QRect to;
    int ms = 0;
    QString text;
};

struct DockStep
{
    DockState state;
    QVector<DockCommand> commands;
};

// The state of a gauge read from the store, on the monitors of `screens`,
// and the place to ask for first.
DockStep initialDock(const QRect &place, Side side, bool showall, const ScreenLayout &screens);

DockStep step(DockState state, const DockInput &input);

// Whether a tick needs the pointer report: only a docked gauge follows the
// pointer with no enter or leave to tell.
bool watchesPointer(const DockState &state);
