#!/usr/bin/env python3
"""The context menu's 退出 ends the program with status 0 after storing
geometry, side and showall; the next start restores them."""

import os
import re
import time

from desktop import Desktop, Gauge, GAUGE_W, GAUGE_H, TAB, check, main

W, H = 1024, 768


def read_settings(path):
    check(os.path.exists(path), f"no settings file {path}")
    text = open(path, encoding="utf-8").read()
    geometry = re.search(r"^geometry=@Rect\((-?\d+) (-?\d+) (\d+) (\d+)\)$", text, re.M)
    side = re.search(r"^side=(-?\d+)$", text, re.M)
    showall = re.search(r"^showall=(true|false)$", text, re.M)
    check(geometry and side and showall, f"settings incomplete:\n{text}")
    return tuple(int(v) for v in geometry.groups()), int(side.group(1)), showall.group(1) == "true"


def test_quit_and_restore():
    with Desktop(W, H, "quit") as d:
        settings = os.path.join(d.config, "Quorvel", "Ferrowisp.conf")
        g = Gauge(d)
        # Docked on the left edge and folded: nothing like the first start.
        g.grab_and_drop((5, 300))
        g.wait_geometry((0, 290, GAUGE_W, GAUGE_H))
        g.hover(300, 400, (0, 290, TAB, GAUGE_H))

        status = g.quit_from_menu()
        check(status == 0, f"退出 ended the program with status {status}")
        geometry, side, showall = read_settings(settings)
        # Stored on the way out, as it was then: the right click unfolds the
        # tab, the menu taking the pointer folds it again.
        check(side == 0, f"stored side {side}, expected 0 (left)")
        check(geometry == g.last_geometry,
              f"stored geometry {geometry}, but the gauge was at {g.last_geometry}")
        check(geometry[:2] == (0, 290), f"stored position {geometry[:2]}, expected (0, 290)")
        check(geometry[2:] == ((GAUGE_W, GAUGE_H) if showall else (TAB, GAUGE_H)),
              f"stored size {geometry[2:]} does not fit showall={showall}")

        # Started again with the pointer elsewhere, it comes back as it was.
        d.move(300, 400)
        again = Gauge(d)
        again.wait_geometry(geometry)
        time.sleep(0.3)
        check(again.geometry() == geometry, f"the restored gauge moved on to {again.geometry()}")
        # The left side came back too: hovering opens it, leaving folds it.
        if showall:
            d.move(8, 300)  # already open: nothing to animate
        else:
            again.hover(8, 300, (0, 290, GAUGE_W, GAUGE_H))
        again.hover(300, 400, (0, 290, TAB, GAUGE_H))
        status = again.quit_from_menu()
        check(status == 0, f"the second 退出 ended with status {status}")


if __name__ == "__main__":
    main([("quit from the menu, restore on the next start", test_quit_and_restore)])
