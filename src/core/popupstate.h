#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>

// What the process window does with itself, as one machine: what the
// gauge, the window system and the user do go in, what to do with the
// window comes out. The widgets only turn Qt's events into inputs and carry
// out the commands. In short:
//
// 1. It opens on a click on the gauge, or when asked for (--processes, a
//    key of the desktop): placed beside the gauge, refreshed, shown, and
//    asked for the keyboard; asked for while open, it is asked for the
//    keyboard again. While it shows, each refresh done asks for the next
//    one a while later; closed, it refreshes no more. The first time the
//    window manager moves the unframed window away from that place, before
//    the user presses in it, it is asked back there once (Enlightenment
//    maps it 18 px up, over the gauge); a manager that moves it on again
//    has the last word. Until the user presses a key or a button in it, or
//    a button on the gauge, it takes the keyboard back whenever the window
//    manager hands it to the gauge (Enlightenment's sloppy focus gives it
//    back at times to the window under the pointer just after giving it to
//    the window).
// 2. It closes on a second click on the gauge, a drag of the gauge, Escape
//    or ×, a press of a button outside every window of the program, and at
//    a tick of the gauge that finds none of the program's windows active
//    once the window has had the keyboard since it last asked for it.
// 3. A kill that ends every ticked process is said only where the
//    desktop's accessibility is on (a screen reader runs); one that leaves
//    some running always is; either way by a box that blocks nothing and
//    closes with the window.
// 4. Once the kill's box is read and closed, the window asks for the
//    keyboard back, and takes it back whenever the window manager falls
//    back on the gauge, and once from another program it hands it to,
//    until the user presses a key or a button in the window. (A press on
//    the gauge moves the keyboard there too: the gauge then having it is
//    the user's doing.)
// 5. A window that has asked for the keyboard and not had it since has not
//    lost it: a tick leaves it open (a window manager on a busy machine may
//    take a while to hand it over).

// How long after a refresh of the open window the next one comes.
constexpr int popupRefreshMs = 3000;

struct PopupState
{
    bool shown = false;
    bool active = false;   // it has the keyboard
    bool hadFocus = false; // active since it last asked for the keyboard
    // Opened, or the kill's box was read: the keyboard is taken back from
    // the gauge (and after the box once from another program) until the
    // window is used.
    bool backFromGauge = false;
    bool backFromOther = false;
    QPoint placedAt;        // where it was opened
    bool placeKept = false; // a window manager's move from there is undone once
};

// Which window has the keyboard, as the program sees it.
enum class FocusOn {
    Popup, // the process window
    Gauge,
    OwnOther,  // another window of the program (the kill's box, a menu)
    Elsewhere, // none of the program's: another program's, or none
};

struct PopupInput
{
    enum Kind {
        Clicked,      // the gauge was clicked (not dragged)
        Asked,        // --processes, or a key of the desktop
        Dragged,      // a drag of the gauge began
        PressOutside, // a press somewhere on the desktop
        Tick,         // the gauge's once-a-second look
        FocusMoved,   // the keyboard went to `focus`
        Used,         // a key or a button pressed in the window
        CloseAsked,   // Escape or ×
        Killed,       // a kill ended `killed` processes and left `refused`
        BoxRead,      // the kill's box was closed by its user
        Refreshed,    // the table was filled anew
        Moved,        // the shown window is now at `at`
    };
    Kind kind = Tick;
    QPoint at;                      // Clicked, Asked: where the window opens; Moved
    bool framed = false;            // Moved: the window manager framed the window
    int button = 0;                 // PressOutside: X's numbering
    QPoint global;                  // PressOutside: on the desktop
    QVector<QRect> own;             // PressOutside: the program's windows
    bool ownActive = true;          // Tick: one of the program's windows is active
    FocusOn focus = FocusOn::Popup; // FocusMoved; left as it is by every other input
    int killed = 0;                 // Killed
    int refused = 0;                // Killed
    bool accessible = false;        // Killed: the desktop's accessibility is on
};

struct PopupCommand
{
    enum Kind {
        Place,           // move the window to `at`
        Refresh,         // fill the table now, or after `ms` (the last one asked for counts)
        Show,            // show the window
        Activate,        // ask for the keyboard as the toolkit does
        TakeFocus,       // raise and ask for it as a pager would
        FocusTable,      // the table takes the keyboard within the window
        Hide,            // call off the next refresh, hide, put the kill's box away
        ShowKillBox,     // say what the kill did
        CancelTakeFocus, // a take-back not made yet is called off
    };
    Kind kind = Hide;
    QPoint at;
    int ms = 0;
    // TakeFocus: asked once the toolkit has done telling of the change of
    // focus that moved the window to ask.
    bool afterFocusChange = false;
};

struct PopupStep
{
    PopupState state;
    QVector<PopupCommand> commands;
};

PopupStep step(PopupState state, const PopupInput &input);
