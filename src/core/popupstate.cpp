#include "popupstate.h"

#include "pointerrules.h"

namespace {

PopupCommand command(PopupCommand::Kind kind, QPoint at = QPoint())
{
    PopupCommand c;
    c.kind = kind;
    c.at = at;
    return c;
}

PopupCommand refreshAfter(int ms)
{
    PopupCommand c = command(PopupCommand::Refresh);
    c.ms = ms;
    return c;
}

// The one rule for when the window closes.
bool closes(const PopupState &state, const PopupInput &input)
{
    // Escape and × close whatever shows.
    if (input.kind == PopupInput::CloseAsked)
        return true;
    if (!state.shown)
        return false;
    switch (input.kind) {
    case PopupInput::Clicked:
    case PopupInput::Dragged:
        return true;
    case PopupInput::PressOutside:
        return pressClosesPopup(input.button, input.global, input.own);
    case PopupInput::Tick:
        // The gauge that was just clicked, or the kill's box, having the
        // keyboard is no loss of it; nor is a window manager's slowness in
        // handing it over.
        return !input.ownActive && state.hadFocus;
    default:
        return false;
    }
}

// The one rule for when the window takes the keyboard back: from the gauge
// whenever the window manager falls back on it, from the opening on and
// again after the kill's box was read, and from another program once after
// the box (the window manager's doing, not the user's). Closing the window,
// or using it, ends it; a press on the gauge ends the first. Only a move of
// the keyboard names where it went (the others leave `focus` on the window).
bool takesBack(const PopupState &state, const PopupInput &input)
{
    return (input.focus == FocusOn::Gauge && state.backFromGauge)
           || (input.focus == FocusOn::Elsewhere && state.backFromOther);
}

// Asks for the keyboard: until the window has it, it has not lost it.
void askFocus(PopupState &state, QVector<PopupCommand> &out, PopupCommand::Kind how)
{
    if (!state.active)
        state.hadFocus = false;
    out.append(command(how));
}

} // namespace

PopupStep step(PopupState state, const PopupInput &input)
{
    QVector<PopupCommand> out;
    if (closes(state, input)) {
        state = PopupState();
        out.append(command(PopupCommand::Hide));
        return {state, out};
    }
    if (takesBack(state, input)) {
        if (input.focus == FocusOn::Elsewhere)
            state.backFromOther = false;
        state.active = false;
        askFocus(state, out, PopupCommand::TakeFocus);
        out.last().afterFocusChange = true;
        return {state, out};
    }

    switch (input.kind) {
    case PopupInput::Clicked:
    case PopupInput::Asked:
        if (!state.shown) {
            state.shown = true;
            state.placedAt = input.at;
            state.placeKept = true;
            // Under a window manager whose keyboard follows the pointer
            // (Enlightenment's standard profile), the manager may hand the
            // keyboard straight back to the gauge under the pointer just
            // after it gave it to the window.
            state.backFromGauge = true;
            out.append(command(PopupCommand::Place, input.at));
            out.append(refreshAfter(0));
            out.append(command(PopupCommand::Show));
        } else {
            out.append(command(PopupCommand::FocusTable));
        }
        askFocus(state, out,
                 input.kind == PopupInput::Clicked ? PopupCommand::Activate
                                                   : PopupCommand::TakeFocus);
        break;
    case PopupInput::FocusMoved:
        state.active = input.focus == FocusOn::Popup;
        if (state.active)
            state.hadFocus = true;
        break;
    case PopupInput::PressOutside:
        // Not closing: the wheel anywhere, or a button on one of the
        // program's windows. One on the gauge moves the keyboard there by
        // the user's doing.
        if (input.button >= 1 && input.button <= 3)
            state.backFromGauge = false;
        break;
    case PopupInput::Used:
        // Where the keyboard goes from now on is the user's doing.
        state.backFromGauge = state.backFromOther = false;
        // And where the window goes (a drag of it).
        state.placeKept = false;
        out.append(command(PopupCommand::CancelTakeFocus));
        break;
    case PopupInput::Killed:
        if (input.refused > 0 || (input.killed > 0 && input.accessible)) {
            out.append(command(PopupCommand::ShowKillBox));
        }
        break;
    case PopupInput::Refreshed:
        // Filled while closed (once as it is built, by hand): it waits for
        // the next opening, which fills it again.
        if (state.shown)
            out.append(refreshAfter(popupRefreshMs));
        break;
    case PopupInput::Moved:
        // A framed window is placed by the frame's rule: moved, it would
        // leave its frame.
        if (state.placeKept && !input.framed && input.at != state.placedAt) {
            state.placeKept = false;
            out.append(command(PopupCommand::Place, state.placedAt));
        }
        break;
    case PopupInput::BoxRead:
        if (!state.shown)
            break;
        state.backFromGauge = state.backFromOther = true;
        askFocus(state, out, PopupCommand::TakeFocus);
        break;
    default:
        break;
    }
    return {state, out};
}
