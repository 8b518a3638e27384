#!/usr/bin/env python3
"""The gauge and its process window as Orca speaks them: Orca 43 with mouse
review on and its other settings as shipped, speaking through
speech-dispatcher's dummy module; what it said is read from its debug log
(see screenreader.py). The whole session runs as a user of its own.

A fake `free` holds the memory figure still and counts the gauge's ticks; a
`ps` first on PATH counts the process window's refreshes and runs the real
one. Two processes hold memory so that they lead the list: ownhog, of the
session's user, which a kill ends, and otherhog, of another user, which it
cannot end.

Usage: test_orca.py [openbox|xfwm4] (openbox when not given)."""

import os
import re
import subprocess
import sys

import a11ybus
import screenreader
from desktop import Desktop, Gauge, as_user, check, log, main, start_openbox, wait_until, \
    write_figures

FREE = """#!/bin/sh
echo run >> "$FERROWISP_E2E_FREE.runs"
cat "$FERROWISP_E2E_FREE"
"""

# Totals that stand still: the speeds stay 0 from one tick to the next.
IP = """#!/bin/sh
cat "%s"
""" % os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "net", "machine.txt")

PS = """#!/bin/sh
echo run >> "$FERROWISP_E2E_FREE.ps"
exec /usr/bin/ps "$@"
"""

HOG = r"""
import ctypes, sys, time
ctypes.CDLL(None).prctl(15, sys.argv[1].encode(), 0, 0, 0)  # PR_SET_NAME: what ps shows
block = b"\x01" * (int(sys.argv[2]) << 20)   # bytes(), so every page is written
sys.stdout.write("ready\n")
sys.stdout.flush()
time.sleep(600)
"""

OTHER = (4321, 4321)  # another ordinary user


