#!/usr/bin/env python3
"""The gauge as a native Wayland client on sway, which offers the layer
shell: sway runs nested on an Xvfb (its X11 backend, the software renderer)
as an ordinary user, as it refuses root, and the gauge runs as that user on
it. The pointer and the keyboard are the outer server's (xdotool there).

A layer surface has no X window to ask: what is checked is what the outer
screenshot shows and what the gauge logs of its surfaces ("layer surface
monitotWindow at 924,668 86x32 on X11-1", "layer surface
monitorwindowWindow gone").

Outputs come and go with `swaymsg create_output` (sway's X11 backend opens
a window for each on the outer server) and a close request to that window
(it removes the output). The cases may be named on the command line.

Skipped (status 77), naming the Debian packages, where sway, weston-terminal
(the other window), Qt's Wayland platform or its layer-shell plugin is
missing.
"""

import ctypes
import json
import os
import re
import shutil
import subprocess
import sys

from desktop import (Desktop, Failure, GAUGE_H, GAUGE_W, GREY, PATIENCE, POPUP_H, POPUP_W, TAB,
                     TICKS_LINE, as_user, check, holds, log, near, overlap, run_tests,
                     unwind_on_signals, wait_until)

SKIP = 77
W, H = 1024, 768  # sway's output on its X11 backend
OUTER_W, OUTER_H = 1280, 1024
NOBODY = (65534, 65534)
AWAY = (300, 400)
PLUGINS = "/usr/lib/x86_64-linux-gnu/qt5/plugins"
NEEDS = {
    "sway": "sway",
    "swaybg": "swaybg",
    "weston-terminal": "weston",
    f"{PLUGINS}/platforms/libqwayland-generic.so": "qtwayland5",
    f"{PLUGINS}/wayland-shell-integration/liblayer-shell.so": "layer-shell-qt",
}
SURFACE = re.compile(r"^ferrowisp: layer surface (\S+) at (-?\d+),(-?\d+) (\d+)x(\d+) on (\S+)$", re.M)


class _X:
    """The few calls of libX11 that no X program of the set-up makes."""

    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                        ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = self.lib.XOpenDisplay(display.encode())
        check(self.dpy, f"cannot open the X display {display}")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.lib.XCloseDisplay(self.dpy)

    def atom(self, name):
        return self.lib.XInternAtom(self.dpy, name.encode(), 0)

    def ask_close(self, window):
        """WM_DELETE_WINDOW to `window`, as a window manager's close button
        sends it: an XClientMessageEvent (type, serial, send_event, display,
        window, message_type, format, data) in longs."""
        event = (ctypes.c_long * 24)()
        event[0] = 33  # ClientMessage
        event[4] = window
        event[5] = self.atom("WM_PROTOCOLS")
        event[6] = 32
        event[7] = self.atom("WM_DELETE_WINDOW")
        check(self.lib.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event)),
              "XSendEvent failed")
        self.lib.XFlush(self.dpy)


def missing():
    return sorted({package for program, package in NEEDS.items()
                   if not (os.path.exists(program) if program.startswith("/")
                           else shutil.which(program))})


