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

Usage: test_orca.py [openbox|xfwm4|mutter] (openbox when not given)."""

import os
import re
import shutil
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


def window_manager(command, name):
    """A session's start for the window manager `command`, which reads its
    settings over a session bus of its own (the session's, as the test's
    user, comes later); its runtime directory is its own too, and it starts
    no accessibility of its own: the session's directory is handed to the
    test's user afterwards."""
    def start(desktop):
        desktop.start_bus()
        runtime = os.path.join(desktop.root, "wm-runtime")
        os.mkdir(runtime, 0o700)
        desktop.spawn(command, name, stdout=subprocess.DEVNULL,
                      stderr=open(os.path.join(desktop.root, f"{name}.log"), "w"),
                      env=desktop.env(XDG_RUNTIME_DIR=runtime, NO_AT_BRIDGE="1"))
        desktop.wait_wm(name)
    return start


SESSIONS = {
    "openbox": start_openbox,
    "xfwm4": window_manager(["xfwm4", "--sm-client-disable"], "xfwm4"),
    "mutter": window_manager(["mutter", "--x11", "--sm-disable", "--replace"], "mutter"),
}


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


def run_session(name, session, steps):
    """Runs steps(desktop, Session) on a desktop of `session`'s window
    manager; keeps Orca's log as name-session."""
    with Desktop(1024, 768, name, session=SESSIONS[session]) as d:
        s = Session(d)
        try:
            steps(d, s)
        finally:
            s.reader.keep(f"{name}-{session}")


def gauge_heard(d, s):
    r, g = s.reader, s.gauge
    x, y, w, h = g.geometry()
    s.ticks(2)  # the figures sampled
    mark, before = r.mark(), r.text()
    d.move(x + w // 2, y + h // 2)
    if wait_until(lambda: "MOUSE REVIEW: Window at" in r.text()[len(before):]) and re.search(
            r"MOUSE REVIEW: Window at \(\d+, \d+\) is None", r.text()[len(before):]):
        # Orca finds the window under the pointer through libwnck, which
        # sees no windows under some window managers (xfwm4 here).
        log("--- Orca's mouse review sees no window under the pointer here: not heard")
    else:
        r.wait_said(mark, figures_said, "the pointer rests on the gauge")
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

    # The keyboard's way in, as a key of the desktop would run it.
    mark = r.mark()
    done = subprocess.run(s.prefix + [g.binary, "--processes"], env=s.bus.env(),
                          capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
    check(done.returncode == 0, f"--processes ended with {done.returncode}: {done.stderr}")
    g.wait_popup(True)
    r.wait_said(mark, lambda l: any(x.startswith("table with") for x in l), "--processes")
    r.show(mark, "ferrowisp --processes")


TICK_NAMES = ("未勾选", "已勾选", "不可勾选")


def down_to(s, name):
    """Presses Down until Orca reads the row of process `name`; returns what
    it said of that row."""
    for _ in range(16):
        mark = s.reader.mark()
        s.d.key("Down")
        # A row is read cell by cell, its tick cell last.
        said = s.reader.wait_said(mark, lambda l: any(t in x for x in l for t in TICK_NAMES),
                                  "Down")
        if any(name in x for x in said):
            return said
    raise AssertionError(f"Down never reached {name}")


def back_after_box(s, popup):
    """Waits for the process window to have the focus again, after its
    message box was dismissed, and to keep it over two ticks of the gauge,
    whose check closes it where it has not."""
    check(wait_until(lambda: s.d.active_window() == int(popup)),
          f"the focus did not come back to the process window; {s.d.active_window()} has it")
    s.ticks(2)
    check(s.gauge.popup(), "the process window closed after its message box")
    check(s.d.active_window() == int(popup), "the process window lost the focus again")
    s.reader.wait_said(0, lambda l: "进程-Top15." in l[-3:] or any(
        x.startswith("table with") for x in l[-3:]), "the process window read again")


def window_heard(d, s):
    r, g = s.reader, s.gauge
    # Another program's window, which the window manager may hand the focus.
    d.spawn(["xterm", "-geometry", "40x10+100+100"], "xterm", stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
    check(wait_until(lambda: d.windows(visible=True, classname="XTerm")), "no xterm")
    x, y, w, h = g.geometry()
    mark = r.mark()
    d.click(x + w // 2, y + h // 2)
    g.wait_popup(True)
    r.wait_said(mark, lambda l: any(x.startswith("table with") for x in l), "the window opened")

    mark = r.mark()
    row = down_to(s, "ownhog")
    r.show(mark, "Down to ownhog's row")
    check(any(x.startswith("CPU%") for x in row) and any(x.startswith("内存%") for x in row),
          f"the row's figures are not named by their columns: {row}")

    mark = r.mark()
    s.refreshes(2)
    r.show(mark, "two refreshes, no key pressed")
    check(not r.heard_since(mark), "the refreshes were heard")

    mark = r.mark()
    d.key("space")
    r.wait_said(mark, lambda l: any("已勾选" in x for x in l), "Space on ownhog's row")
    r.show(mark, "Space")

    mark = r.mark()
    d.key("Delete")
    r.wait_said(mark, lambda l: any("已杀死 1 个进程" in x for x in l), "Delete")
    check(wait_until(lambda: s.ownhog.poll() is not None), "ownhog still runs")
    popup = g.popup()
    d.key("Return")
    back_after_box(s, popup)
    r.show(mark, "Delete, then Return on the message box, then two ticks")

    # Shift+Tab from the table: the last sort button, which keeps the focus
    # through the refreshes.
    mark = r.mark()
    d.key("shift+Tab")
    r.wait_said(mark, lambda l: any("按内存排序" in x for x in l), "Shift+Tab to a sort button")
    s.refreshes(2)
    r.show(mark, "Shift+Tab, then two refreshes")
    check(not [x for x in r.heard_since(mark) if "按内存排序" not in x],
          "more than the button was said")
    mark = r.mark()
    d.key("Tab")
    r.wait_said(mark, lambda l: any(x.startswith("table with") or "Top15" in x for x in l),
                "Tab back to the table")

    # otherhog's row, of another user: the kill is refused, and the box is
    # read to its end. An ordinary user cannot run a process as another.
    if not s.prefix:
        log("--- not root: no process of another user to be refused")
        return
    down_to(s, "otherhog")
    d.key("space")
    mark = r.mark()
    d.key("Delete")
    r.wait_said(mark, lambda l: any("没有权限" in x for x in l), "Delete refused")
    s.refreshes(2)
    r.show(mark, "Delete refused, then two refreshes")
    said = r.heard_since(mark)
    after = said[[i for i, x in enumerate(said) if "没有权限" in x][0] + 1:]
    check(not [x for x in after if x != "OK push button."],
          "something else was said after the message")
    mark = r.mark()
    d.key("Return")
    back_after_box(s, popup)
    r.show(mark, "OK on the message box, then two ticks")
    check(s.otherhog.poll() is None, "otherhog ended")
    check("Accessible invalid" not in g.log(), "the bridge was asked about cells that are gone")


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
    if not shutil.which(session):
        print(f"skipped: install {session}")
        sys.exit(77)
    main([(f"the gauge as Orca says it, on {session}",
           lambda: run_session("gauge", session, gauge_heard)),
          (f"the process window as Orca says it, on {session}",
           lambda: run_session("window", session, window_heard))])
