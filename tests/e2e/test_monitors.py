#!/usr/bin/env python3
"""The gauge on a desk of two monitors of different heights, side by side:
1024x768 (the primary) and 1024x600 right of it. It first opens on the
primary, docks to the edges of the monitor it is dropped on, opens its
process window on that monitor, and comes over when that monitor goes.

Runs on Xorg with the dummy video driver, whose outputs the toolkit sees as
two screens; skipped (exit 77) where that server or driver is missing.
FERROWISP_SHOTS, when set, names a folder for a screenshot of the desk."""

import os
import sys

from desktop import (GAUGE_W, GAUGE_H, POPUP_W, POPUP_H, TAB, Gauge, MonitorsDesktop, check,
                     have_dummy_xorg, log, main, wait_until)

PRIMARY = (1024, 768, 0, 0)
LOWER = (1024, 600, 1024, 0)
AWAY = (300, 400)


def test_two_monitors():
    with MonitorsDesktop([PRIMARY, LOWER]) as d:
        g = Gauge(d)
        # On the primary: the bounding box's spot (1948, 668) is on neither.
        g.wait_geometry((924, 668, GAUGE_W, GAUGE_H))

        # Dropped across the seam with its centre on the lower monitor: it
        # docks at that monitor's left edge (held 40 px in, so the pointer
        # is still over it there).
        d.drag((964, 678), (1040, 310))
        g.wait_geometry((1024, 300, GAUGE_W, GAUGE_H))
        g.hover(*AWAY, (1024, 300, TAB, GAUGE_H))

        # The lower monitor's right edge, near its bottom.
        g.hover(1030, 310, (1024, 300, GAUGE_W, GAUGE_H))
        d.drag((1034, 310), (2040, 500))
        g.wait_geometry((2048 - GAUGE_W, 490, GAUGE_W, GAUGE_H))

        # The process window opens above it, wholly on the lower monitor.
        x, y, w, h = g.geometry()
        d.click(x + w // 2, y + h // 2)
        popup = g.wait_popup(True)
        check(d.geometry(popup) == (2048 - POPUP_W, 490 - POPUP_H - 4, POPUP_W, POPUP_H),
              f"process window at {d.geometry(popup)}")
        if os.environ.get("FERROWISP_SHOTS"):
            path = os.path.join(os.environ["FERROWISP_SHOTS"], "two-monitors-popup.png")
            d.screenshot().save_png(path)
            log(f"screenshot {path}")
        d.click(x + w // 2, y + h // 2)
        g.wait_popup(False)

        # Folded there, then the lower monitor is unplugged: the tab goes to
        # the right edge of the one left, still folded, its y kept.
        g.hover(*AWAY, (2048 - TAB, 490, TAB, GAUGE_H))
        d.set_monitors([PRIMARY])
        g.wait_geometry((1024 - TAB, 490, TAB, GAUGE_H))
        check(wait_until(lambda: "geometry=@Rect(1006 490 18 32)" in g.stored()),
              f"the new place was not stored:\n{g.stored()}")

        # Plugged in again: the tab stays on the primary's right edge, which
        # is its monitor now, and unfolds from there.
        d.set_monitors([PRIMARY, LOWER])
        check(wait_until(lambda: "DUMMY1 connected 1024x600+1024+0" in d.run(["xrandr"])),
              "the lower monitor did not come back")
        g.wait_geometry((1024 - TAB, 490, TAB, GAUGE_H))
        g.hover(1020, 500, (1024 - GAUGE_W, 490, GAUGE_W, GAUGE_H))


def test_drop_below_the_smaller():
    """1024x768 beside 1280x1024, tops aligned: below the smaller one no
    monitor shows. A drop there, the pointer at the smaller one's bottom,
    lands on it, wholly in sight, and is stored there."""
    smaller = (1024, 768, 0, 0)
    larger = (1280, 1024, 1024, 0)
    with MonitorsDesktop([smaller, larger], name="unequal") as d:
        g = Gauge(d)
        g.wait_geometry((924, 668, GAUGE_W, GAUGE_H))
        # Taken 10 px in, let go on the smaller monitor's last row: 21 of its
        # 32 px would hang below it.
        g.grab_and_drop((510, 767))
        g.wait_geometry((500, 768 - GAUGE_H, GAUGE_W, GAUGE_H))
        check(wait_until(lambda: f"geometry=@Rect(500 {768 - GAUGE_H} 86 32)" in g.stored()),
              f"the place it landed is not stored:\n{g.stored()}")
        # On the larger one, low, it stays where it was dropped.
        g.grab_and_drop((1510, 910))
        g.wait_geometry((1500, 900, GAUGE_W, GAUGE_H))


if __name__ == "__main__":
    if not have_dummy_xorg():
        print("Xorg or its dummy video driver is not installed: skipped")
        sys.exit(77)
    main([("two monitors", test_two_monitors),
          ("a drop below the smaller of two", test_drop_below_the_smaller)])