class SwayDesktop(Desktop):
    """An Xvfb with sway nested on it, run as nobody; `scale` is its
    output's. Programs run on sway (`wayland`); the pointer, the keyboard
    and the screenshots are the outer server's, sway's picture at `offset`."""

    client_prefix = as_user(*NOBODY)
    slow_drag = False

    def __init__(self, name, scale=None, outer=(OUTER_W, OUTER_H)):
        self.scale = scale
        super().__init__(*outer, name, session=SwayDesktop._start_sway)

    def _start_sway(self):
        self.hand_over(*NOBODY)
        # sway's X11 backend takes a window's close request (an output's
        # window closed on the outer server removes that output) only where
        # the atoms of the request exist before it starts: nothing on a bare
        # Xvfb has made them.
        with _X(self.display) as x:
            x.atom("WM_PROTOCOLS")
            x.atom("WM_DELETE_WINDOW")
        report = os.path.join(self.runtime, "session.env")
        config = os.path.join(self.root, "sway.conf")
        with open(config, "w") as f:
            f.write("output * bg #808080 solid_color\n")
            if self.scale:
                f.write(f"output * scale {self.scale}\n")
            # The socket sway gives its children, written where the test reads it.
            f.write(f"exec sh -c 'echo WAYLAND_DISPLAY=$WAYLAND_DISPLAY DISPLAY=$DISPLAY "
                    f"SWAYSOCK=$SWAYSOCK "
                    f"> {report}.new; mv {report}.new {report}'\n")
        os.chmod(config, 0o644)
        self.sway = self.spawn(as_user(*NOBODY) + ["sway", "-c", config], "sway",
                               env=self.env(WLR_BACKENDS="x11", WLR_RENDERER="pixman",
                                            WLR_NO_HARDWARE_CURSORS="1"),
                               stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(self.root, "sway.log"), "w"))

        def reported():
            check(self.sway.poll() is None, f"sway ended with {self.sway.returncode}")
            return os.path.exists(report) and open(report).read().strip()

        text = wait_until(reported)
        check(text, f"sway reported no socket within {PATIENCE} s")
        values = dict(re.findall(r"(\w+)=(\S*)", text))
        self.wayland = values.get("WAYLAND_DISPLAY")
        self.xwayland = values.get("DISPLAY")  # empty where sway runs no XWayland
        self.swaysock = values.get("SWAYSOCK")
        self.offset = self.compositor_picture("sway")
        log(f"sway: {self.wayland}, its picture at {self.offset}")

    def wayland_env(self, **extra):
        # As in a sway session: its XWayland's display beside its socket, and
        # the socket of its IPC, which names sway.
        env = self.env(WAYLAND_DISPLAY=self.wayland, XDG_SESSION_TYPE="wayland",
                       SWAYSOCK=self.swaysock, **extra)
        if self.xwayland:
            env["DISPLAY"] = self.xwayland
        else:
            del env["DISPLAY"]
        return env

    def swaymsg(self, *args):
        return self.run(self.client_prefix + ["swaymsg", "-s", self.swaysock] + list(args),
                        env=self.wayland_env())

    def outputs(self):
        """sway's outputs by name: (x, y, width, height) in the layout."""
        return {o["name"]: tuple(o["rect"][k] for k in ("x", "y", "width", "height"))
                for o in json.loads(self.swaymsg("-r", "-t", "get_outputs")) if o["active"]}

    def outer_windows(self):
        """The windows on the outer server's root: sway's outputs."""
        text = self.run(["xwininfo", "-root", "-children"], env=self.screen_env())
        return [int(m.group(1), 16) for m in re.finditer(r"^\s+(0x[0-9a-f]+) ", text, re.M)]

    def add_output(self, at):
        """A new output of sway's (its X11 backend makes a window for it on
        the outer server, at its corner): its window is moved to `at` there.
        Its name and window."""
        names, windows = set(self.outputs()), set(self.outer_windows())
        self.swaymsg("create_output")
        added = wait_until(lambda: set(self.outputs()) - names)
        check(added, "sway made no output")
        window = wait_until(lambda: set(self.outer_windows()) - windows)
        check(window, "sway's new output has no window on the outer server")
        window = window.pop()
        self.run(["xdotool", "windowmove", str(window), str(at[0]), str(at[1])],
                 env=self.screen_env())
        check(wait_until(lambda: (self.geometry(window, outer=True) or ())[:2] == tuple(at)),
              f"the new output's window is not at {at}")
        return added.pop(), window

    def remove_output(self, name, window):
        """Closes the output's window on the outer server: sway removes it."""
        with _X(self.screen_display) as x:
            x.ask_close(window)
        check(wait_until(lambda: name not in self.outputs()), f"sway kept the output {name}")

    def picture(self):
        """What sway shows, in its own (physical) pixels."""
        return self.screenshot().crop(*self.offset, W, H)

    def spawn_client(self, args, label, **kwargs):
        return self.spawn(as_user(*NOBODY) + args, label, env=self.wayland_env(), **kwargs)


