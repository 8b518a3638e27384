#!/usr/bin/env python3
"""The gauge as a native Wayland client on KWin's Wayland session, which
offers the layer shell: kwin_wayland runs nested on an Xvfb (its X11
windowed mode) and the gauge on it, driven by the outer server's pointer;
the checks read the outer screenshot and the gauge's lines about its
surfaces, as on sway (test_layershell.py, whose scenario this runs).

KWin gives the pointer during a drag from where the surface is now, not
from where it was at the press: a quick drag can leave the gauge a step
beyond the pointer, as the README says. The drags here are a user's who
watches the gauge follow: each step waits until the gauge has moved.

Skipped (status 77), naming the Debian packages, where kwin_wayland,
weston-terminal (the other window), Qt's Wayland platform or its
layer-shell plugin is missing.
"""

import os
import shutil
import subprocess
import sys

from desktop import Desktop, check, log, run_tests, unwind_on_signals, wait_until
from test_layershell import NEEDS, OUTER_H, OUTER_W, PATIENCE, SKIP, H, W, scenario

KWIN_NEEDS = dict(NEEDS, kwin_wayland="kwin-wayland", **{"dbus-daemon": "dbus-daemon"})
del KWIN_NEEDS["sway"], KWIN_NEEDS["swaybg"]
SOCKET = "ferrowisp-kwin"


def missing():
    return sorted({package for program, package in KWIN_NEEDS.items()
                   if not (os.path.exists(program) if program.startswith("/")
                           else shutil.which(program))})


class KWinDesktop(Desktop):
    """An Xvfb with kwin_wayland nested on it. Programs run on KWin's
    Wayland socket; the pointer, the keyboard and the screenshots are the
    outer server's, KWin's picture at `offset`."""

    client_prefix = []
    slow_drag = True

    def __init__(self, name):
        super().__init__(OUTER_W, OUTER_H, name, session=KWinDesktop._start_kwin)

    def _start_kwin(self):
        self.start_bus()
        # A copy: the installed binary's file capabilities stop it from
        # starting where the process may not take them (a container).
        binary = os.path.join(self.root, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), binary)
        self.kwin = self.spawn([binary, "--x11-display", self.display, "--socket", SOCKET,
                                "--width", str(W), "--height", str(H)], "kwin_wayland",
                               stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(self.root, "kwin_wayland.log"), "w"))

        def listening():
            check(self.kwin.poll() is None, f"kwin_wayland ended with {self.kwin.returncode}")
            return os.path.exists(os.path.join(self.runtime, SOCKET))

        check(wait_until(listening), f"kwin_wayland made no socket within {PATIENCE} s")
        self.offset = self.compositor_picture("kwin_wayland")
        log(f"kwin_wayland: {SOCKET}, its picture at {self.offset}")

    def wayland_env(self, **extra):
        env = self.env(WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland", **extra)
        del env["DISPLAY"]
        return env

    def picture(self):
        return self.screenshot().crop(*self.offset, W, H)

    def spawn_client(self, args, label, **kwargs):
        return self.spawn(args, label, env=self.wayland_env(), **kwargs)


def main():
    lacking = missing()
    if lacking:
        log(f"not installed: {', '.join(lacking)} (Debian packages)")
        sys.exit(SKIP)

    def kwinlayer():
        with KWinDesktop("kwinlayer") as d:
            scenario(d)

    sys.exit(run_tests([("kwinlayer", kwinlayer)]))


if __name__ == "__main__":
    unwind_on_signals()
    main()
