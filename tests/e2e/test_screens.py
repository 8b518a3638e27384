#!/usr/bin/env python3
"""The gauge and its process window on screens that change size, are low, or
draw at twice the scale: the gauge stays in sight and on its edge, and the
process window opens wholly on the screen.

FERROWISP_SHOTS, when set, names a folder for screenshots of the shrunk and
the doubled desktop."""

import os

from desktop import (Desktop, Gauge, GAUGE_W, GAUGE_H, POPUP_W, POPUP_H, TAB, check, log, main,
                     wait_until)

SHOTS = os.environ.get("FERROWISP_SHOTS")
AWAY = (300, 400)
# 1024x768 at 60 Hz, as `cvt 1024 768` gives it.
SMALL_MODE = ("1024x768", 60, 1024, 1048, 1184, 1344, 768, 771, 777, 806)


def shot(d, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        path = os.path.join(SHOTS, name)
        d.screenshot().save_png(path)
        log(f"screenshot {path}")


def stored_rect(g, rect):
    text = "geometry=@Rect({} {} {} {})".format(*rect)
    check(wait_until(lambda: text in g.stored()), f"store has no {text}:\n{g.stored()}")


def find_popup(d, g, scale):
    for wid in d.windows(visible=True, pid=g.proc.pid):
        if wid != g.gauge:
            geometry = d.geometry(wid)
            if geometry and geometry[2:] == (POPUP_W * scale, POPUP_H * scale):
                return geometry
    return None


def test_shrink_and_grow():
    with Desktop(1920, 1080, "screens") as d:
        d.add_mode(*SMALL_MODE)
        g = Gauge(d)
        g.wait_geometry((1820, 980, GAUGE_W, GAUGE_H))

        # The default spot is out of a 1024x768 screen: the least move in.
        d.set_mode("1024x768", 1024, 768)
        g.wait_geometry((1024 - GAUGE_W, 768 - GAUGE_H, GAUGE_W, GAUGE_H))
        stored_rect(g, (1024 - GAUGE_W, 768 - GAUGE_H, GAUGE_W, GAUGE_H))
        shot(d, "shrunk-default-spot.png")
        # Growing back leaves a gauge that is in sight where it is.
        d.set_mode("1920x1080", 1920, 1080)
        check(wait_until(lambda: "1920 x 1080" in d.run(["xrandr"])), "the screen did not grow")
        g.wait_geometry((1024 - GAUGE_W, 768 - GAUGE_H, GAUGE_W, GAUGE_H))

        # Docked at the right edge of the large screen and folded.
        g.grab_and_drop((1910, 400))
        g.wait_geometry((1920 - GAUGE_W, 390, GAUGE_W, GAUGE_H))
        tab = (1920 - TAB, 390, TAB, GAUGE_H)
        g.hover(*AWAY, tab)

        # Shrunk: the tab is on the new right edge, still folded, y kept.
        d.set_mode("1024x768", 1024, 768)
        small_tab = (1024 - TAB, 390, TAB, GAUGE_H)
        g.wait_geometry(small_tab)
        stored_rect(g, small_tab)
        shot(d, "shrunk-right-tab.png")
        # It unfolds and folds there, so the gauge knows where it is.
        g.hover(1024 - 5, 400, (1024 - GAUGE_W, 390, GAUGE_W, GAUGE_H))
        g.hover(*AWAY, small_tab)

        # Grown: the tab follows the right edge out.
        d.set_mode("1920x1080", 1920, 1080)
        g.wait_geometry(tab)
        stored_rect(g, tab)


def test_popup_on_a_low_screen():
    with Desktop(1024, 600, "low") as d:
        g = Gauge(d)
        g.grab_and_drop((510, 310))
        g.wait_geometry((500, 300, GAUGE_W, GAUGE_H))
        x, y, w, h = g.geometry()
        d.click(x + w // 2, y + h // 2)
        # It fits neither below nor above the gauge: beside it, on the right,
        # as level with it as the screen lets it be.
        found = wait_until(lambda: find_popup(d, g, 1))
        check(found == (590, 280, POPUP_W, POPUP_H), f"process window at {found}")


def doubled(extra_env, resources, name):
    with Desktop(1024, 768, name) as d:
        if resources:
            d.merge_resources(resources)
        g = Gauge(d, extra_env=extra_env)
        # The 1024x768 screen is 512x384 pixels at twice the scale: the
        # default spot is (412, 284) there, in device pixels twice that.
        g.wait_geometry((824, 568, 2 * GAUGE_W, 2 * GAUGE_H))
        shot(d, f"{name}-gauge.png")

        x, y, w, h = g.geometry()
        d.click(x + w // 2, y + h // 2)
        # It fits neither below nor above the gauge, nor right of it: left
        # of it, as level with it as the screen lets it be (178, 64).
        found = wait_until(lambda: find_popup(d, g, 2))
        check(found == (2 * 178, 2 * 64, 2 * POPUP_W, 2 * POPUP_H), f"process window at {found}")
        shot(d, f"{name}-popup.png")
        # Its close button, 10 px in from its top right corner, shuts it.
        px, py, pw, _ = found
        d.click(px + pw - 2 * 10, py + 2 * 10)
        check(wait_until(lambda: not find_popup(d, g, 2)), "the process window stayed open")

        # Docks at the right edge and folds to a tab of 18x32 pixels.
        d.drag((x + 20, y + 20), (1020, 420))
        g.wait_geometry((1024 - 2 * GAUGE_W, 400, 2 * GAUGE_W, 2 * GAUGE_H))
        g.hover(*AWAY, (1024 - 2 * TAB, 400, 2 * TAB, 2 * GAUGE_H))
        shot(d, f"{name}-tab.png")


def test_xft_dpi_192():
    doubled({}, "Xft.dpi: 192\n", "xft-dpi-192")


def test_qt_scale_factor_2():
    doubled({"QT_SCALE_FACTOR": "2"}, None, "qt-scale-factor-2")


def device(pixels, factor):
    """`pixels` at `factor` in device pixels, as the toolkit rounds them:
    to the nearest, halves up."""
    return int(pixels * factor + 0.5)


def fractional(variable, factor, width, height):
    """Docked at each edge at a fractional scale, the gauge and its tab lie
    flush with the edge, wholly on the screen, at their exact size, through
    folds and unfolds. `width` x `height` is a screen whose logical size is
    whole at `factor`. Where the gauge's or the tab's width comes to half a
    device pixel (125 %, 175 %), the toolkit's whole logical pixels cannot
    put the window flush with the right edge (it ends one device pixel past
    it): that edge is left out there."""
    name = f"fractional-{variable.lower()}-{factor}"
    with Desktop(width, height, name) as d:
        g = Gauge(d, extra_env={variable: str(factor)})
        gw, gh, tab = device(GAUGE_W, factor), device(GAUGE_H, factor), device(TAB, factor)
        check(wait_until(lambda: g.geometry()[2:] == (gw, gh)),
              f"the gauge is {g.geometry()[2:]}, not {gw}x{gh} device pixels")
        away = (width // 2, height // 2)
        # Where the pointer drops it, and where it lies unfolded and folded,
        # given the coordinate along the edge (the pointer's, less the 10
        # px it was taken by, in whole pixels: not exactly known).
        edges = [
            ((width - 5, 300), lambda y: (width - gw, y, gw, gh), lambda y: (width - tab, y, tab, gh)),
            ((5, 300), lambda y: (0, y, gw, gh), lambda y: (0, y, tab, gh)),
            ((300, 5), lambda x: (x, 0, gw, gh), lambda x: (x, 0, gh, tab)),
        ]
        halves = (GAUGE_W * factor) % 1 or (TAB * factor) % 1
        for drop, whole, folded in edges[1:] if halves else edges:
            g.grab_and_drop(drop)
            along = 0 if drop[1] == 5 else 1
            check(wait_until(lambda: g.geometry() == whole(g.geometry()[along])),
                  f"dropped at {drop}, the gauge is at {g.geometry()}")
            at = g.geometry()[along]
            check(abs(at - 290) <= 2, f"dropped at {drop}, the gauge is at {g.geometry()}")
            for _ in range(3):
                g.hover(*away, folded(at))
                x, y, w, h = folded(at)
                g.hover(x + w // 2, y + h // 2, whole(at))
            shot(d, f"{name}-{drop[0]}-{drop[1]}.png")
        where = "the left and top edges" if halves else "each edge"
        log(f"{variable}={factor}: flush at {where}, {gw}x{gh}, tab {tab}")


def test_fractional_scales():
    for variable in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        for factor, width, height in ((1.25, 1280, 800), (1.5, 1536, 864), (1.75, 1792, 1008)):
            fractional(variable, factor, width, height)


if __name__ == "__main__":
    main([("shrink and grow", test_shrink_and_grow),
          ("process window on a 1024x600 screen", test_popup_on_a_low_screen),
          ("Xft.dpi 192", test_xft_dpi_192),
          ("QT_SCALE_FACTOR 2", test_qt_scale_factor_2),
          ("125 %, 150 % and 175 %, one factor and per screen", test_fractional_scales)])
