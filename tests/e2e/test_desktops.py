#!/usr/bin/env python3
"""One scenario on the desktops people run: each window manager (with its
panel, where it has one) on its own Xvfb, and two Wayland sessions nested on
an Xvfb with the gauge on their XWayland. The background is a mid grey, so
that black corners would show.

    test_desktops.py NAME     runs the scenario on the desktop NAME

A desktop whose programs are not installed is skipped (status 77), naming
the missing package. FERROWISP_SHOTS names a folder for a screenshot of each
desktop with the gauge docked and its process window open (and one of the
moment a step failed).
"""

import os
import re
import shutil
import subprocess
import sys
import time

from desktop import (Desktop, Failure, Gauge, GAUGE_W, GAUGE_H, GREY, PATIENCE, TAB, check,
                     grey_background, hog_ready, holds, log, near, overlap, run_tests,
                     start_hog, start_openbox, unwind_on_signals, wait_until)
from managers import start_awesome, start_bspwm, start_herbstluftwm

SKIP = 77
W, H = 1024, 768
AWAY = (300, 400)  # bare desktop: clear of the other window, the panels and every dock
# A process the user may kill (root's rows have no tick box: as root, it runs
# as nobody), large enough to be listed among the process window's rows.
HOG_MIB = 256
NOBODY = (65534, 65534)


# --- how each desktop starts ----------------------------------------------

def start_tint2(d):
    start_openbox(d)
    # Its own default configuration: one panel along the bottom, with a
    # taskbar.
    d.spawn(["tint2"], "tint2", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "tint2.log"), "w"))
    check(wait_until(lambda: d.work_area()[3] < H), "tint2 did not take the bottom edge")


def start_xfce(d):
    d.start_bus()  # xfconfd, which keeps the panel's settings, is started through it
    # The panels a new user gets (the top one, 26 px and its border, and the
    # launcher dock at the bottom, which hides itself); without settings of
    # its own the panel would first ask which ones to show.
    channel = os.path.join(d.config, "xfce4", "xfconf", "xfce-perchannel-xml")
    os.makedirs(channel)
    shutil.copy("/etc/xdg/xfce4/panel/default.xml", os.path.join(channel, "xfce4-panel.xml"))
    d.spawn(["xfwm4", "--sm-client-disable"], "xfwm4", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "xfwm4.log"), "w"))
    d.wait_wm("xfwm4")
    d.spawn(["xfce4-panel", "--disable-wm-check"], "xfce4-panel", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "xfce4-panel.log"), "w"))
    check(wait_until(lambda: d.work_area()[1] > 0), "the Xfce panel did not take the top edge")


def start_kwin_x11(d):
    d.start_bus()
    d.spawn(["kwin_x11", "--replace"], "kwin_x11", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "kwin_x11.log"), "w"))
    d.wait_wm("kwin_x11")


def start_mutter_x11(d):
    d.start_bus()
    d.spawn(["mutter", "--x11", "--sm-disable", "--replace"], "mutter", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "mutter.log"), "w"))
    d.wait_wm("mutter")


def start_marco(d):
    d.start_bus()
    d.spawn(["marco", "--sm-disable", "--replace"], "marco", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "marco.log"), "w"))
    d.wait_wm("marco")


def start_icewm(d):
    # icewm draws its own taskbar along the bottom.
    d.spawn(["icewm", "--replace"], "icewm", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "icewm.log"), "w"))
    d.wait_wm("icewm")
    check(wait_until(lambda: d.work_area()[3] < H), "icewm's taskbar did not take the bottom edge")


# The two lines the README gives a user of i3 for the gauge. The other
# window is tiled, as i3 does with a terminal; it fills the workspace, so i3
# has no bare desktop to click.
I3_CONFIG = """\
# i3 config file (v4)
font pango:monospace 8
focus_follows_mouse no
floating_minimum_size -1 x -1
default_floating_border none
"""


def start_i3(d):
    config = os.path.join(d.root, "i3.config")
    with open(config, "w") as out:
        out.write(I3_CONFIG)
    d.spawn(["i3", "-c", config], "i3", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "i3.log"), "w"))
    d.wait_wm("i3")


def start_fluxbox(d):
    # Its own first-run settings: a toolbar along the bottom.
    d.spawn(["fluxbox"], "fluxbox", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "fluxbox.log"), "w"))
    d.wait_wm("fluxbox")
    check(wait_until(lambda: d.work_area()[3] < H), "fluxbox's toolbar did not take the bottom edge")


