#!/usr/bin/env python3
"""The gauge on window managers that put a border or a titled frame around
it, run as they ship, with no rule for the gauge: bspwm (a 2 px border on
the window itself), awesome (a 1 px border on its frame) and herbstluftwm (a
frame with a title). A click moves nothing, a drop lands with the point
taken under the pointer, and a drop by the right edge docks with the whole
frame on the screen: it folds into a tab there, the frame flush with the
edge.

    test_border.py NAME     NAME: awesome, bspwm or herbstluftwm

Skipped (status 77), naming the package, where the manager is missing.
"""

import sys

from desktop import Desktop, Gauge, GAUGE_H, GAUGE_W, TAB, check, log, main, wait_until
from managers import start_awesome, start_bspwm, start_herbstluftwm
from test_desktops import AWAY, DESKTOPS, SKIP, H, W, grey_background, missing


def _shipped(start):
    """A manager's start as it ships, without the user's rule, on the grey
    desktop."""
    def session(d):
        start(d, rule=False)
        grey_background(d)
    return session


STARTS = {"awesome": _shipped(start_awesome), "bspwm": _shipped(start_bspwm),
          "herbstluftwm": _shipped(start_herbstluftwm)}


def still(g):
    """The gauge's geometry once it holds still."""
    place = wait_until(g._still_geometry)
    check(place, f"the gauge never held still: {g.geometry()}")
    return place


def scenario(d, name):
    g = Gauge(d)
    first = still(g)
    frame = d.seen(g.gauge)
    log(f"{name}: gauge at {first}, seen as {frame}")

    # Two clicks: the process window opens and closes, the gauge stays.
    for shown in (True, False):
        x, y, w, h = g.geometry()
        d.click(x + w // 2, y + h // 2)
        g.wait_popup(shown)
    check(still(g) == first, f"the clicks moved the gauge from {first} to {g.geometry()}")

    # Taken 10 px into it and let go at (400, 300): the point taken stays
    # under the pointer.
    g.grab_and_drop((400, 300))
    g.wait_geometry((390, 290, GAUGE_W, GAUGE_H))
    check(still(g) == (390, 290, GAUGE_W, GAUGE_H), f"the dropped gauge went on to {g.geometry()}")

    # Let go 15 px short of the right edge: docked, the frame flush with
    # the edge; it folds into a tab as the pointer leaves, still flush (a
    # tab as narrow as the manager lets it be: herbstluftwm's least is
    # wider than the gauge's own).
    def flush(whole):
        seen, drawn = d.seen(g.gauge), g.geometry()
        return (seen and drawn and seen[0] + seen[2] == W
                and (drawn[2] == GAUGE_W) == whole and drawn[2] >= TAB)

    g.grab_and_drop((W - GAUGE_W + 15, 400))
    check(wait_until(lambda: flush(True)),
          f"not docked flush with the right edge: seen as {d.seen(g.gauge)}, drawn {g.geometry()}")
    folds = g.animations()
    d.move(*AWAY)
    check(wait_until(lambda: g.animations() > folds), "the docked gauge did not fold")
    check(wait_until(lambda: g._still_geometry() and flush(False)),
          f"no tab flush with the right edge: seen as {d.seen(g.gauge)}, drawn {g.geometry()}")
    log(f"{name}: docked right, seen as {d.seen(g.gauge)}")


def run(name):
    if name not in STARTS:
        sys.exit(f"usage: test_border.py {'|'.join(STARTS)}")
    lacking = missing(DESKTOPS[name][1])
    if lacking:
        log(f"{name}: not installed: {', '.join(lacking)} (Debian package{'s' if len(lacking) > 1 else ''})")
        sys.exit(SKIP)

    def case():
        with Desktop(W, H, f"border-{name}", session=STARTS[name]) as d:
            scenario(d, name)

    main([(name, case)])


if __name__ == "__main__":
    run(sys.argv[1] if len(sys.argv) > 1 else "")
