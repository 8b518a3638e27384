#include "dockstate.h"

#include "diagnostics.h"
#include "gaugeface.h"

namespace {

using Commands = QVector<DockCommand>;

bool whole(const QRect &rect)
{
    return rect.width() >= gaugeWidth && rect.height() >= gaugeHeight;
}

DockCommand command(DockCommand::Kind kind)
{
    DockCommand c;
    c.kind = kind;
    return c;
}

DockCommand placeAt(const QRect &rect)
{
    DockCommand c = command(DockCommand::Place);
    c.rect = rect;
    return c;
}

// The window type, and no taskbar entry, for the window manager `manager`.
DockCommand windowType(const QString &manager)
{
    DockCommand c = command(DockCommand::ChooseWindowType);
    c.text = manager;
    return c;
}

DockCommand logLine(const QString &text)
{
    DockCommand c = command(DockCommand::Log);
    c.text = text;
    return c;
}

DockCommand after(DockCommand::Kind kind, int ms)
{
    DockCommand c = command(kind);
    c.ms = ms;
    return c;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The one rule for a border a window manager draws: it lies outside the place
// the program asks for, and the window system (and the toolkit, for a border
// drawn on the window itself: bspwm) has the corner of what the gauge draws
// that far inside it. This is the place's corner for a drawn corner `drawn`.
QPoint placeCorner(QPoint drawn, int border)
{
    return drawn - QPoint(border, border);
}

// Where the program asks for the window to be, from where the window system
// has what it draws.
QRect reportedPlace(const WindowPlace &window)
{
    // A null report stays null: its size is none.
    return QRect(placeCorner(window.inner.topLeft(), window.border), window.inner.size());
}

// The dock lines of the monitor of a window at `place`, as lines for the
// place itself: the frame a window manager puts around the gauge stands flush
// with an edge, or on the screen, where the place keeps that far inside.
QRect edgesFor(const DockState &state, const QRect &place)
{
    const QRect seen = place.marginsAdded(state.frame);
    return dockEdges(screenFor(state.screens, seen)).marginsRemoved(state.frame);
}

// `rect` moved onto the dock line of `side` among `edges`, along it no
// further than needed to stay within them.
QRect onDockLine(Side side, QRect rect, const QRect &edges)
{
    if (side == LeftEdge)
        rect.moveLeft(edges.left());
    else if (side == RightEdge)
        rect.moveRight(edges.right());
    else if (side == TopEdge)
        rect.moveTop(edges.top());
    rect.moveTopLeft(clampOnto(rect, edges));
    return rect;
}

// The place the window at `current` (the toolkit's geometry) was asked for.
// Where the toolkit has heard from a manager that borders the window, its
// corner is the border inside the place, at whatever size it was given;
// otherwise (no border, or a fold's own step not yet answered) it is the
// place itself.
QRect placeOfDrawn(const DockState &state, const QRect &current)
{
    if (placeCorner(current.topLeft(), state.border) == state.place.topLeft())
        return QRect(state.place.topLeft(), current.size());
    return current;
}

// Whether the pointer is on a part of the gauge at `place` that the window's
// cut leaves bare, where X sees no window (see onBarePart()).
bool onBare(const DockState &state, const DockInput &input, const QRect &place)
{
    if (!input.cut)
        return false;
    const QVector<QRect> shape = faceShape(gaugeFace(state.side, whole(place)), place.size());
    return onBarePart(input.pointer, place, shape);
}

// A button held means a drag or a click is under way: nothing is followed or
// folded meanwhile.
bool buttonHeld(const DockState &state, const DockInput &input)
{
    return state.held || input.buttonsHeld;
}

void animate(DockState &state, const Fold &fold, Commands &out)
{
    state.moving = true;
    state.target = fold.to;
    DockCommand c = command(DockCommand::Animate);
    c.rect = fold.from;
    c.to = fold.to;
    out.append(c);
}

void cancelAsk(DockState &state, Commands &out)
{
    if (state.askPending)
        out.append(command(DockCommand::CancelAsk));
    state.askPending = false;
    state.leaveUnsure = false;
}

void askAgain(DockState &state, Commands &out)
{
    state.leaveUnsure = true;
    state.askPending = true;
    out.append(after(DockCommand::AskAgain, catchUpMs));
}

// Into the tab, from `current` (a fold that begins while an unfold runs turns
// it round from where it is).
void fold(DockState &state, const QRect &current, Commands &out)
{
    Fold f;
    if (!foldRects(state.side, current, edgesFor(state, current), &f)) {
        state.showall = true;
        return;
    }
    if (f.from == f.to && !state.moving) {
        // Already the tab, drawn as one from now on: it may have been drawn
        // unfolded, docked at tab size (a tab dragged off its edge and back).
        state.showall = false;
        return;
    }
    state.showall = true;
    animate(state, f, out);
}

void unfold(DockState &state, Commands &out)
{
    state.showall = true;
    Fold f;
    if (!unfoldRects(state.side, state.place, edgesFor(state, state.place), &f) || f.from == f.to)
        return;
    animate(state, f, out);
}

// A look at where the pointer really is, for a docked gauge at rest: the tab
// unfolds under the pointer, the whole gauge folds once it has gone. A report
// that cannot tell is believed gone only where a leave said so and asking
// again could not tell either: under XWayland a window mapped under a
// pointer that holds still gets no enter, and X reports it over no window.
void look(DockState &state, const DockInput &input, Commands &out)
{
    if (!docked(state.side) || state.moving || buttonHeld(state, input))
        return;
    const PointerReport &report = input.pointer;
    if (report.over == PointerReport::Unknown)
        return;
    if (onBare(state, input, state.place)) {
        // On a rounded corner of the gauge (a drop into a screen corner
        // leaves it there): the pointer is on the gauge.
        state.leaveUnsure = false;
        if (!state.showall) {
            out.append(logLine(QStringLiteral("pointer on the tab's corner at %1,%2: unfold")
                                   .arg(report.pos.x())
                                   .arg(report.pos.y())));
            unfold(state, out);
            state.byLook = true;
        }
        return;
    }
    if (leaveUncertain(report, state.place)) {
        // A tab never unfolds on a report that cannot tell.
        if (!state.showall)
            return;
        if (state.leaveUnsure) {
            state.leaveUnsure = false;
            out.append(logLine(QStringLiteral("pointer still over no window: fold")));
            fold(state, state.place, out);
            state.byLook = true;
        }
        return;
    }
    state.leaveUnsure = false;
    switch (followPointer(report, state.place, !state.showall)) {
    case Follow::Unfold:
        out.append(logLine(QStringLiteral("pointer on the tab at %1,%2: unfold")
                               .arg(report.pos.x())
                               .arg(report.pos.y())));
        unfold(state, out);
        state.byLook = true;
        break;
    case Follow::Fold:
        out.append(logLine(
            QStringLiteral("pointer gone to %1,%2: fold").arg(report.pos.x()).arg(report.pos.y())));
        fold(state, state.place, out);
        state.byLook = true;
        break;
    case Follow::Stay:
        break;
    }
}

// Takes the place the window system reports where a window manager put the
// gauge elsewhere than asked (a position ignored, a window kept partly on
// screen, a minimum size): the gauge is docked only where it really touches
// a dock line, and what is stored is where it is.
void follow(DockState &state, const DockInput &input, Commands &out)
{
    if (!input.visible || state.moving || buttonHeld(state, input))
        return;
    const QRect reported = reportedPlace(input.window);
    const bool steady = state.follower.take(reported, state.place);
    if (reported.isNull())
        return;
    state.border = input.window.border;
    state.frame = input.window.frame;
    // A manager that makes a docked gauge larger than asked (a least size:
    // herbstluftwm's 32 px for the right tab) may leave it past its edge; it
    // goes back onto the edge at that size.
    QRect place = reported;
    if (docked(state.side) && reported.size() != state.place.size())
        place = onDockLine(state.side, reported, edgesFor(state, reported));
    const Drop kept = keptAt(state.side, place, edgesFor(state, place));
    // The toolkit may have heard of the place already (a manager that
    // answers a resize with the position it kept), so the side is checked
    // even where the two agree.
    if (!steady && !(reported == state.place && kept.side != state.side))
        return;
    out.append(
        logLine(QStringLiteral("the window manager keeps the gauge at %1 not %2, side %3 -> %4")
                    .arg(rectText(reported), rectText(state.place))
                    .arg(int(state.side))
                    .arg(int(kept.side))));
    state.side = kept.side;
    // Undocked, the gauge never is a tab: a fold that began from a place the
    // gauge never reached is undone.
    if (state.side == Floating && !whole(place)) {
        place.setSize(place.size().expandedTo(QSize(gaugeWidth, gaugeHeight)));
        state.showall = true;
    }
    state.place = place;
    if (place != input.current || place != reported)
        out.append(placeAt(place));
    out.append(command(DockCommand::Store));
}

// Where the pointer is on the desktop during a drag: from where the gauge's
// corner was at the press where the window system counts from there.
QPoint pointerOf(const DockState &state, const DockInput &input)
{
    return input.fromPress && state.held ? state.heldAt + input.local : input.global;
}

void endAnimation(DockState &state, qint64 now, Commands &out)
{
    state.moving = false;
    state.place = state.target;
    state.showall = whole(state.place);
    state.restedAt = now;
    out.append(logLine(animationLine(state.showall)));
    out.append(command(DockCommand::Store));
}

} // namespace

RestingState resting(const DockState &state)
{
    if (state.moving)
        return {state.target, state.side, whole(state.target)};
    return {state.place, state.side, state.showall};
}

bool watchesPointer(const DockState &state)
{
    return docked(state.side);
}

DockStep initialDock(const QRect &place, Side side, bool showall, const ScreenLayout &screens)
{
    DockState state;
    state.screens = screens;
    state.side = side;
    state.showall = showall;
    // Only pulled onto the monitors: the gauge is kept where the store put
    // it, docked or not, as long as it is wholly in sight.
    state.place = QRect(placeOnScreens(screens, place, Floating), place.size());
    // The window's place, as every later move asks for it: a frame a
    // manager puts it in goes around it, so what is stored is where it
    // shows again.
    return {state, {placeAt(state.place)}};
}

DockStep step(DockState state, const DockInput &input)
{
    Commands out;
    switch (input.kind) {
    case DockInput::Press: {
        // The press carries the window system's own idea of where the
        // gauge is: right after a manager reparents a newly shown window,
        // the program may believe a wrong place (0,0 under openbox when the
        // first configure event is handled late). The border a manager drew
        // lies outside the place asked for, so it moves nothing.
        if (!input.window.inner.isNull()) {
            state.border = input.window.border;
            state.frame = input.window.frame;
        }
        const QPoint where = placeCorner(input.global - input.local, state.border);
        if (where != state.place.topLeft() && !state.moving) {
            state.place.moveTopLeft(where);
            out.append(placeAt(state.place));
        }
        if (input.button != Qt::LeftButton)
            break;
        state.held = true;
        state.dragged = false;
        state.grab = input.global - state.place.topLeft();
        state.heldAt = state.place.topLeft();
        break;
    }
    case DockInput::Move:
        // Only a left press sets the grab: any other button held would move
        // the gauge by a stale one.
        if (!state.held)
            break;
        if (!state.dragged)
            out.append(command(DockCommand::Dragged));
        state.place.moveTopLeft(pointerOf(state, input) - state.grab);
        state.dragged = true;
        out.append(placeAt(state.place));
        break;
    case DockInput::Release: {
        if (input.button != Qt::LeftButton)
            break;
        const bool click = !state.dragged;
        // A drop lands where the pointer left it, less where it took hold.
        const QPoint pointer = pointerOf(state, input);
        if (state.held && state.dragged)
            state.place.moveTopLeft(pointer - state.grab);
        state.held = false;
        state.dragged = false;
        // Docked where the frame the user sees reaches the edge, and so
        // never with part of it off the screen; a drop partly off every
        // monitor or over a panel is pulled into the free area of the
        // monitor the pointer is on.
        const Drop drop = landAt(state.screens, state.place, pointer, state.frame);
        state.side = drop.side;
        if (drop.pos != state.place.topLeft()) {
            state.place.moveTopLeft(drop.pos);
            out.append(placeAt(state.place));
        }
        if (click)
            out.append(command(DockCommand::Clicked));
        // A click that closes the process window is no drop.
        if (click && input.popupShown)
            break;
        out.append(logLine(releasedLine(state.place.topLeft())));
        out.append(command(DockCommand::Store));
        // A window manager answers the move a moment later, or never: what
        // is stored follows where it puts the gauge.
        state.follower.reset();
        state.placeChecks = 2;
        out.append(after(DockCommand::AskPlace, catchUpMs));
        break;
    }
    case DockInput::Enter:
        // An enter during a fold or unfold is looked at once it ends. One
        // not over the gauge as it is believed means that place is wrong
        // (see the press); unfolding from there would throw the gauge across
        // the desktop, so it stays as it is until a press corrects it.
        if (state.moving || !input.inside)
            break;
        cancelAsk(state, out);
        state.byLook = false;
        unfold(state, out);
        break;
    case DockInput::Leave: {
        // Some window managers (openbox) move the frame before they resize
        // the window in it: while the right-edge tab unfolds, a leave comes
        // with the pointer still over the gauge. Folding then would undo
        // the unfold.
        if (!pointerLeft(input.pointer, input.current))
            break;
        // Gone onto a rounded corner of the gauge, where X sees no window:
        // still on the gauge.
        if (!state.moving && onBare(state, input, placeOfDrawn(state, input.current)))
            break;
        // A compositor (mutter's Wayland session) moves the window before
        // it resizes it: the pointer is for a moment over no X window, where
        // X last saw it inside the gauge. A pointer that really left looks
        // the same, so whether it went is asked again once the gauge is at
        // rest.
        if (leaveUncertain(input.pointer, state.moving ? state.target : state.place)) {
            if (state.moving)
                state.leaveUnsure = true;
            else
                askAgain(state, out);
            break;
        }
        cancelAsk(state, out);
        state.byLook = false;
        fold(state, placeOfDrawn(state, input.current), out);
        break;
    }
    case DockInput::Asked:
        state.askPending = false;
        if (state.moving) {
            state.leaveUnsure = true;
            break;
        }
        look(state, input, out);
        break;
    case DockInput::AnimationEnded: {
        if (!state.moving)
            break;
        endAnimation(state, input.now, out);
        // An enter or leave that came while the animation ran was ignored
        // or put off: the gauge now follows where the pointer really is,
        // asked once the window manager has placed the window. Not at the
        // end of an animation started by such a look, unless a leave came
        // meanwhile, so a pointer report that keeps flickering cannot keep
        // it moving.
        const bool again = !state.byLook || state.leaveUnsure;
        state.byLook = false;
        if (again && docked(state.side)) {
            state.askPending = true;
            out.append(after(DockCommand::AskAgain, catchUpMs));
        }
        break;
    }
    case DockInput::Tick:
        follow(state, input, out);
        // A pointer that came or went with no enter or leave to tell. Not
        // right after an animation, while the window manager may still be
        // placing the window, nor while a report is to be asked again.
        if (!state.askPending && (state.restedAt < 0 || input.now - state.restedAt >= catchUpMs))
            look(state, input, out);
        break;
    case DockInput::PlaceAsked:
        follow(state, input, out);
        if (--state.placeChecks > 0)
            out.append(after(DockCommand::AskPlace, catchUpMs));
        break;
    case DockInput::ScreensChanged:
        state.screens = input.screens;
        // A fold or unfold under way ends where it was going, so that the
        // gauge is moved at its final size.
        if (state.moving) {
            out.append(command(DockCommand::FinishAnimation));
            endAnimation(state, input.now, out);
            state.byLook = false;
        }
        {
            const QPoint to =
                placeOnScreens(state.screens, state.place.marginsAdded(state.frame), state.side)
                + QPoint(state.frame.left(), state.frame.top());
            if (to != state.place.topLeft()) {
                out.append(logLine(QStringLiteral("screens changed, moved from %1,%2 to %3,%4")
                                       .arg(state.place.x())
                                       .arg(state.place.y())
                                       .arg(to.x())
                                       .arg(to.y())));
                state.place.moveTopLeft(to);
                out.append(placeAt(state.place));
                out.append(command(DockCommand::Store));
            }
        }
        break;
    case DockInput::FirstPaint:
        // Asking for the place start-up chose once more makes a manager that
        // reparented the new window confirm it. An unfold that already runs
        // places the gauge itself.
        if (!state.moving)
            out.append(placeAt(state.place));
        break;
    case DockInput::ManagerChanged:
        out.append(
            logLine(QStringLiteral("window manager now: %1")
                        .arg(input.manager.isEmpty() ? QStringLiteral("none") : input.manager)));
        out.append(windowType(input.manager));
        state.follower.reset();
        break;
    case DockInput::Mapping:
        // Window managers drop a window's states when it is unmapped, and
        // read its type as they map it: both are asked for before each map.
        out.append(windowType(input.manager));
        break;
    }
    return {state, out};
}