class LayerGauge:
    """The real binary on the nested compositor, as the user it runs as
    (`d.client_prefix`: nobody on sway)."""

    def __init__(self, d, extra_env=None):
        self.d = d
        self.log_path = os.path.join(d.root, f"ferrowisp-{len(d.procs)}.log")
        binary = os.environ.get("FERROWISP_BINARY") or sys.exit("FERROWISP_BINARY is not set")
        self.proc = d.spawn(d.client_prefix + [binary], "ferrowisp",
                            env=d.wayland_env(**(extra_env or {})),
                            stdout=subprocess.DEVNULL, stderr=open(self.log_path, "w"))
        check(wait_until(lambda: self.surfaces("monitotWindow")),
              f"the gauge made no layer surface; log:\n{self.log()}")

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def diagnostics(self):
        """The program's own debug lines, without the category's prefix."""
        prefix = "ferrowisp: "
        return "\n".join(line[len(prefix):] for line in self.log().splitlines()
                         if line.startswith(prefix))

    def layouts(self, name):
        """Where the window `name` was laid out, each time, and on which
        output, as logged (whether the program still runs or not)."""
        return [(tuple(map(int, m.group(2, 3, 4, 5))), m.group(6))
                for m in SURFACE.finditer(self.log()) if m.group(1) == name]

    def surfaces(self, name):
        """Where the window `name` was laid out, each time, as logged."""
        self.alive()
        return [rect for rect, _ in self.layouts(name)]

    def alive(self):
        check(self.proc.poll() is None, f"ferrowisp ended with {self.proc.returncode}")

    def geometry(self):
        found = self.surfaces("monitotWindow")
        return found[-1] if found else None

    def placed(self):
        """Where the gauge was last laid out, and on which output."""
        self.alive()
        found = self.layouts("monitotWindow")
        return found[-1] if found else None

    def wait_placed(self, expected, output):
        expected = (tuple(expected), output)
        if not wait_until(lambda: self.placed() == expected):
            raise Failure(f"gauge at {self.placed()}, expected {expected}; log:\n{self.log()}")

    def wait_geometry(self, expected):
        expected = tuple(expected)
        if not wait_until(lambda: self.geometry() == expected):
            raise Failure(f"gauge at {self.geometry()}, expected {expected}")

    def hover(self, x, y, expected):
        self.d.move(x, y)
        self.wait_geometry(expected)

    def drag(self, pointer):
        """Takes the gauge 10 px into it and lets it go at `pointer`. Where
        the desktop asks for it (`d.slow_drag`), each step waits for the
        gauge to follow, as a user does who watches it move."""
        x, y, _, _ = self.geometry()
        if not self.d.slow_drag:
            self.d.drag((x + 10, y + 10), pointer, steps=8)
            return
        laid = [len(self.surfaces("monitotWindow"))]

        def followed():
            # Pacing, not a check: a step that moves nothing (the pointer
            # held at an edge) lays nothing out.
            wait_until(lambda: len(self.surfaces("monitotWindow")) > laid[0], timeout=3)
            laid[0] = len(self.surfaces("monitotWindow"))

        self.d.drag((x + 10, y + 10), pointer, steps=8, after_step=followed)

    def has_keyboard(self, name):
        """Whether the window `name` has the keyboard, as last logged."""
        text = self.log()
        got = text.rfind(f"layer surface {name} has the keyboard")
        others = [m.start() for m in re.finditer(r"layer surface \S+ has the keyboard", text)]
        return got >= 0 and got == others[-1] and got > text.rfind(f"layer surface {name} gone")

    def popup_shown(self):
        """The process window's place while it is shown, else None."""
        text = self.log()
        shown = [m for m in SURFACE.finditer(text) if m.group(1) == "monitorwindowWindow"]
        gone = text.rfind("layer surface monitorwindowWindow gone")
        if not shown or gone > shown[-1].start():
            return None
        return tuple(map(int, shown[-1].group(2, 3, 4, 5)))


def light(colour):
    return all(c >= 200 for c in colour)


