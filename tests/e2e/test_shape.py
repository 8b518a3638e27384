#!/usr/bin/env python3
"""The gauge's rounded corners on a mid grey desktop. Without a compositing
manager nothing blends the window's translucent pixels with the desktop, so
the gauge cuts its window to what it draws: the grey shows at the corners,
at 1x and at 2x. It follows a compositing manager (xcompmgr) that starts and
stops while it runs.

FERROWISP_SHOTS names a folder for a picture of each case."""

import os
import shutil
import sys

from desktop import (GAUGE_H, GAUGE_W, GREY, SHAPED_LINE, WHOLE_LINE, Desktop, Gauge, check,
                     grey_background, log, main, near, start_openbox, wait_until)

SKIP = 77
W, H = 1024, 768


def grey_openbox(d):
    start_openbox(d)
    grey_background(d)


def corners(d, gauge):
    """The colours at the four corner pixels of the gauge's window, and at
    the middle of its ball, as the screen shows them."""
    x, y, w, h = gauge.geometry()
    picture = d.screenshot()
    points = [(x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)]
    return [picture.pixel(*p) for p in points], picture.pixel(x + h // 2, y + h // 2), picture


def shows_grey(d, gauge, name):
    """Waits for the desktop's grey at every corner of the gauge, with the
    ball drawn in between; keeps a picture of it."""
    seen = {}

    def grey():
        seen["corners"], seen["ball"], seen["picture"] = corners(d, gauge)
        return (all(near(c, GREY, 12) for c in seen["corners"])
                and not near(seen["ball"], GREY, 12))

    found = wait_until(grey)
    folder = os.environ.get("FERROWISP_SHOTS")
    if folder and seen:
        os.makedirs(folder, exist_ok=True)
        seen["picture"].save_png(os.path.join(folder, f"shape-{name}.png"))
    check(found, f"the gauge's corners show {seen.get('corners')} (ball {seen.get('ball')}), "
                 f"not the desktop's grey {GREY}")
    log(f"corners {seen['corners']}, ball {seen['ball']}")


def lines(gauge, line):
    return gauge.diagnostics().splitlines().count(line)


def at_scale(scale, size):
    def case():
        with Desktop(W, H, "shape", session=grey_openbox) as d:
            extra = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}
            g = Gauge(d, extra_env=extra)
            check(wait_until(lambda: g.geometry() and g.geometry()[2:] == size),
                  f"the gauge is {g.geometry()}, not {size}")
            shows_grey(d, g, f"{scale}x")
            check(lines(g, SHAPED_LINE) == 1, f"not one '{SHAPED_LINE}' line:\n{g.log()}")
    return case


def follows_compositor():
    with Desktop(W, H, "shape-cm", session=grey_openbox) as d:
        g = Gauge(d)
        g.wait_geometry((W - 100, H - 100, GAUGE_W, GAUGE_H))
        shows_grey(d, g, "before-compositor")
        check(lines(g, SHAPED_LINE) == 1, f"not one '{SHAPED_LINE}' line:\n{g.log()}")
        for round in (1, 2):
            cm = d.spawn(["xcompmgr"], "xcompmgr", stderr=open(os.path.join(d.root, "xcompmgr.log"), "w"))
            check(wait_until(lambda: lines(g, WHOLE_LINE) == round),
                  f"xcompmgr started: no '{WHOLE_LINE}' line:\n{g.diagnostics()}")
            # Whole again, its translucent edges blended by the compositor.
            shows_grey(d, g, f"compositor-{round}")
            d.end(cm)
            check(wait_until(lambda: lines(g, SHAPED_LINE) == round + 1),
                  f"xcompmgr stopped: no '{SHAPED_LINE}' line:\n{g.diagnostics()}")
            shows_grey(d, g, f"after-compositor-{round}")


if __name__ == "__main__":
    lacking = [p for p in ("xsetroot", "xcompmgr") if not shutil.which(p)]
    if lacking:
        log(f"not installed: {', '.join(lacking)} (Debian packages x11-xserver-utils, xcompmgr)")
        sys.exit(SKIP)
    main([("no compositor, 1x", at_scale(1, (GAUGE_W, GAUGE_H))),
          ("no compositor, 2x", at_scale(2, (2 * GAUGE_W, 2 * GAUGE_H))),
          ("a compositor starts and stops", follows_compositor)])