def start_gnome_shell(d):
    d.start_bus()
    # A mid grey desktop: the shell draws its own background.
    for key, value in (("picture-options", "none"), ("color-shading-type", "solid"),
                       ("primary-color", "#808080")):
        d.run(["gsettings", "set", "org.gnome.desktop.background", key, value])
    # No banners: run as root, the shell shows one at the top, over where
    # the gauge docks, warning of a privileged user.
    d.run(["gsettings", "set", "org.gnome.desktop.notifications", "show-banners", "false"])
    # The shell stops at start-up where it cannot reach a system bus (for
    # its login manager), as in a container: the session bus stands in.
    system_bus = os.environ.get("DBUS_SYSTEM_BUS_ADDRESS")
    if not system_bus and not os.path.exists("/run/dbus/system_bus_socket"):
        system_bus = d.extra_env["DBUS_SESSION_BUS_ADDRESS"]
    extra = {"DBUS_SYSTEM_BUS_ADDRESS": system_bus} if system_bus else {}
    d.spawn(["gnome-shell", "--x11", "--replace"], "gnome-shell",
            env=d.env(XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="x11", **extra),
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(d.root, "gnome-shell.log"), "w"))
    d.wait_wm("gnome-shell")
    check(wait_until(lambda: d.work_area()[1] > 0), "GNOME Shell's top bar did not take the top edge")
    # It opens on the overview, over every window and the grey background,
    # once it has started: a person leaves it first, pressing Escape until
    # the desktop shows.
    def desktop_shown():
        # The left edge: the overview shows the desktop shrunk in its middle.
        if near(d.screenshot().pixel(2, H // 2), GREY, 12):
            return True
        d.key("Escape")
        return False

    check(wait_until(desktop_shown, step=0.5), "GNOME Shell's overview did not give way to the desktop")


def _system_bus(d):
    """The system bus a desktop's shell asks for its login manager: the
    machine's, or where there is none (a container) the session bus, which
    stands in for it."""
    system_bus = os.environ.get("DBUS_SYSTEM_BUS_ADDRESS")
    if not system_bus and not os.path.exists("/run/dbus/system_bus_socket"):
        system_bus = d.extra_env["DBUS_SESSION_BUS_ADDRESS"]
    return {"DBUS_SYSTEM_BUS_ADDRESS": system_bus} if system_bus else {}


def _panels_settled(d, what):
    """Waits for the free area to hold still: a panel may grow by a pixel or
    two once its applets have drawn (mate-panel's top one went from 24 to
    25 px)."""
    def settled():
        area = d.work_area()
        return holds(lambda: d.work_area() == area, 2)

    check(wait_until(settled), f"{what} kept changing the free area: {d.work_area()}")


def start_cinnamon(d):
    d.start_bus()
    d.spawn(["cinnamon", "--replace"], "cinnamon",
            env=d.env(XDG_CURRENT_DESKTOP="X-Cinnamon", XDG_SESSION_TYPE="x11", **_system_bus(d)),
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(d.root, "cinnamon.log"), "w"))
    d.wait_wm("cinnamon")
    check(wait_until(lambda: d.work_area()[3] < H), "Cinnamon's panel did not take the bottom edge")
    _panels_settled(d, "Cinnamon's panel")


def start_mate(d):
    d.start_bus()
    d.spawn(["marco", "--sm-disable", "--replace"], "marco", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "marco.log"), "w"))
    d.wait_wm("marco")
    # Its default layout: a panel along the top and one along the bottom.
    d.spawn(["mate-panel"], "mate-panel", env=d.env(XDG_CURRENT_DESKTOP="MATE"),
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(d.root, "mate-panel.log"), "w"))
    check(wait_until(lambda: d.work_area()[1] > 0 and d.work_area()[3] < H - d.work_area()[1]),
          "MATE's panels did not take the top and bottom edges")
    _panels_settled(d, "MATE's panels")


def _openbox_and_bottom_panel(d, panel, desktop, bus=False):
    """openbox and `panel` with its shipped settings: one panel along the
    bottom (on a session bus of its own where it needs one)."""
    start_openbox(d)
    if bus:
        d.start_bus()
    d.spawn([panel], panel, env=d.env(XDG_CURRENT_DESKTOP=desktop),
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(d.root, f"{panel}.log"), "w"))
    check(wait_until(lambda: d.work_area()[3] < H), f"{panel} did not take the bottom edge")
    _panels_settled(d, panel)


def start_lxqt(d):
    _openbox_and_bottom_panel(d, "lxqt-panel", "LXQt", bus=True)


def start_lxde(d):
    _openbox_and_bottom_panel(d, "lxpanel", "LXDE")


def start_plasma_x11(d):
    start_kwin_x11(d)
    d.spawn(["plasmashell", "--no-respawn"], "plasmashell",
            env=d.env(XDG_CURRENT_DESKTOP="KDE", KDE_FULL_SESSION="true", KDE_SESSION_VERSION="5"),
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(d.root, "plasmashell.log"), "w"))
    check(wait_until(lambda: d.work_area()[3] < d.height, timeout=2 * PATIENCE),
          "Plasma's panel did not take the bottom edge")
    _panels_settled(d, "Plasma's panel")


def start_enlightenment(d):
    d.start_bus()
    # The "standard" profile a new user picks in the first-start wizard,
    # which would otherwise ask for it (and a language, a keyboard...)
    # first; the shipped profile.cfg names the profile "default".
    shipped = "/usr/share/enlightenment/data/config"
    mine = os.path.join(d.home, ".e", "e", "config")
    os.makedirs(mine)
    shutil.copy(os.path.join(shipped, "profile.cfg"), mine)
    shutil.copytree(os.path.join(shipped, "standard"), os.path.join(mine, "default"))
    d.spawn(["enlightenment_start"], "enlightenment", stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, "enlightenment.log"), "w"))
    d.wait_wm("enlightenment")


