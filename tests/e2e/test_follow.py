#!/usr/bin/env python3
"""Where a window manager puts the gauge elsewhere than it asked, the gauge
follows what the X server reports: xfwm4's right-edge tab is flush with the
edge, and under weston (which ignores X positions) a drag to the right edge
stores the place the gauge really is, undocked."""

import os
import re
import shutil
import subprocess
import sys

from desktop import Desktop, Gauge, GAUGE_H, GAUGE_W, check, log, main, wait_until

SKIP = 77  # ctest's SKIP_RETURN_CODE for this test
W, H = 1024, 768
TAB = 18


def corner(desktop, wid):
    """(x, y, width, height) of a window as the X server has it: xwininfo's
    absolute corner, right also for a window a manager has reparented."""
    out = desktop.run(["xwininfo", "-id", str(wid)])
    value = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
    return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
            value("Height"))


def stored_place(gauge):
    """(side, (x, y, w, h)) from the settings file, or None before a save."""
    text = gauge.stored()
    side = re.search(r"^side=(-?\d+)", text, re.M)
    rect = re.search(r"^geometry=@Rect\((-?\d+) (-?\d+) (\d+) (\d+)\)", text, re.M)
    if not side or not rect:
        return None
    return int(side.group(1)), tuple(int(v) for v in rect.groups())


class XfwmDesktop(Desktop):
    """Xvfb with xfwm4, its compositor off (the black strip beside a short
    tab shows then), on a session bus of its own for its settings."""

    def _start_openbox(self):
        read_end, write_end = os.pipe()
        self.spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
                   "dbus", env=super().env(), pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        os.close(write_end)
        address = b""
        while not address.endswith(b"\n"):
            part = os.read(read_end, 256)
            check(part, "the session bus did not start")
            address += part
        os.close(read_end)
        self.bus = address.decode().strip()
        self.spawn(["xfwm4", "--compositor=off"], "xfwm4", stdout=subprocess.DEVNULL,
                   stderr=open(os.path.join(self.root, "xfwm4.log"), "w"))
        check(wait_until(lambda: self._manager_name() == "Xfwm4"), "xfwm4 did not come up")

    def _manager_name(self):
        check_window = self.run(["xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK"],
                                check_rc=False).split()[-1:]
        if not check_window or not check_window[0].startswith("0x"):
            return None
        out = self.run(["xprop", "-id", check_window[0], "-notype", "_NET_WM_NAME"], check_rc=False)
        found = re.search(r'"(.*)"', out)
        return found.group(1) if found else None

    def env(self, **extra):
        env = super().env(**extra)
        if getattr(self, "bus", None):
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus
        return env


def test_xfwm4_right_tab_flush():
    with XfwmDesktop(W, H, name="follow-xfwm4") as d:
        g = Gauge(d)
        check(wait_until(lambda: corner(d, g.gauge)[2:] == (GAUGE_W, GAUGE_H)),
              f"the gauge is {corner(d, g.gauge)}")
        x, y, _, _ = corner(d, g.gauge)
        d.drag((x + 10, y + 10), (W - 4, 300))
        docked = (W - GAUGE_W, 290, GAUGE_W, GAUGE_H)
        check(wait_until(lambda: corner(d, g.gauge) == docked),
              f"dropped at the right edge, the gauge is at {corner(d, g.gauge)}, not {docked}")
        d.move(500, 500)
        tab = (W - TAB, 290, TAB, GAUGE_H)
        check(wait_until(lambda: corner(d, g.gauge) == tab),
              f"folded, the tab is at {corner(d, g.gauge)}, not flush at {tab}")
        # The edge of the screen is the tab's own: the ball's outline, not
        # the black of an empty screen, in its last column.
        shot = d.screenshot()
        r, gr, b = shot.pixel(W - 9, 305)
        check(max(r, gr, b) > 40, f"the tab is not drawn at the screen's edge: {(r, gr, b)}")
        # What is stored at the end is the tab where it is.
        d.end(g.proc)
        check(stored_place(g) == (2, tab), f"stored {stored_place(g)}, expected side 2 at {tab}")
        # and is where the next start puts it.
        again = Gauge(d)
        check(wait_until(lambda: corner(d, again.gauge) == tab),
              f"restarted, the tab is at {corner(d, again.gauge)}, not {tab}")


def xwayland_display(log_path):
    try:
        found = re.search(r"xserver listening on display (:\d+)", open(log_path).read())
    except FileNotFoundError:
        return None
    return found.group(1) if found else None


class WestonDesktop(Desktop):
    """weston's X11 backend in a window on Xvfb, with XWayland: the gauge on
    weston's X server, driven there with xdotool."""

    def _start_openbox(self):
        self.weston_log = os.path.join(self.root, "weston.log")
        self.weston = self.spawn(["weston", "--backend=x11-backend.so", "--xwayland",
                                  f"--width={W}", f"--height={H}", "--idle-time=0",
                                  f"--log={self.weston_log}"], "weston",
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # XWayland starts on weston's display, which weston's log names.
        check(wait_until(lambda: xwayland_display(self.weston_log) or self.weston.poll() is not None)
              and xwayland_display(self.weston_log),
              "weston's XWayland did not start: " + open(self.weston_log).read()[-2000:])
        self.display = xwayland_display(self.weston_log)


def test_weston_stores_where_the_gauge_is():
    with WestonDesktop(W, H, name="follow-weston") as d:
        g = Gauge(d)
        check(wait_until(lambda: corner(d, g.gauge)[2:] == (GAUGE_W, GAUGE_H)),
              f"the gauge is {corner(d, g.gauge)}")
        start = corner(d, g.gauge)
        log(f"weston put the gauge at {start}")
        d.drag((start[0] + 10, start[1] + 10), (W - 4, 300))

        # weston mostly keeps the window where it is, and now and then takes
        # the move: either way what is stored is the place the X server
        # reports, and it names an edge only when the gauge lies on it.
        def truth():
            x, y, w, h = corner(d, g.gauge)
            return (2 if x + w == W else 0 if x == 0 else 1 if y == 0 else -1, (x, y, w, h))

        check(wait_until(lambda: stored_place(g) == truth()),
              f"stored {stored_place(g)} with the gauge at {corner(d, g.gauge)}; "
              f"expected {truth()}")
        expected = truth()
        log(f"weston has the gauge at {expected[1]}; stored {stored_place(g)}")
        d.end(g.proc)
        check(stored_place(g) == expected, f"at the end stored {stored_place(g)}, expected {expected}")


if __name__ == "__main__":
    missing = [p for p in ("xfwm4", "weston", "dbus-daemon") if not shutil.which(p)]
    if missing:
        log(f"not installed: {', '.join(missing)} (Debian packages xfwm4, weston, dbus-daemon)")
        sys.exit(SKIP)
    main([("xfwm4: the right tab is flush with the edge", test_xfwm4_right_tab_flush),
          ("weston: the stored place is where the gauge is", test_weston_stores_where_the_gauge_is)])
