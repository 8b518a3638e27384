#!/usr/bin/env python3
"""In a Wayland session whose compositor offers no layer shell (weston's
headless compositor beside Xvfb) the gauge runs through X, where it can place
itself and stay on top; a platform the user chose is kept."""

import glob
import os
import subprocess
import sys
import time

from desktop import Desktop, Gauge, GAUGE_W, GAUGE_H, check, log, main, wait_until

SKIP = 77  # ctest's SKIP_RETURN_CODE for this test


def wayland_plugin():
    """Qt's Wayland platform plugin, if installed: without it Qt could not
    pick Wayland anyway and the rule would go untested."""
    try:
        plugins = subprocess.run(["qmake", "-query", "QT_INSTALL_PLUGINS"], capture_output=True,
                                 text=True).stdout.strip()
    except FileNotFoundError:
        plugins = ""
    found = glob.glob(os.path.join(plugins or "/usr/lib/x86_64-linux-gnu/qt5/plugins",
                                   "platforms", "libqwayland-*.so"))
    return found[0] if found else None


def start_weston(d):
    socket = "wayland-ferrowisp"
    weston = d.spawn(["weston", "--backend=headless-backend.so", f"--socket={socket}",
                      "--idle-time=0", "--no-config"], "weston",
                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(d.root, "weston.log"), "w"))
    path = os.path.join(d.runtime, socket)
    if not wait_until(lambda: os.path.exists(path) or weston.poll() is not None) \
            or weston.poll() is not None:
        raise AssertionError("weston did not start: "
                             + open(os.path.join(d.root, "weston.log")).read()[-2000:])
    return socket


def test_wayland_session_runs_on_x():
    with Desktop(1024, 768, "wayland") as d:
        socket = start_weston(d)
        session = {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": socket, "WAYLAND_DEBUG": "1"}

        g = Gauge(d, extra_env=session)
        g.wait_geometry((1024 - 100, 768 - 100, GAUGE_W, GAUGE_H))
        # It asks the compositor's registry whether it offers the layer shell
        # (weston does not), and makes no surface there.
        check("wl_registry@" in g.log(), "the gauge never asked the compositor what it offers")
        check("create_surface" not in g.log(), "the gauge made a surface on the Wayland compositor")
        d.end(g.proc)

        # The user's own choice stands: on Wayland, no X window appears.
        talk_path = os.path.join(d.root, "chosen.log")
        chosen = d.spawn([os.environ["FERROWISP_BINARY"]], "ferrowisp",
                         env=d.env(QT_QPA_PLATFORM="wayland", **session),
                         stdout=subprocess.DEVNULL, stderr=open(talk_path, "w"))
        def talked():
            return "wl_display@1.get_registry" in open(talk_path, errors="replace").read()

        check(wait_until(lambda: talked() or chosen.poll() is not None) and talked(),
              "the chosen Wayland platform never reached weston")
        check(chosen.poll() is None, f"with QT_QPA_PLATFORM=wayland it ended with {chosen.returncode}")
        check(not d.windows(visible=False, pid=chosen.pid), "QT_QPA_PLATFORM=wayland was overridden")
        d.end(chosen)


if __name__ == "__main__":
    if not wayland_plugin():
        log("Qt's Wayland platform plugin (Debian package qtwayland5) is not installed: "
            "nothing would make Qt pick Wayland, so the rule cannot be tested")
        sys.exit(SKIP)
    main([("Wayland session", test_wayland_session_runs_on_x)])