def _reporter(d):
    """A program for the compositor to start: it writes the DISPLAY and
    XAUTHORITY the compositor gives its children, then waits."""
    report = os.path.join(d.root, "session.env")
    script = os.path.join(d.root, "report-session")
    with open(script, "w") as out:
        out.write(f'#!/bin/sh\necho "DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY" > {report}.new\n'
                  f'mv {report}.new {report}\nexec sleep 3600\n')
    os.chmod(script, 0o755)
    return script, report


def _enter_nested(d, compositor, name, report):
    """Waits for the compositor's child to report its XWayland; from then on
    programs run there, and input and screenshots go to the compositor's
    window on the outer server."""
    def reported():
        check(compositor.poll() is None, f"{name} ended with {compositor.returncode}")
        return os.path.exists(report) and open(report).read().strip()

    text = wait_until(reported)
    check(text, f"{name} reported no XWayland within {PATIENCE} s")
    values = dict(re.findall(r"(\w+)=(\S*)", text))
    check(values.get("DISPLAY"), f"{name} started no XWayland: {text}")
    outer = d.display
    window = wait_until(lambda: re.search(r"^\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)$",
                                          d.run(["xwininfo", "-root", "-children"], check_rc=False), re.M))
    check(window, f"{name} shows no window on {outer}")
    d.offset = (int(window.group(4)), int(window.group(5)))
    d.screen_display = outer
    d.display = values["DISPLAY"]
    if values.get("XAUTHORITY"):
        d.extra_env["XAUTHORITY"] = values["XAUTHORITY"]
    d.wait_wm(name)
    log(f"{name}: XWayland {d.display}, its picture at {d.offset} on {outer}")


def start_mutter_wayland(d):
    d.start_bus()
    script, report = _reporter(d)
    compositor = d.spawn(["mutter", "--wayland", "--nested", "--sm-disable", "--", script], "mutter",
                         env=d.env(MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{W}x{H}"),
                         stdout=subprocess.DEVNULL,
                         stderr=open(os.path.join(d.root, "mutter.log"), "w"))
    _enter_nested(d, compositor, "mutter", report)


def start_kwin_wayland(d):
    d.start_bus()
    script, report = _reporter(d)
    # A copy: the installed binary's file capabilities stop it from starting
    # where the process may not take them (a container); the copy has none.
    binary = os.path.join(d.root, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), binary)
    compositor = d.spawn([binary, "--x11-display", d.display, "--xwayland",
                          "--width", str(W), "--height", str(H), script], "kwin_wayland",
                         stdout=subprocess.DEVNULL,
                         stderr=open(os.path.join(d.root, "kwin_wayland.log"), "w"))
    _enter_nested(d, compositor, "kwin_wayland", report)