def drawn_whole(d, rect, scale=1.0):
    """The screen shows the unfolded gauge at `rect` (logical pixels): its
    light panel to the right of the ball, grey beyond its right edge."""
    x, y, w, h = rect

    def seen():
        picture = d.picture()
        panel = picture.pixel(int((x + w - 12) * scale), int((y + h // 2) * scale))
        return light(panel)

    return wait_until(seen)


def scenario(d):
    g = LayerGauge(d)
    first = (W - 100, H - 100, GAUGE_W, GAUGE_H)
    g.wait_geometry(first)
    check(drawn_whole(d, first), "the screen does not show the gauge at its first place")
    log("ok   first place, drawn there")

    # Another program's window: sway tiles it over the whole output.
    terminal = d.spawn_client(["weston-terminal"], "weston-terminal",
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(wait_until(lambda: not near(d.picture().pixel(*AWAY), GREY, 12)),
          "weston-terminal did not appear")
    check(drawn_whole(d, first), "the gauge is not shown above the other window")
    log("ok   above another window")

    g.drag((500, 300))
    g.wait_geometry((490, 290, GAUGE_W, GAUGE_H))
    check(drawn_whole(d, (490, 290, GAUGE_W, GAUGE_H)), "the screen does not show the drop")
    log("ok   dragged and dropped where dropped")

    for title, pointer, docked, tab in (
            ("top", (510, 5), (500, 0, GAUGE_W, GAUGE_H), (500, 0, GAUGE_H, TAB)),
            ("left", (5, 300), (0, 290, GAUGE_W, GAUGE_H), (0, 290, TAB, GAUGE_H)),
            ("right", (W - GAUGE_W + 15, 400), (W - GAUGE_W, 390, GAUGE_W, GAUGE_H),
             (W - TAB, 390, TAB, GAUGE_H))):
        g.drag(pointer)
        g.wait_geometry(docked)
        g.hover(*AWAY, tab)
        g.hover(tab[0] + tab[2] // 2, tab[1] + tab[3] // 2, docked)
        check(drawn_whole(d, docked), f"the screen does not show the gauge docked {title}")
        log(f"ok   docked {title}, folded on leave, unfolded on enter")
    right = (W - GAUGE_W, 390, GAUGE_W, GAUGE_H)
    right_tab = (W - TAB, 390, TAB, GAUGE_H)

    def unfold():
        """The gauge unfolded with the pointer on it, from its tab if the
        pointer left it."""
        if g.geometry() != right:
            g.hover(right_tab[0] + TAB // 2, right_tab[1] + GAUGE_H // 2, right)
        d.move(right[0] + GAUGE_W // 2, right[1] + GAUGE_H // 2)

    def open_popup():
        unfold()
        d.click(right[0] + GAUGE_W // 2, right[1] + GAUGE_H // 2)
        place = wait_until(g.popup_shown)
        check(place, "a click on the gauge opened no process window")
        return place

    place = open_popup()
    check(place[2:] == (POPUP_W, POPUP_H), f"the process window is {place[2:]}")
    check(0 <= place[0] and place[0] + place[2] <= W and 0 <= place[1]
          and place[1] + place[3] <= H, f"the process window at {place} leaves the output")
    check(not overlap(place, right), f"the process window at {place} covers the gauge")
    # Its header is green, over the terminal's dark background.
    header = (place[0] + 100, place[1] + 5)
    check(wait_until(lambda: (lambda c: c[1] > c[0] + 30)(d.picture().pixel(*header))),
          "the screen does not show the process window where it was laid out")
    log(f"ok   the process window beside the gauge at {place}")

    # The keyboard: the table's keys tick a row (each tick logs the list).
    check(wait_until(lambda: g.has_keyboard("monitorwindowWindow")),
          f"the process window did not get the keyboard; log:\n{g.log()}")
    before = len(TICKS_LINE.findall(g.diagnostics()))
    d.key("Up")
    d.key("space")
    check(wait_until(lambda: len(TICKS_LINE.findall(g.diagnostics())) > before),
          f"the process window's table did not take its keys; log:\n{g.log()}")
    d.key("space")  # untick: nothing is killed here
    log("ok   the process window takes the keyboard")

    d.click(*AWAY)
    check(wait_until(lambda: not g.popup_shown()),
          "a click on another window left the process window open")
    log("ok   a click on another window closes the process window")

    open_popup()
    unfold()
    d.click(right[0] + GAUGE_W // 2, right[1] + GAUGE_H // 2)
    check(wait_until(lambda: not g.popup_shown()), "the gauge's second click left it open")
    log("ok   the gauge's click closes it")

    # The context menu at the pointer, its own small surface.
    unfold()
    pointer = (right[0] + GAUGE_W // 2, right[1] + GAUGE_H // 2)
    menus = len(g.surfaces("QMenuClassWindow"))
    d.click(*pointer, button=3)
    check(wait_until(lambda: len(g.surfaces("QMenuClassWindow")) > menus),
          "a right click opened no menu")
    mx, my, mw, mh = g.surfaces("QMenuClassWindow")[-1]
    check(mw < W // 2 and mh < H // 2, f"the menu is {mw}x{mh}: not a menu's size")
    check(abs(mx - pointer[0]) <= mw and abs(my - pointer[1]) <= mh,
          f"the menu at {mx},{my} is not at the pointer {pointer}")
    d.key("Down", "Down", "Return")
    try:
        status = g.proc.wait(PATIENCE)
    except subprocess.TimeoutExpired:
        raise Failure("ferrowisp did not end after 退出 from its menu")
    check(status == 0, f"quitting from the menu ended with {status}")
    log("ok   context menu at the pointer, quit")

    # KWin gives the pointer to the menu, and the gauge folds behind it (a
    # fold under way ends in the store); sway leaves it unfolded.
    rest = right if g.layouts("monitotWindow")[-1][0] == right else right_tab
    again = LayerGauge(d)
    again.wait_geometry(rest)
    if rest == right_tab:
        again.hover(right_tab[0] + TAB // 2, right_tab[1] + GAUGE_H // 2, right)
    check(drawn_whole(d, right), "the restarted gauge is not shown where it was")
    again.hover(*AWAY, right_tab)
    d.end(again.proc)
    again = LayerGauge(d)
    again.wait_geometry(right_tab)
    d.end(again.proc)
    log("ok   restart restores the place, docked and folded")
    d.end(terminal)


def scaled(d):
    """At scale 1.5 the output is 683x512 logical pixels: the first place is
    counted in those, and the screen shows the gauge there, 1.5 times as
    large."""
    lw, lh = int(W / 1.5), int(H / 1.5)  # sway rounds down
    g = LayerGauge(d)
    first = (lw - 100, lh - 100, GAUGE_W, GAUGE_H)
    g.wait_geometry(first)
    check(drawn_whole(d, first, 1.5), "the screen does not show the gauge at scale 1.5")
    d.end(g.proc)


def shown_at(d, rect, shift=(0, 0)):
    """The outer screen shows the unfolded gauge at `rect`, in sway's layout
    at scale 1, of an output whose window is `shift` away from its place in
    the layout."""
    x, y, w, h = rect
    return wait_until(lambda: light(d.screenshot().pixel(x + w - 12 + shift[0],
                                                         y + h // 2 + shift[1])))


def within(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


def write_store(d, general, output, place):
    """The gauge's store as it writes it, as nobody's: the gauge floating and
    unfolded, its corner `place` on the output `output`, the one it was last
    put on, and `general` the corner an X session reads."""
    text = (f"[General]\ngeometry=@Rect({general[0]} {general[1]} {GAUGE_W} {GAUGE_H})\n"
            f"output={output}\nshowall=true\nside=-1\n\n[outputs]\n"
            f"{output}\\geometry=@Rect({place[0]} {place[1]} {GAUGE_W} {GAUGE_H})\n"
            f"{output}\\showall=true\n{output}\\side=-1\n")
    folder = os.path.join(d.config, "Quorvel")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "Ferrowisp.conf")
    with open(path, "w") as f:
        f.write(text)
    for made in (folder, path):
        os.chown(made, *NOBODY)


def outputs(d):
    """A second output added, moved in the layout and removed while the
    gauge is on it, and another added: its place kept for its output, and
    never lost. sway's outputs lie side by side in its layout and their
    windows on the outer server likewise, so that at first a place in the
    layout is the same place on the outer screen."""
    first = "X11-1"
    second, window = d.add_output((W, 0))
    check(d.outputs()[second] == (W, 0, W, H), f"sway's outputs: {d.outputs()}")

    # The store as the gauge writes it: its place on the second output, and
    # the three values an X session reads.
    write_store(d, (924, 668), "X11-2", (300, 200))
    g = LayerGauge(d)
    g.wait_placed((W + 300, 200, GAUGE_W, GAUGE_H), second)
    check(shown_at(d, (W + 300, 200, GAUGE_W, GAUGE_H)),
          "the screen does not show the gauge on the second output")
    log("ok   started on its output, at its place there")

    g.drag((W + 500, 400))
    dropped = (W + 490, 390, GAUGE_W, GAUGE_H)
    g.wait_placed(dropped, second)
    check(shown_at(d, dropped), "the screen does not show the drop on the second output")
    d.end(g.proc)

    # The second output put further right: the gauge comes back at its
    # place on it, not at the same place of the layout.
    d.swaymsg("output", first, "pos", "0", "0")
    d.swaymsg("output", second, "pos", str(W + 300), "0")
    check(wait_until(lambda: d.outputs().get(second, (0,))[0] == W + 300),
          f"sway did not move {second}: {d.outputs()}")
    g = LayerGauge(d)
    back = (W + 300 + 490, 390, GAUGE_W, GAUGE_H)
    g.wait_placed(back, second)
    check(shown_at(d, back, (-300, 0)), "the screen does not show the gauge back on its output")
    log("ok   restart: back on its output at its place, the output moved in the layout")

    # Its output removed: the gauge is laid out anew, wholly on the other.
    d.remove_output(second, window)
    check(wait_until(lambda: (lambda p: p and p[1] == first and within(p[0], (0, 0, W, H)))(
        g.placed())), f"the gauge is not on {first} after {second} went: {g.placed()}; "
                      f"log:\n{g.log()}")
    rest = g.placed()[0]
    check(shown_at(d, rest), f"the screen does not show the gauge at {rest} on {first}")
    g.alive()
    log(f"ok   its output removed: shown wholly on {first} at {rest}")

    # Another output added: not the one it was on (sway names each anew), so
    # the gauge stays where it is.
    third, third_window = d.add_output((W, 0))
    check(holds(lambda: g.placed() == (rest, first), 2),
          f"the gauge moved when {third} came: {g.placed()}")
    check(shown_at(d, rest), f"the screen does not show the gauge at {rest} after {third} came")
    log(f"ok   {third} added: the gauge stays at {rest}")

    d.end(g.proc)
    g = LayerGauge(d)
    g.wait_placed(rest, first)
    d.end(g.proc)
    log("ok   restart with its output gone: where it was shown last")

    # A monitor plugged in again: the gauge was last put on an output that
    # is not there at its start (sway names the next output it makes X11-4,
    # as it never names one twice), and goes back to its place on it when
    # it comes.
    coming = "X11-4"
    write_store(d, (100, 100), coming, (200, 150))
    g = LayerGauge(d)
    g.wait_placed((100, 100, GAUGE_W, GAUGE_H), first)
    fourth, _ = d.add_output((W, 0))
    check(fourth == coming, f"sway named its new output {fourth}, not {coming}")
    x, y, _, _ = d.outputs()[fourth]
    home = (x + 200, y + 150, GAUGE_W, GAUGE_H)
    g.wait_placed(home, fourth)
    check(shown_at(d, home, (W - x, -y)), f"the screen does not show the gauge back on {fourth}")
    d.end(g.proc)
    log(f"ok   its output back: the gauge back on {fourth} at its place there")

    # The output in the middle removed: sway moves the next one into its
    # place, under the gauge, which is laid out anew there without a move.
    write_store(d, (924, 668), third, (300, 200))
    check(d.outputs()[third][:2] == (W, 0) and d.outputs()[fourth][0] > W,
          f"sway's outputs: {d.outputs()}")
    g = LayerGauge(d)
    middle = (W + 300, 200, GAUGE_W, GAUGE_H)
    g.wait_placed(middle, third)
    d.remove_output(third, third_window)
    check(wait_until(lambda: d.outputs().get(fourth, (0,))[0] == W),
          f"sway did not move {fourth} into the place of {third}: {d.outputs()}")
    g.wait_placed(middle, fourth)
    check(shown_at(d, middle), f"the screen does not show the gauge on {fourth}")
    d.end(g.proc)
    log(f"ok   {third} removed from between two: shown on {fourth}, which took its place")


def main():
    lacking = missing()
    if lacking:
        log(f"not installed: {', '.join(lacking)} (Debian packages)")
        sys.exit(SKIP)
    if os.geteuid() != 0:
        log("not root: sway and the gauge run as nobody")
        sys.exit(SKIP)

    def case(name, run, scale, outer):
        def go():
            with SwayDesktop(name, scale, outer) as d:
                run(d)
        return name, go

    cases = [case("layershell", scenario, None, (OUTER_W, OUTER_H)),
             case("layershell-scale", scaled, "1.5", (OUTER_W, OUTER_H)),
             case("layershell-outputs", outputs, None, (2 * W, OUTER_H))]
    sys.exit(run_tests([(name, go) for name, go in cases
                        if len(sys.argv) < 2 or name in sys.argv[1:]]))


if __name__ == "__main__":
    unwind_on_signals()
    main()