def start_xfwm4(desktop):
    desktop.spawn(["xfwm4", "--compositor=off", "--sm-client-disable"], "xfwm4",
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.wait_wm("xfwm4")


SESSIONS = {"openbox": start_openbox, "xfwm4": start_xfwm4}


class Session:
    """A desktop whose programs all run as one user of their own: buses,
    Orca, the gauge and ownhog."""

    def __init__(self, d):
        self.d = d
        self.prefix = as_user(*screenreader.SESSION_USER) if os.geteuid() == 0 else []
        if self.prefix:
            d.hand_over(*screenreader.SESSION_USER)
        self.bus = a11ybus.Bus(d, self.prefix)
        fake = os.path.join(d.root, "fakebin")
        os.mkdir(fake)
        for name, text in (("free", FREE), ("ip", IP), ("ps", PS)):
            with open(os.path.join(fake, name), "w") as f:
                f.write(text)
            os.chmod(os.path.join(fake, name), 0o755)
        self.figures = os.path.join(d.root, "figures")
        write_figures(self.figures, 30)
        for suffix in (".runs", ".ps"):
            open(self.figures + suffix, "w").close()
            os.chmod(self.figures + suffix, 0o666)
        self.ownhog = self.hog("ownhog", 700, self.prefix)
        self.otherhog = self.hog("otherhog", 600, as_user(*OTHER) if self.prefix else None)
        self.reader = screenreader.ScreenReader(d, self.bus, self.prefix)
        self.gauge = Gauge(d, extra_env={"FERROWISP_E2E_FREE": self.figures,
                                          "DBUS_SESSION_BUS_ADDRESS": self.bus.address},
                           path_prefix=fake, command_prefix=self.prefix)

    def hog(self, name, mib, prefix):
        proc = self.d.spawn(list(prefix or []) + ["/usr/bin/python3", "-c", HOG, name, str(mib)],
                            name, stdout=subprocess.PIPE, text=True, cwd="/")
        check(proc.stdout.readline().strip() == "ready", f"{name} did not start")
        return proc

    def count(self, suffix):
        with open(self.figures + suffix) as f:
            return len(f.read().split())

    def ticks(self, n):
        """Waits for n more ticks of the gauge."""
        start = self.count(".runs")
        check(wait_until(lambda: self.count(".runs") >= start + n), "the gauge stopped ticking")

    def refreshes(self, n):
        """Waits for n more refreshes of the process window."""
        start = self.count(".ps")
        check(wait_until(lambda: self.count(".ps") >= start + n),
              "the process window stopped refreshing")


def figures_said(lines):
    return [s for s in lines if "内存 30%" in s]


def test_gauge_heard(session):
    with Desktop(1024, 768, "orca", session=SESSIONS[session]) as d:
        s = Session(d)
        try:
            gauge_heard(d, s)
        finally:
            s.reader.keep(f"gauge-{session}")


def gauge_heard(d, s):
    r, g = s.reader, s.gauge
    x, y, w, h = g.geometry()
    s.ticks(2)  # the figures sampled
    mark = r.mark()
    d.move(x + w // 2, y + h // 2)
    said = r.wait_said(mark, figures_said, "the pointer rests on the gauge")
    s.ticks(3)
    r.show(mark, "the pointer on the gauge, then three ticks")
    check(len(figures_said(r.said_since(mark))) == 1, "the figures were said more than once")

    # A click opens the process window, a second one closes it and
    # leaves the focus on the gauge.
    mark = r.mark()
    d.click(x + w // 2, y + h // 2)
    g.wait_popup(True)
    r.wait_said(mark, lambda l: any(x.startswith("table with") for x in l), "the window opened")
    mark = r.mark()
    d.click(x + w // 2, y + h // 2)
    g.wait_popup(False)
    r.wait_said(mark, figures_said, "the gauge focused")
    s.ticks(4)
    r.show(mark, "the second click on the gauge, then four ticks")
    check(len(figures_said(r.said_since(mark))) == 1, "the figures were said more than once")
    errors = r.errors()
    check(not errors, f"Orca failed on the program's events: {errors[:3]}")


def test_window_heard(session):
    with Desktop(1024, 768, "orcawin", session=SESSIONS[session]) as d:
        s = Session(d)
        try:
            window_heard(d, s)
        finally:
            s.reader.keep(f"window-{session}")


def window_heard(d, s):
    r, g = s.reader, s.gauge
    x, y, w, h = g.geometry()
    d.click(x + w // 2, y + h // 2)
    g.wait_popup(True)
    mark = r.mark()
    # Down until ownhog's row is read.
    for _ in range(15):
        step = r.mark()
        d.key("Down")
        said = r.wait_said(step, lambda l: l and l[-1] != "Down", "Down")
        if any("ownhog" in l for l in said):
            break
    r.show(mark, "Down to ownhog's row")
    check(any(re.search(r"CPU ?% ", l) for l in r.said_since(mark)),
          "the CPU figure was not named")

    mark = r.mark()
    s.refreshes(2)
    r.show(mark, "two refreshes, no key pressed")
    check(not r.said_since(mark), "refreshes were spoken")

    mark = r.mark()
    d.key("space")
    said = r.wait_said(mark, lambda l: any("已勾选" in x for x in l), "Space on ownhog's row")
    r.show(mark, "Space")

    mark = r.mark()
    d.key("Delete")
    said = r.wait_said(mark, lambda l: any("结束" in x for x in l), "Delete")
    r.show(mark, "Delete")
    check(wait_until(lambda: s.ownhog.poll() is not None), "ownhog still runs")

    mark = r.mark()
    d.key("Tab")
    r.wait_said(mark, lambda l: any("排序" in x for x in l), "Tab to a sort button")
    s.refreshes(2)
    r.show(mark, "Tab, then two refreshes")
    check(len(r.said_since(mark)) == 1, "more than the button was said")

    # Back to the table, otherhog's row, a kill refused.
    d.key("shift+Tab")
    mark = r.mark()
    for _ in range(15):
        step = r.mark()
        d.key("Down")
        said = r.wait_said(step, lambda l: l and l[-1] != "Down", "Down")
        if any("otherhog" in l for l in said):
            break
    d.key("space")
    mark = r.mark()
    d.key("Delete")
    said = r.wait_said(mark, lambda l: any("没有权限" in x for x in l), "Delete refused")
    s.refreshes(2)
    r.show(mark, "Delete refused, then two refreshes")
    mark = r.mark()
    d.key("Return")
    s.ticks(3)
    r.show(mark, "OK on the message box, then three ticks")
    check(g.popup(), "the process window closed after its message box")
    check("Accessible invalid" not in g.log(), "the bridge warned of invalid objects")


if __name__ == "__main__":
    lacking = screenreader.missing()
    if lacking:
        print("skipped: install " + " ".join(lacking))
        sys.exit(77)
    user = screenreader.SESSION_USER[0] if os.geteuid() == 0 else os.getuid()
    if screenreader.other_orca(user):
        print(f"skipped: an Orca of user {user} runs already, and a second one will not start")
        sys.exit(77)
    session = sys.argv[1] if len(sys.argv) > 1 else "openbox"
    main([(f"the gauge as Orca says it, on {session}", lambda: test_gauge_heard(session)),
          (f"the process window as Orca says it, on {session}", lambda: test_window_heard(session))])