# name: (how to start it, {program: Debian package it comes in}[, what
# differs there]); bare_desktop False: the other window covers the desktop;
# wayland: the gauge is on XWayland, which sees nothing of a click outside
# its own windows; unseen_rest: after a restart XWayland keeps reporting the
# pointer over the gauge once it has gone; unmanaged: the user's rule for the
# gauge leaves its windows to themselves, and the manager names none of them
# active; desktop_menu: a click on the bare desktop opens the manager's menu;
# above_unlisted: the manager keeps the gauge above the other windows but
# lists no _NET_WM_STATE_ABOVE in its state (the stacking is checked instead);
# moves_transients: the manager moves a window along with the one it is
# transient for, so the process window is checked to stay put as the gauge
# folds.
DESKTOPS = {
    "openbox": (start_openbox, {"openbox": "openbox"}),
    "tint2": (start_tint2, {"openbox": "openbox", "tint2": "tint2"}),
    "xfce": (start_xfce, {"xfwm4": "xfwm4", "xfce4-panel": "xfce4-panel",
                          "dbus-daemon": "dbus-daemon",
                          "/etc/xdg/xfce4/panel/default.xml": "xfce4-panel"}),
    "kwin_x11": (start_kwin_x11, {"kwin_x11": "kwin-x11", "dbus-daemon": "dbus-daemon"}),
    "mutter_x11": (start_mutter_x11, {"mutter": "mutter", "dbus-daemon": "dbus-daemon"}),
    "marco": (start_marco, {"marco": "marco", "dbus-daemon": "dbus-daemon",
                            "/usr/share/glib-2.0/schemas/org.mate.SettingsDaemon.plugins.gschema.xml":
                                "mate-settings-daemon-common"}),
    "icewm": (start_icewm, {"icewm": "icewm"}),
    "i3": (start_i3, {"i3": "i3-wm"}, {"bare_desktop": False}),
    "fluxbox": (start_fluxbox, {"fluxbox": "fluxbox"}),
    "gnome_shell": (start_gnome_shell, {"gnome-shell": "gnome-shell", "dbus-daemon": "dbus-daemon",
                                        "gsettings": "libglib2.0-bin"}),
    "awesome": (start_awesome, {"awesome": "awesome", "/etc/xdg/awesome/rc.lua": "awesome"}),
    "bspwm": (start_bspwm, {"bspwm": "bspwm", "/usr/share/doc/bspwm/examples/bspwmrc": "bspwm"},
              {"bare_desktop": False}),
    "herbstluftwm": (start_herbstluftwm, {"herbstluftwm": "herbstluftwm",
                                          "/etc/xdg/herbstluftwm/autostart": "herbstluftwm"},
                     {"bare_desktop": False, "unmanaged": True}),
    "mutter_wayland": (start_mutter_wayland, {"mutter": "mutter", "Xwayland": "xwayland",
                                              "dbus-daemon": "dbus-daemon"}, {"wayland": True}),
    "kwin_wayland": (start_kwin_wayland, {"kwin_wayland": "kwin-wayland", "Xwayland": "xwayland",
                                          "dbus-daemon": "dbus-daemon"}, {"wayland": True,
                                                                            "unseen_rest": True}),
    "cinnamon": (start_cinnamon, {"cinnamon": "cinnamon", "dbus-daemon": "dbus-daemon"}),
    "mate": (start_mate, {"marco": "marco", "mate-panel": "mate-panel", "dbus-daemon": "dbus-daemon"}),
    "lxqt": (start_lxqt, {"openbox": "openbox", "lxqt-panel": "lxqt-panel",
                          "dbus-daemon": "dbus-daemon"}),
    "lxde": (start_lxde, {"openbox": "openbox", "lxpanel": "lxpanel"}),
    "plasma_x11": (start_plasma_x11, {"kwin_x11": "kwin-x11", "plasmashell": "plasma-workspace",
                                      "/usr/share/plasma/layout-templates/org.kde.plasma.desktop.defaultPanel":
                                          "plasma-desktop",
                                      "dbus-daemon": "dbus-daemon"}),
    "plasma_x11_150": (start_plasma_x11, {"kwin_x11": "kwin-x11", "plasmashell": "plasma-workspace",
                                          "/usr/share/plasma/layout-templates/org.kde.plasma.desktop.defaultPanel":
                                              "plasma-desktop",
                                          "dbus-daemon": "dbus-daemon"}, {"scale": 1.5}),
    "enlightenment": (start_enlightenment, {"enlightenment_start": "enlightenment",
                                            "dbus-daemon": "dbus-daemon"},
                      {"desktop_menu": True, "above_unlisted": True, "moves_transients": True}),
}


def missing(needs):
    return sorted({package for program, package in needs.items()
                   if not (os.path.exists(program) if program.startswith("/") else shutil.which(program))})


# --- the scenario ---------------------------------------------------------

class Steps:
    """Runs the scenario's steps in order. A step that fails is reported
    with its message; the scenario goes on after those marked `go_on` (what
    they check leaves the gauge as it was) and stops after any other."""

    def __init__(self, d, name):
        self.d, self.name, self.failed = d, name, []

    def run(self, title, action, go_on=False):
        t0 = time.monotonic()
        try:
            action()
        except Failure as error:
            self.failed.append(f"{title}: {error}")
            log(f"FAIL step '{title}': {error}")
            self.d.shoot(f"{self.name}-failed")
            if not go_on:
                raise Failure("; ".join(self.failed))
        else:
            log(f"ok   step '{title}' ({time.monotonic() - t0:.1f} s)")

    def not_here(self, title, reason):
        """A step this desktop cannot offer, in the log with why."""
        log(f"n/a  step '{title}': {reason}")


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


