#!/usr/bin/env python3
"""First placement on two desktop sizes, and the process window a click
opens: above the gauge near the bottom of the desktop, below it elsewhere,
in the green theme; hidden by a second click and by losing the focus."""

import os
import subprocess
import time

from desktop import (Desktop, Gauge, GAUGE_W, GAUGE_H, POPUP_W, POPUP_H, check, log, main,
                     near, wait_until)

GREEN = (50, 162, 106)
SCREENSHOT = os.environ.get("FERROWISP_SCREENSHOT")  # where to keep the README's picture


def check_theme(d, popup, colour):
    """The window's own background, between the kill button and the close
    button, where no child widget paints."""
    x, y, _, _ = d.geometry(popup)
    found = d.screenshot().pixel(x + 120, y + 8)
    check(near(found, colour, 2), f"process window background {found}, expected {colour}")


def click_gauge(d, g):
    x, y, w, h = g.geometry()
    d.click(x + w // 2, y + h // 2)


def opens_above_near_the_bottom(width, height):
    with Desktop(width, height, "popup") as d:
        g = Gauge(d)
        g.wait_geometry((width - 100, height - 100, GAUGE_W, GAUGE_H))
        click_gauge(d, g)
        popup = g.wait_popup(True)
        # H - y = 100 is less than the window's 320 px: 4 px above the
        # gauge, pulled left so that it ends at the desktop's right edge.
        expected = (width - POPUP_W, height - 100 - POPUP_H - 4, POPUP_W, POPUP_H)
        check(d.geometry(popup) == expected, f"process window at {d.geometry(popup)}, expected {expected}")
        check_theme(d, popup, GREEN)
        if SCREENSHOT and width == 1024:
            # The README's picture: the gauge with its process window open,
            # once the first samples are drawn.
            time.sleep(2)
            d.screenshot().crop(width - POPUP_W - 12, height - 100 - POPUP_H - 16,
                                POPUP_W + 12, POPUP_H + 16 + 100 - 28).save_png(SCREENSHOT)
            log(f"screenshot {SCREENSHOT}")
        # A second click hides it again.
        click_gauge(d, g)
        g.wait_popup(False)
        check(g.geometry() == (width - 100, height - 100, GAUGE_W, GAUGE_H),
              f"a click moved the gauge to {g.geometry()}")


def test_first_placement_1024x768():
    opens_above_near_the_bottom(1024, 768)


def test_first_placement_1600x900():
    opens_above_near_the_bottom(1600, 900)


def test_below_and_focus():
    with Desktop(1024, 768, "focus") as d:
        g = Gauge(d)
        g.grab_and_drop((410, 210))
        g.wait_geometry((400, 200, GAUGE_W, GAUGE_H))
        check(g.popup() is None, "a drag opened the process window")
        # A person's pause: under openbox a click within about 0.2 s of the
        # drag's release can leave the process window unmapped until the
        # tick hides it (seen in 4 of 12 runs, never after 0.5 s).
        time.sleep(0.5)

        click_gauge(d, g)
        popup = g.wait_popup(True)
        check(d.geometry(popup) == (400, 236, POPUP_W, POPUP_H),
              f"process window at {d.geometry(popup)}, expected 36 px below the gauge's top")
        check_theme(d, popup, GREEN)
        # More than a tick: a correct window stays, however slow the machine.
        time.sleep(1.2)
        check(g.popup() == popup, "the process window hid itself while it had the focus")

        # Another program's window takes the focus: the next tick hides it.
        other = d.spawn(["xmessage", "-name", "ferrowisp-e2e-other", "-geometry", "+600+600",
                         "another window"], "xmessage",
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check(wait_until(lambda: d.windows(visible=True, classname="ferrowisp-e2e-other")),
              "xmessage did not appear")
        shown_at = time.monotonic()
        g.wait_popup(False)
        log(f"hidden {time.monotonic() - shown_at:.2f} s after another window appeared")
        d.end(other)


if __name__ == "__main__":
    main([("first placement and above, 1024x768", test_first_placement_1024x768),
          ("first placement and above, 1600x900", test_first_placement_1600x900),
          ("below, and hidden on focus loss", test_below_and_focus)])
