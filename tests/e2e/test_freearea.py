#!/usr/bin/env python3
"""A floating gauge keeps to the free area, beside the panels: its first
place is inside it (a tint2 panel 40 px wide on the right edge), and a
panel that comes later over the gauge moves it out (a 120 px tint2 panel
started along the bottom)."""

import os
import shutil
import subprocess
import sys

from desktop import (GAUGE_H, GAUGE_W, Desktop, Gauge, check, log, main, start_grey_openbox,
                     wait_until)

SKIP = 77
W, H = 1024, 768

# tint2's settings for one panel: a clock on it, a strut as large as it.
TINT2RC = """\
panel_items = C
panel_position = {position}
panel_size = {size}
panel_margin = 0 0
panel_padding = 0 0 0
panel_background_id = 0
wm_menu = 0
panel_dock = 0
panel_layer = top
strut_policy = follow_size
autohide = 0
time1_format = %H:%M
"""


def tint2(d, name, position, size):
    config = os.path.join(d.root, f"{name}.tint2rc")
    with open(config, "w") as out:
        out.write(TINT2RC.format(position=position, size=size))
    return d.spawn(["tint2", "-c", config], name, stdout=subprocess.DEVNULL,
                   stderr=open(os.path.join(d.root, f"{name}.log"), "w"))


def right_panel():
    with Desktop(W, H, "freearea-right", session=start_grey_openbox) as d:
        tint2(d, "tint2-right", "center right vertical", "100% 40")
        check(wait_until(lambda: d.work_area() == (0, 0, W - 40, H)),
              f"the right panel left the free area {d.work_area()}")
        g = Gauge(d)
        # 100 px in from the screen's corner would put it 26 px into the
        # panel: moved left until it is clear of it.
        g.wait_geometry((W - 40 - GAUGE_W, H - 100, GAUGE_W, GAUGE_H))


def bottom_panel_later():
    with Desktop(W, H, "freearea-bottom", session=start_grey_openbox) as d:
        g = Gauge(d)
        g.wait_geometry((W - 100, H - 100, GAUGE_W, GAUGE_H))
        tint2(d, "tint2-bottom", "bottom center horizontal", "100% 120")
        check(wait_until(lambda: d.work_area() == (0, 0, W, H - 120)),
              f"the bottom panel left the free area {d.work_area()}")
        g.wait_geometry((W - 100, H - 120 - GAUGE_H, GAUGE_W, GAUGE_H))
        place = f"@Rect({W - 100} {H - 120 - GAUGE_H} {GAUGE_W} {GAUGE_H})"
        check(wait_until(lambda: place in g.stored()),
              f"the place moved to is not stored:\n{g.stored()}")


def drop_on_bottom_panel():
    """A drop onto a 40 px bottom panel (where LXQt's, LXDE's and tint2's
    sit) lands just above it, and is stored there; one in the open stays
    exactly where it was dropped."""
    with Desktop(W, H, "freearea-drop", session=start_grey_openbox) as d:
        tint2(d, "tint2-bottom", "bottom center horizontal", "100% 40")
        check(wait_until(lambda: d.work_area() == (0, 0, W, H - 40)),
              f"the bottom panel left the free area {d.work_area()}")
        g = Gauge(d)
        g.wait_geometry((W - 100, H - 100, GAUGE_W, GAUGE_H))
        g.grab_and_drop((412, 600))
        g.wait_geometry((402, 590, GAUGE_W, GAUGE_H))
        # Taken 10 px in and let go 10 px above the screen's bottom: the
        # gauge would cover the panel from y 733.
        g.grab_and_drop((412, 743))
        g.wait_geometry((402, H - 40 - GAUGE_H, GAUGE_W, GAUGE_H))
        place = f"@Rect(402 {H - 40 - GAUGE_H} {GAUGE_W} {GAUGE_H})"
        check(wait_until(lambda: place in g.stored()),
              f"the place it landed is not stored:\n{g.stored()}")


if __name__ == "__main__":
    if not shutil.which("tint2"):
        log("not installed: tint2 (Debian package tint2)")
        sys.exit(SKIP)
    main([("first place beside a right panel", right_panel),
          ("a bottom panel that comes later moves the gauge", bottom_panel_later),
          ("a drop onto a bottom panel lands above it", drop_on_bottom_panel)])