def drop_on_bottom_panel(d, g, area):
    """Let go over the middle of the bottom panel, taken 10 px into the
    gauge: it lands just above the panel, in the free area, where the
    pointer left it across, stays there through the window manager's answer
    and the gauge's own checks of its place, and is stored there."""
    ax, ay, aw, ah = area
    bottom = ay + ah
    x, y, w, h = g.geometry()
    g.grab_and_drop((412, (bottom + d.height) // 2))
    landed = (402, bottom - h, w, h)
    g.wait_geometry(landed)
    check(holds(lambda: g.geometry() == landed, 2.5), f"the gauge went on from {landed} to {g.geometry()}")
    place = f"@Rect(402 {bottom - h} {w} {h})"
    check(wait_until(lambda: place in g.stored()), f"the place it landed is not stored:\n{g.stored()}")


def scenario(d, name, bare_desktop=True, wayland=False, unseen_rest=False, unmanaged=False,
             desktop_menu=False, above_unlisted=False, moves_transients=False):
    steps = Steps(d, name)
    area = d.work_area()
    left, top, right = area[0], area[1], area[0] + area[2]
    log(f"free area {area}")
    state = {}

    def first_place():
        state["g"] = Gauge(d)
        state["g"].wait_geometry((W - 100, H - 100, GAUGE_W, GAUGE_H))

    steps.run("first place", first_place)
    g = state["g"]
    # For a kill from the keyboard later on: its memory is touched meanwhile.
    hog = start_hog(d, HOG_MIB, NOBODY if os.geteuid() == 0 else None, wait=False)
    # For kills that fail: each ended by the test between its tick and the
    # press, so that the kill finds it gone and its box says so.
    victims = [start_hog(d, HOG_MIB, NOBODY if os.geteuid() == 0 else None, wait=False)
               for _ in range(4)]

    def corners_show_desktop():
        """Each corner pixel of the gauge's window shows what lies beside it
        outside the window (the desktop), not black: the window is cut to
        its rounded shape, or a compositor blends its translucent corners."""
        seen = {}

        def same():
            x, y, w, h = g.geometry()
            picture = d.screenshot()
            pairs = [((x, y), (x - 1, y - 1)), ((x + w - 1, y), (x + w, y - 1)),
                     ((x, y + h - 1), (x - 1, y + h)), ((x + w - 1, y + h - 1), (x + w, y + h))]
            seen["pairs"] = [(picture.pixel(*inner), picture.pixel(*outer)) for inner, outer in pairs]
            # Once the gauge is drawn: the middle of its ball is not the desktop.
            seen["ball"] = picture.pixel(x + h // 2, y + h // 2)
            return (not near(seen["ball"], seen["pairs"][0][1], 12)
                    and all(near(inner, outer, 12) for inner, outer in seen["pairs"]))

        check(wait_until(same), "the gauge's corners against what lies beside them: "
                                f"{seen.get('pairs')}, the ball {seen.get('ball')}")

    steps.run("the desktop shows at the gauge's corners", corners_show_desktop, go_on=True)

    # Another program's window, over the gauge's first place.
    other_proc = d.spawn(["xmessage", "-name", "ferrowisp-e2e-other", "-buttons", "",
                          "-geometry", f"400x200+{W - 450}+{H - 230}", "another window"], "xmessage",
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    found = wait_until(lambda: d.windows(visible=True, classname="ferrowisp-e2e-other"))
    check(found, "xmessage did not appear")
    other = found[0]
    if not wait_until(lambda: overlap(d.geometry(other) or (0, 0, 0, 0), g.geometry()), timeout=2):
        # Placed by the window manager's own rule (KWin's Wayland session
        # does so): asked once more, as a user would drag it there.
        d.run(["xdotool", "windowmove", str(other), str(W - 450), str(H - 230)], check_rc=False)
        wait_until(lambda: overlap(d.geometry(other) or (0, 0, 0, 0), g.geometry()))
    ox, oy, ow, oh = wait_until(lambda: d.geometry(other))
    check(not bare_desktop or not overlap((*AWAY, 1, 1), (ox, oy, ow, oh)),
          f"the other window at {(ox, oy, ow, oh)} covers the bare desktop's spot {AWAY}")
    on_other = (ox + 20, oy + 20)  # clear of the gauge, its tabs and its process window
    log(f"the other window at {d.geometry(other)}")

    def above_other():
        check(wait_until(lambda: d.above(g.gauge, other)),
              "the gauge is below the window that opened after it")
        d.click(*on_other)
        check(wait_until(lambda: d.active_window() == int(other)),
              "a click on the other window did not make it the active window")
        check(holds(lambda: d.above(g.gauge, other)),
              "the gauge went below the other window when that was clicked")

    steps.run("above another window", above_other, go_on=True)

    def no_taskbar(wid, what, above=False):
        wanted = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}
        if above and above_unlisted:
            # Enlightenment 0.25 writes no _NET_WM_STATE_ABOVE for any
            # window (nor for an xterm asked above); "above another window"
            # checked where it keeps the gauge.
            log("_NET_WM_STATE_ABOVE not checked: the manager never lists it")
        elif above:
            wanted.add("_NET_WM_STATE_ABOVE")
        # A state the manager does not support it drops (awesome has no
        # pager): only those it names in _NET_SUPPORTED are kept.
        supported = set(re.findall(r"_NET_WM_STATE_\w+",
                                   d.run(["xprop", "-root", "_NET_SUPPORTED"], check_rc=False)))
        if wanted - supported:
            log(f"not in the manager's _NET_SUPPORTED, so not checked: {sorted(wanted - supported)}")
            wanted &= supported
        states = d.wm_state(wid)
        check(wanted <= states, f"the {what} has _NET_WM_STATE {sorted(states) or 'empty'}, "
                                f"lacks {sorted(wanted - states)}")

    steps.run("no taskbar entry (gauge)", lambda: no_taskbar(g.gauge, "gauge", above=True), go_on=True)

    def dock(title, pointer, docked, tab, go_on=True):
        def action():
            g.grab_and_drop(pointer)
            g.wait_geometry(docked)
            g.hover(*AWAY, tab)
            g.hover(tab[0] + tab[2] // 2, tab[1] + tab[3] // 2, docked)
        steps.run(title, action, go_on)

    # A drag starts from wherever the gauge is, so a failed dock leaves the
    # next one a fair start. Each drop puts the gauge 5 px beyond the edge, or the free area's edge
    # where a panel holds it; the tab sits flush with that edge.
    dock("dock top, fold, unfold", (510, top + 5),
         (500, top, GAUGE_W, GAUGE_H), (500, top, GAUGE_H, TAB))
    dock("dock left, fold, unfold", (left + 5, 300),
         (left, 290, GAUGE_W, GAUGE_H), (left, 290, TAB, GAUGE_H))
    if area[1] + area[3] < H:
        steps.run("a drop onto the bottom panel lands above it, and stays",
                  lambda: drop_on_bottom_panel(d, g, area), go_on=True)
    else:
        log("no panel holds the bottom edge: no drop onto it")
    right_docked = (right - GAUGE_W, 390, GAUGE_W, GAUGE_H)
    right_tab = (right - TAB, 390, TAB, GAUGE_H)
    # The rest starts from the right dock.
    dock("dock right, fold, unfold", (right - GAUGE_W + 15, 400), right_docked, right_tab, go_on=False)

    def open_popup():
        """The pointer is on the expanded gauge: a click opens the window."""
        x, y, w, h = g.geometry()
        d.click(x + w // 2, y + h // 2)
        return g.wait_popup(True)

    def popup_opens():
        state["popup"] = open_popup()
        # A picture with the first samples drawn (a tick is 1 s): what a
        # person sees here. Nothing is checked on it.
        time.sleep(1.5)
        d.shoot(name)

    def popup_placed():
        place, gauge = d.geometry(state["popup"]), g.geometry()
        check(inside(place, area), f"the process window at {place} leaves the free area {area}")
        check(not overlap(place, gauge), f"the process window at {place} covers the gauge at {gauge}")

    def popup_stays():
        """The pointer goes into the process window: the gauge folds on its
        edge, and the window stays where it opened (were it transient for the
        gauge, the manager would take it along, 68 px to the right)."""
        place = d.geometry(state["popup"])
        x, y, w, h = place
        d.move(x + w // 2, y + h // 2)
        g.wait_geometry(right_tab)
        check(holds(lambda: d.geometry(state["popup"]) == place, 1.5),
              f"the process window went from {place} to {d.geometry(state['popup'])}")

    steps.run("a click on the gauge opens the process window", popup_opens)
    steps.run("the process window beside the gauge, in the free area", popup_placed, go_on=True)
    if moves_transients:
        steps.run("the process window stays put while the gauge folds", popup_stays, go_on=True)
    steps.run("no taskbar entry (process window)",
              lambda: no_taskbar(state["popup"], "process window"), go_on=True)

    def unfold_right():
        """The gauge expanded on its right dock with the pointer on it, from
        the tab or from the expanded gauge, once it holds still."""
        check(wait_until(g._still_geometry), "the gauge did not come to rest")
        if g.geometry() != right_docked:
            g.hover(right_tab[0] + TAB // 2, right_tab[1] + GAUGE_H // 2, right_docked)
        else:
            d.move(right_docked[0] + GAUGE_W // 2, right_docked[1] + GAUGE_H // 2)

    def reopen():
        """Back to the docked gauge with its process window shown, whatever
        the step before left."""
        unfold_right()
        if not g.popup():
            open_popup()

    def close_left_open():
        """Closes the process window with the gauge's own click (and a
        message box of it with Return), so that the next step starts from a
        closed window."""
        if g.message_box():
            d.key("Return")
            check(wait_until(lambda: not g.message_box()), "the message box stays open")
        if g.popup():
            unfold_right()
            d.click(right_docked[0] + GAUGE_W // 2, right_docked[1] + GAUGE_H // 2)
            g.wait_popup(False)

    def closed_by(title, point):
        def action():
            reopen()
            d.click(*point)
            g.wait_popup(False)
        steps.run(title, action, go_on=True)
        if g.popup():
            steps.run("the gauge's click closes the process window left open", close_left_open)

    if wayland:
        # The compositor hands a click on its own background to no client:
        # the gauge, which closes its window on a raw press anywhere on X
        # and on a change of the active window, sees neither there.
        steps.not_here("a click on the bare desktop closes the process window",
                       "a click on the compositor's background reaches no X client")
    elif bare_desktop:
        closed_by("a click on the bare desktop closes the process window", AWAY)
        if desktop_menu:
            # The click opened the manager's menu, which holds the pointer
            # and takes the next click to close: a person closes it first.
            d.key("Escape")
    else:
        log("no bare desktop here: the other window covers it")
    closed_by("a click on another window closes the process window", on_other)

    def focused(wid):
        """With the keyboard, and named active where the manager names one:
        a manager may name one window active and give the keyboard to
        another."""
        return d.focus_window() == int(wid) and (unmanaged or d.active_window() == int(wid))

    def where(what, wid):
        def named(w):
            found = re.search(r'WM_CLASS\(STRING\) = (.*)', d.run(
                ["xprop", "-id", str(w), "WM_CLASS"], check_rc=False)) if w else None
            return f"{w} ({found.group(1) if found else 'no class'})"

        return (f"{named(d.active_window())} active, {named(d.focus_window())} has the "
                f"keyboard, the {what} is {int(wid)}, the gauge {int(g.gauge)}")

    def open_focused():
        reopen()
        popup = g.popup()
        check(wait_until(lambda: focused(popup)),
              f"the process window opened without the focus: {where('process window', popup)}")
        return popup

    def accessibility_on():
        """Whether the session's accessibility is on, as the gauge's toolkit
        reads it at its start: the accessibility bus's address on the root
        window (Xfce's session puts it there), or org.a11y.Status."""
        if "AT_SPI_BUS(STRING)" in d.run(["xprop", "-root", "AT_SPI_BUS"], check_rc=False):
            return True
        if "DBUS_SESSION_BUS_ADDRESS" not in d.extra_env or not shutil.which("dbus-send"):
            return False
        return any("boolean true" in d.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Get", "string:org.a11y.Status", f"string:{name}"],
            check_rc=False) for name in ("IsEnabled", "ScreenReaderEnabled"))

    def read_box(box, popup):
        """The kill's box has the keyboard; Return closes it, and the
        keyboard comes back to the process window."""
        check(wait_until(lambda: focused(box)),
              f"the message box did not get the focus: {where('box', box)}")
        d.key("Return")
        check(wait_until(lambda: not g.message_box()), "Return did not close the message box")
        check(wait_until(lambda: focused(popup)), "the focus did not come back to the process "
                                                  f"window: {where('process window', popup)}")

    def kill_said_only_where_heard():
        """A process of the user's ticked and killed from the keyboard: it
        ends, and no box comes, except where the session's accessibility is
        on: there a box that is no modal one says it, and Return closes it.
        The process window keeps the focus across two of the gauge's checks,
        which close it once another window has the focus."""
        hog_ready(hog)
        popup = open_focused()
        g.tick_by_keys(hog.pid)
        d.key("Delete")
        check(wait_until(lambda: hog.poll() is not None), "the ticked process still runs")
        if accessibility_on():
            log("the session's accessibility is on: the kill is said")
            box = wait_until(g.message_box)
            check(box, f"no box said the kill; log:\n{g.log()}")
            check("_NET_WM_STATE_MODAL" not in d.wm_state(box), "the kill's box is modal")
            read_box(box, popup)
        check(holds(lambda: not g.message_box() and g.popup() == popup and focused(popup), 2.5),
              f"after the kill: box {g.message_box()}, shown {bool(g.popup())}, "
              f"{where('process window', popup)}")
        d.key("Escape")
        g.wait_popup(False)

    def refused_kill():
        """Ticks a process, ends it and presses Delete: the kill finds it gone
        and its box says so; returns the box. A refresh of the list between
        the end and the press drops the tick instead, and no box comes: tried
        again with the next process."""
        while victims:
            victim = victims.pop(0)
            hog_ready(victim)
            g.tick_by_keys(victim.pid)
            victim.kill()
            victim.wait()
            d.key("Delete")
            box = wait_until(g.message_box)
            if box:
                said = f"（{victim.pid}）：进程已经结束"
                check(wait_until(lambda: said in g.log()), f"the box does not say {said!r}")
                # As a user, who sees the pointer slide onto the box where the
                # window manager slides it, before they click elsewhere.
                d.wait_pointer_still()
                return box
            log(f"no box: a refresh dropped the tick of {victim.pid} before the press")
        raise Failure(f"no kill found its ticked process gone; log:\n{g.log()}")

    def back_after_box():
        """The box of a kill that failed dismissed with Return: the process
        window has the focus again, and keeps it and stays open across the
        gauge's checks."""
        popup = open_focused()
        read_box(refused_kill(), popup)
        # Across two of the gauge's checks, a second apart.
        check(holds(lambda: g.popup() == popup and focused(popup), 2.5),
              f"the process window did not keep the focus: shown {bool(g.popup())}, "
              f"{where('process window', popup)}")
        # Closed for the next step; should Escape fail, the gauge's click does.
        d.key("Escape")
        if not wait_until(lambda: not g.popup(), timeout=3):
            log("Escape did not close the process window")

    def free_after_box():
        """The box of a kill left open, then a click on another window: the
        process window closes and its box with it, and the gauge can be
        dragged at once (a box that blocked the program would hold it)."""
        open_focused()
        refused_kill()
        d.click(*on_other)
        g.wait_popup(False)
        check(wait_until(lambda: not g.message_box()), "the kill's box outlived its window")
        # The pointer went to the other window: the gauge may have folded.
        unfold_right()
        g.grab_and_drop((left + 5, 300))
        g.wait_geometry((left, 290, GAUGE_W, GAUGE_H))
        g.grab_and_drop((right - GAUGE_W + 15, 400))
        g.wait_geometry(right_docked)

    for title, action in (("a kill that goes well shows nothing where no one listens",
                           kill_said_only_where_heard),
                          ("the process window keeps the focus after its message box",
                           back_after_box),
                          ("after a kill's box and a click elsewhere the gauge can be dragged",
                           free_after_box)):
        steps.run(title, action, go_on=True)
        if g.message_box() or g.popup():
            steps.run("the gauge's click closes the process window left open", close_left_open)

    def menu_and_quit():
        unfold_right()
        status = g.quit_from_menu()
        check(status == 0, f"quitting from the menu ended with {status}")
        check(g.last_geometry == right_docked,
              f"the gauge was at {g.last_geometry} under its menu, expected {right_docked}")

    steps.run("context menu, quit", menu_and_quit)

    def restart():
        again = Gauge(d)
        again.wait_geometry(right_docked)
        if unseen_rest:
            d.end(again.proc)
            return
        # Folded on its edge when it ends, it comes back folded there.
        again.hover(*AWAY, right_tab)
        d.end(again.proc)
        again = Gauge(d)
        again.wait_geometry(right_tab)
        d.end(again.proc)

    if unseen_rest:
        steps.not_here("the restarted gauge folds when the pointer leaves, and comes back folded",
                       "XWayland goes on reporting the pointer at its last place over the "
                       "restarted gauge after it has left, and no leave comes")
    steps.run("restart restores the place", restart)
    d.end(other_proc)
    if steps.failed:
        raise Failure("; ".join(steps.failed))


def scaled_scenario(d, name, scale, folds=6):
    """The gauge at a fractional scale per screen, as Plasma sets one
    (QT_SCREEN_SCALE_FACTORS, for every program of the session): docked at
    the right edge, it folds and unfolds `folds` times, whole and as a tab
    flush with the edge each time and at the same height; then dropped onto
    the bottom panel it lands above it. Sizes here are the screen's pixels:
    the gauge's and its tab's, scaled."""
    steps = Steps(d, name)
    area = d.work_area()
    right = area[0] + area[2]
    w, h, tab = round(GAUGE_W * scale), round(GAUGE_H * scale), round(TAB * scale)
    log(f"free area {area}, the gauge {w}x{h}, its tab {tab} wide")
    g = Gauge(d)
    check(wait_until(g._still_geometry), f"the gauge did not come to rest: {g.geometry()}")
    state = {}

    def dock_right():
        g.grab_and_drop((right - w + 15, d.height // 2))
        found = wait_until(lambda: (lambda p: p if p and p[0] + p[2] == right and p[2:] == (w, h)
                                    else None)(g._still_geometry()))
        check(found, f"not docked flush with the right edge {right}: {g.geometry()}, {w}x{h} expected")
        state["docked"] = found

    steps.run("dock right", dock_right)
    x, y = state["docked"][:2]
    away = (area[0] + 300, area[1] + 300)

    def fold_and_unfold():
        for turn in range(1, folds + 1):
            g.hover(*away, (right - tab, y, tab, h))
            g.hover(right - tab // 2, y + h // 2, (x, y, w, h))
            log(f"fold and unfold {turn}: the tab and the gauge flush with {right}")

    steps.run(f"fold and unfold {folds} times, flush with the edge", fold_and_unfold, go_on=True)

    def drop_on_panel():
        bottom = area[1] + area[3]
        g.grab_and_drop((area[0] + 412, (bottom + d.height) // 2))
        landed = wait_until(lambda: (lambda p: p if p and p[1] + p[3] == bottom and p[2:] == (w, h)
                                     else None)(g._still_geometry()))
        check(landed, f"not landed on the panel's edge {bottom}: {g.geometry()}")
        check(inside(landed, area), f"the gauge at {landed} leaves the free area {area}")
        check(holds(lambda: g.geometry() == landed, 2.5),
              f"the gauge went on from {landed} to {g.geometry()}")

    if area[1] + area[3] < d.height:
        steps.run("a drop onto the bottom panel lands above it, and stays", drop_on_panel, go_on=True)
    d.shoot(name)
    if steps.failed:
        raise Failure("; ".join(steps.failed))


class MatrixDesktop(Desktop):
    def shoot(self, name):
        folder = os.environ.get("FERROWISP_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, f"{name}.png")
            try:
                self.screenshot().save_png(path)
            except (subprocess.TimeoutExpired, Failure) as error:
                # The picture only helps a person look; it decides nothing.
                log(f"no screenshot {path}: {error}")
                return
            log(f"screenshot {path}")


def main(name):
    if name not in DESKTOPS:
        sys.exit(f"usage: test_desktops.py {'|'.join(DESKTOPS)}")
    session, needs, *rest = DESKTOPS[name]
    expect = dict(rest[0]) if rest else {}
    lacking = missing(needs)
    if lacking:
        log(f"{name}: not installed: {', '.join(lacking)} (Debian package{'s' if len(lacking) > 1 else ''})")
        sys.exit(SKIP)

    def grey_session(d):
        session(d)
        # So that the gauge's corners show what is behind them.
        grey_background(d)

    scale = expect.pop("scale", None)
    if scale:
        session_of_all = grey_session

        def grey_session(d):
            # What the session sets for every program in it, the gauge too.
            d.extra_env["QT_SCREEN_SCALE_FACTORS"] = str(scale)
            session_of_all(d)

    def desktop():
        if scale:
            with MatrixDesktop(round(W * scale), round(H * scale), f"desk-{name}",
                               session=grey_session) as d:
                scaled_scenario(d, name, scale)
        else:
            with MatrixDesktop(W, H, f"desk-{name}", session=grey_session) as d:
                scenario(d, name, **expect)

    sys.exit(run_tests([(name, desktop)]))


if __name__ == "__main__":
    unwind_on_signals()
    main(sys.argv[1] if len(sys.argv) > 1 else "")
