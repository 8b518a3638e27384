#!/usr/bin/env python3
"""Dragging the gauge to the desktop's edges: where it docks, how it folds
into a tab when the pointer leaves and unfolds when it comes back."""

import time

from desktop import Desktop, Gauge, GAUGE_W, GAUGE_H, TAB, check, holds, main

W, H = 1024, 768
AWAY = (300, 400)  # empty desktop, far from every edge position below


def fold_and_unfold(d, g, docked, tab):
    """From `docked` (expanded on its edge): leave folds to `tab`, hovering
    the tab unfolds it to `docked` again, leaving folds it once more."""
    g.wait_geometry(docked)
    g.hover(*AWAY, tab)
    g.hover(tab[0] + tab[2] // 2, tab[1] + tab[3] // 2, docked)
    g.hover(*AWAY, tab)


def test_edges():
    with Desktop(W, H, "dock") as d:
        g = Gauge(d)
        g.wait_geometry((W - 100, H - 100, GAUGE_W, GAUGE_H))

        # Top: dropped at (500, -5), pulled to y 0; the tab keeps the corner.
        g.grab_and_drop((510, 5))
        fold_and_unfold(d, g, (500, 0, GAUGE_W, GAUGE_H), (500, 0, GAUGE_H, TAB))

        # Left: from the top tab (hovered open first) to (-5, 290).
        g.hover(510, 8, (500, 0, GAUGE_W, GAUGE_H))
        g.grab_and_drop((5, 300))
        fold_and_unfold(d, g, (0, 290, GAUGE_W, GAUGE_H), (0, 290, TAB, GAUGE_H))

        # Right: dropped exactly at x = W - 86, it docks without moving; the
        # tab keeps the right border on the desktop's edge.
        g.hover(5, 300, (0, 290, GAUGE_W, GAUGE_H))
        g.grab_and_drop((W - GAUGE_W + 10, 400))
        fold_and_unfold(d, g, (W - GAUGE_W, 390, GAUGE_W, GAUGE_H), (W - TAB, 390, TAB, GAUGE_H))

        # Top right corner: dropped at (W - 50, -10) it docks right, at y 0.
        g.hover(W - 5, 400, (W - GAUGE_W, 390, GAUGE_W, GAUGE_H))
        g.grab_and_drop((W - 40, 0))
        fold_and_unfold(d, g, (W - GAUGE_W, 0, GAUGE_W, GAUGE_H), (W - TAB, 0, TAB, GAUGE_H))

        # One pixel short of the right edge (x = W - 87): it floats, and
        # leaving it folds nothing.
        g.hover(W - 5, 10, (W - GAUGE_W, 0, GAUGE_W, GAUGE_H))
        g.grab_and_drop((W - GAUGE_W - 1 + 10, 300))
        floating = (W - GAUGE_W - 1, 290, GAUGE_W, GAUGE_H)
        g.wait_geometry(floating)
        d.move(*AWAY)
        time.sleep(0.6)  # four animation lengths
        check(g.geometry() == floating, f"a floating gauge changed to {g.geometry()} on leave")
        check(g.popup() is None, "a drag opened the process window")


def test_corner_drop():
    """Dropped into the top-right corner, the pointer ends on the gauge's
    rounded corner, at the screen's top edge, which the window's cut leaves
    bare (no compositing manager here): the gauge stays open while the
    pointer is there, as after any other drop."""
    with Desktop(W, H, "corner") as d:
        g = Gauge(d)
        g.wait_geometry((W - 100, H - 100, GAUGE_W, GAUGE_H))
        g.grab_and_drop((W - 4, 0))
        docked = (W - GAUGE_W, 0, GAUGE_W, GAUGE_H)
        g.wait_geometry(docked)
        # Two ticks and more, with the pointer still.
        check(holds(lambda: g.geometry() == docked, 2.5),
              f"the gauge folded under the pointer: {g.geometry()}\n{g.diagnostics()}")
        tab = (W - TAB, 0, TAB, GAUGE_H)
        g.hover(*AWAY, tab)
        # Back onto the tab's bare corner: it unfolds.
        g.hover(W - 4, 0, docked)


if __name__ == "__main__":
    main([("edges", test_edges), ("corner drop", test_corner_drop)])
