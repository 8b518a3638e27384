#pragma once

// Whether a screen reader runs on this desktop: the accessibility bus's
// launcher says so (ScreenReaderEnabled, which Orca sets while it runs).
// A desktop that merely turns the bus on (Xfce's session does) has none:
// nothing there reads a window out. False without a session bus, or when it
// does not answer within a second.
bool screenReaderRunning();
