#!/usr/bin/env python3
"""The gauge's rounded corners on a mid grey desktop. Without a compositing
manager nothing blends the window's translucent pixels with the desktop, so
the gauge cuts its window to what it draws: the grey shows at the corners,
at 1x and at 2x. It follows a compositing manager (xcompmgr) that starts and
stops while it runs, and xfwm4's own compositor switched on and off.

FERROWISP_SHOTS names a folder for a picture of each case."""

import os
import shutil
import subprocess
import sys

from desktop import (GAUGE_H, GAUGE_W, GREY, SHAPED_LINE, WHOLE_LINE, Desktop, Gauge, check,
                     grey_background, holds, log, main, near, start_grey_openbox, wait_until)

SKIP = 77
W, H = 1024, 768


def corners(d, gauge):
    """The colours at the four corner pixels of the gauge's window, and at
    the middle of its ball, as the screen shows them."""
    x, y, w, h = gauge.geometry()
    picture = d.screenshot()
    points = [(x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)]
    return [picture.pixel(*p) for p in points], picture.pixel(x + h // 2, y + h // 2), picture


def shows_grey(d, gauge, name, lasting=False):
    """Waits for the desktop's grey at every corner of the gauge, with the
    ball drawn in between; keeps a picture of it. Under a compositor that
    has just started, `lasting`: the grey must stay across two of the
    gauge's ticks, not only show for the moment before it paints."""
    seen = {}

    def grey():
        seen["corners"], seen["ball"], seen["picture"] = corners(d, gauge)
        return (all(near(c, GREY, 12) for c in seen["corners"])
                and not near(seen["ball"], GREY, 12))

    found = wait_until((lambda: holds(grey, 2.5)) if lasting else grey)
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
        with Desktop(W, H, "shape", session=start_grey_openbox) as d:
            extra = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}
            g = Gauge(d, extra_env=extra)
            check(wait_until(lambda: g.geometry() and g.geometry()[2:] == size),
                  f"the gauge is {g.geometry()}, not {size}")
            shows_grey(d, g, f"{scale}x")
            check(lines(g, SHAPED_LINE) == 1, f"not one '{SHAPED_LINE}' line:\n{g.log()}")
    return case


def follows_compositor():
    with Desktop(W, H, "shape-cm", session=start_grey_openbox) as d:
        g = Gauge(d)
        g.wait_geometry((W - 100, H - 100, GAUGE_W, GAUGE_H))
        shows_grey(d, g, "before-compositor")
        check(lines(g, SHAPED_LINE) == 1, f"not one '{SHAPED_LINE}' line:\n{g.log()}")
        for round in (1, 2):
            cm = d.spawn(["xcompmgr"], "xcompmgr", stderr=open(os.path.join(d.root, "xcompmgr.log"), "w"))
            check(wait_until(lambda: lines(g, WHOLE_LINE) == round),
                  f"xcompmgr started: no '{WHOLE_LINE}' line:\n{g.diagnostics()}")
            # Whole again, its translucent edges blended by the compositor.
            shows_grey(d, g, f"compositor-{round}", lasting=True)
            d.end(cm)
            check(wait_until(lambda: lines(g, SHAPED_LINE) == round + 1),
                  f"xcompmgr stopped: no '{SHAPED_LINE}' line:\n{g.diagnostics()}")
            shows_grey(d, g, f"after-compositor-{round}")


def xfwm4_compositing(d, on):
    d.run(["xfconf-query", "-c", "xfwm4", "-p", "/general/use_compositing", "-n", "-t", "bool",
           "-s", "true" if on else "false"])


def grey_xfwm4(d):
    d.start_bus()  # xfconfd, which keeps xfwm4's settings, is started through it
    xfwm4_compositing(d, False)
    # Its compositor's shadows lie under the gauge's corners (on Xvfb, black).
    for shadow in ("show_frame_shadow", "show_popup_shadow", "show_dock_shadow"):
        d.run(["xfconf-query", "-c", "xfwm4", "-p", f"/general/{shadow}", "-n", "-t", "bool",
               "-s", "false"])
    d.spawn(["xfwm4", "--sm-client-disable"], "xfwm4", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "xfwm4.log"), "w"))
    d.wait_wm("xfwm4")
    grey_background(d)


def follows_xfwm4():
    with Desktop(W, H, "shape-xfwm4", session=grey_xfwm4) as d:
        g = Gauge(d)
        shows_grey(d, g, "xfwm4-off")
        check(lines(g, SHAPED_LINE) == 1, f"not one '{SHAPED_LINE}' line:\n{g.log()}")
        xfwm4_compositing(d, True)
        check(wait_until(lambda: lines(g, WHOLE_LINE) == 1),
              f"xfwm4's compositor on: no '{WHOLE_LINE}' line:\n{g.diagnostics()}")
        shows_grey(d, g, "xfwm4-on", lasting=True)
        xfwm4_compositing(d, False)
        check(wait_until(lambda: lines(g, SHAPED_LINE) == 2),
              f"xfwm4's compositor off: no '{SHAPED_LINE}' line:\n{g.diagnostics()}")
        shows_grey(d, g, "xfwm4-off-again")


if __name__ == "__main__":
    needs = {"xsetroot": "x11-xserver-utils", "hsetroot": "hsetroot", "xcompmgr": "xcompmgr",
             "xfwm4": "xfwm4", "xfconf-query": "xfconf", "dbus-daemon": "dbus-daemon"}
    lacking = sorted({package for program, package in needs.items() if not shutil.which(program)})
    if lacking:
        log(f"not installed: {', '.join(lacking)} (Debian packages)")
        sys.exit(SKIP)
    main([("no compositor, 1x", at_scale(1, (GAUGE_W, GAUGE_H))),
          ("no compositor, 2x", at_scale(2, (2 * GAUGE_W, 2 * GAUGE_H))),
          ("a compositor starts and stops", follows_compositor),
          ("xfwm4's compositor switched on and off", follows_xfwm4)])
