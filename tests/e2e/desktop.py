"""A throwaway X desktop for driving the real ferrowisp binary like a person.

A Desktop starts its own Xvfb (the server picks a free display number and
reports it through -displayfd) with openbox on it, gives every program a fresh
HOME, config and runtime directory, and stops everything it started, by pid,
when the test ends: normally, on an exception, or on SIGTERM/SIGINT from ctest.
Should the driver itself be killed outright, its children get SIGKILL from the
kernel (PR_SET_PDEATHSIG), so no X server outlives a test.

Only the Python standard library is used, plus xdotool, ImageMagick's import
and the X programs named in scripts/setup.
"""

import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# The one copy of the program's sizes and of the debug lines these tests
# read. The sizes come from src/core/placement.h (the gauge, its tab) and
# src/core/processlayout.h (the process window, its table); the lines from
# src/core/diagnostics.h, whose definitions tst_diagnostics pins word for
# word. A change there comes here.
GAUGE_W, GAUGE_H = 86, 32
TAB = 18
POPUP_W, POPUP_H = 230, 320
COLUMN_W = (120, 40, 40, 30)  # name, CPU, memory, tick
ROW_H = 25
# animationLine(): "animationfinished true" or "animationfinished false".
ANIMATION_LINE = "animationfinished"
# shapeLine(): "window shaped true" (cut to what it draws: no compositing
# manager runs) or "window shaped false".
SHAPED_LINE, WHOLE_LINE = "window shaped true", "window shaped false"
# killListLine() of one ticked pid: ("1234"); of any ticks: () for none,
# ("1234", "1240") for two.
ONE_TICK_LINE = re.compile(r'^\("(\d+)"\)$', re.M)
TICKS_LINE = re.compile(r'^\((?:"\d+"(?:, "\d+")*)?\)$', re.M)
# The title of the process window's message boxes (the kill's outcome).
KILL_BOX_TITLE = "杀死进程"

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def log(*parts):
    print(*parts, flush=True)


# How long a wait for a state may take before it counts as never reached:
# far more than any step takes on a slow or fully busy machine, since a wait
# that succeeds returns as soon as the state is there.
PATIENCE = 30


def wait_until(predicate, timeout=PATIENCE, step=0.05):
    """The first true value of predicate() within timeout seconds, else None."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


def holds(predicate, seconds=0.6):
    """Whether predicate() is true now and stays true across `seconds`: for
    a state that must last, once what could change it has happened."""
    end = time.monotonic() + seconds
    while True:
        if not predicate():
            return False
        if time.monotonic() >= end:
            return True
        time.sleep(0.1)


def write_figures(path, percent):
    """Writes, in the form of procps-ng's `free -m`, a memory of `percent` in
    use, for a fake free that prints the file (FERROWISP_E2E_FREE)."""
    total, available = 10000, 10000 - percent * 100
    with open(path + ".new", "w") as f:
        f.write("               total        used        free      shared  buff/cache   available\n"
                f"Mem:           {total}        {total - available}       {available}"
                f"          12        1251       {available}\n"
                "Swap:              0           0           0\n")
    os.replace(path + ".new", path)  # the gauge never reads half a file


# --- images ---------------------------------------------------------------

class Image:
    """An RGB picture: rows of bytes, 3 per pixel."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        check(0 <= x < self.width and 0 <= y < self.height,
              f"pixel ({x}, {y}) outside the {self.width}x{self.height} picture")
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        rows = [self.data[(r * self.width + x0) * 3:(r * self.width + x1) * 3]
                for r in range(y0, y1)]
        return Image(x1 - x0, y1 - y0, b"".join(rows))

    def save_png(self, path):
        raw = b"".join(b"\0" + self.data[r * self.width * 3:(r + 1) * self.width * 3]
                       for r in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            out.write(chunk(b"IEND", b""))


def parse_ppm(blob):
    """A binary PPM (P6, maxval 255), as ImageMagick writes it."""
    header = re.match(rb"P6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", blob)
    check(header is not None, "not a P6 picture")
    width, height, maxval = (int(g) for g in header.groups())
    check(maxval == 255, f"PPM maxval {maxval}")
    data = blob[header.end():header.end() + width * height * 3]
    check(len(data) == width * height * 3, "short PPM")
    return Image(width, height, data)


def read_png(path):
    """An 8-bit RGB or RGBA non-interlaced PNG, as RGB (alpha dropped)."""
    blob = open(path, "rb").read()
    check(blob[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            check(depth == 8 and colour in (2, 6) and interlace == 0,
                  f"{path}: unsupported PNG form")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for r in range(height):
        kind = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    rgb = b"".join(bytes(v for i, v in enumerate(row) if i % channels < 3) for row in rows)
    return Image(width, height, rgb)


def near(colour, expected, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def overlap(a, b):
    """Whether the rectangles (x, y, w, h) `a` and `b` share a pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


# --- the desktop ----------------------------------------------------------

# The desktop's background in the tests that look at the gauge's edges: a
# mid grey, against which black corners show (on a black one they hide).
GREY = (128, 128, 128)


def grey_background(desktop):
    """Paints the root window mid grey, as a desktop's wallpaper would be.
    hsetroot also publishes it as the wallpaper (_XROOTPMAP_ID), which a
    compositing manager such as xfwm4's draws the desktop from (without it,
    black); xsetroot only paints the root."""
    colour = "#%02x%02x%02x" % GREY
    desktop.run(["xsetroot", "-solid", colour], env=desktop.screen_env())
    if shutil.which("hsetroot"):
        desktop.run(["hsetroot", "-solid", colour], env=desktop.screen_env())


def start_openbox(desktop):
    desktop.spawn(["openbox", "--sm-disable"], "openbox",
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.wait_wm("openbox")


def start_grey_openbox(desktop):
    """openbox on a mid grey desktop (a session for Desktop)."""
    start_openbox(desktop)
    grey_background(desktop)


class Desktop:
    """An X server of the given size with a window manager on it (openbox
    unless `session` says otherwise), and the programs started on it.

    session(desktop) starts the window manager and whatever belongs to the
    desktop (panels, a compositor), and returns once they are ready. A
    session may run the programs on a server of its own inside this one (a
    nested Wayland compositor and its XWayland): `display` is then where
    programs run, while the pointer, the keyboard and screenshots stay on
    `screen_display`, where that server's picture sits at `offset`."""

    def __init__(self, width, height, name="e2e", session=start_openbox):
        self.width, self.height = width, height
        self.session = session
        self.procs = []          # (Popen, label), stopped in reverse order
        self.extra_env = {}      # what every program on this desktop gets
        self.offset = (0, 0)
        self.root = tempfile.mkdtemp(prefix=f"ferrowisp-{name}-")
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.root, "config")
        self.runtime = os.path.join(self.root, "runtime")
        for d in (self.home, self.config, self.runtime):
            os.makedirs(d, mode=0o700)
        self.display = self.screen_display = None
        self._start_x()

    # lifecycle

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None:
            # What the programs said is the best clue to a failure.
            for name in sorted(os.listdir(self.root)):
                if name.endswith(".log"):
                    text = open(os.path.join(self.root, name), errors="replace").read()
                    if text.strip():
                        log(f"--- {name}\n{text[-3000:]}")
        self.stop()
        return False

    def spawn(self, args, label, env=None, **kwargs):
        proc = subprocess.Popen(args, env=env or self.env(), preexec_fn=_die_with_parent,
                                stdin=subprocess.DEVNULL, **kwargs)
        self.procs.append((proc, label))
        return proc

    def end(self, proc, timeout=5):
        """Stops one program that this desktop started, by its pid."""
        if proc.poll() is None:
            os.kill(proc.pid, signal.SIGTERM)
            try:
                proc.wait(timeout)
            except subprocess.TimeoutExpired:
                os.kill(proc.pid, signal.SIGKILL)
                proc.wait()
        self.procs = [(p, l) for p, l in self.procs if p is not proc]

    def stop(self):
        for proc, _ in reversed(list(self.procs)):
            try:
                self.end(proc)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.root, ignore_errors=True)

    def _start_x(self):
        read_end, write_end = os.pipe()
        self.xvfb = self.spawn(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
            "Xvfb", env=dict(os.environ), pass_fds=(write_end,),
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.root, "xvfb.log"), "w"))
        self.display = self._display_from(read_end, write_end, "Xvfb", "xvfb.log")
        self._start_session()

    def _display_from(self, read_end, write_end, server, logname):
        """The display the server wrote to its -displayfd pipe, once it
        accepts clients; closes both ends."""
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            part = os.read(read_end, 16)
            if not part:
                break
            number += part
        os.close(read_end)
        check(number.strip().isdigit(), f"{server} did not start (see {self.root}/{logname})")
        return ":" + number.decode().strip()

    def _start_session(self):
        self.screen_display = self.display
        self.session(self)
        log(f"desktop {self.width}x{self.height} on {self.display}")

    def wait_wm(self, name):
        """Waits for a window manager to announce itself: the root's
        _NET_SUPPORTING_WM_CHECK names a window that names itself."""
        def announced():
            found = re.search(r"window id # (0x[0-9a-f]+)",
                              self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check_rc=False))
            return found and "window id #" in self.run(
                ["xprop", "-id", found.group(1), "_NET_SUPPORTING_WM_CHECK"], check_rc=False)
        check(wait_until(announced), f"{name} did not come up within {PATIENCE} s")

    def start_bus(self, command_prefix=None):
        """A D-Bus session bus for the programs of this desktop, run as
        command_prefix says (as_user()) when given."""
        bus = self.spawn(list(command_prefix or [])
                         + ["dbus-daemon", "--session", "--nofork", "--print-address=1"], "dbus",
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        check(address, "dbus-daemon did not start")
        self.extra_env["DBUS_SESSION_BUS_ADDRESS"] = address

    def hand_over(self, uid, gid):
        """Makes HOME, the config and the runtime directory those of another
        user, for programs run as that user (see as_user)."""
        os.chmod(self.root, 0o755)
        for d in (self.home, self.config, self.runtime):
            os.chown(d, uid, gid)

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "WAYLAND_", "XDG_", "DBUS_SESSION"))}
        env.update(DISPLAY=self.display, HOME=self.home, XDG_CONFIG_HOME=self.config,
                   XDG_RUNTIME_DIR=self.runtime, LANG="C.UTF-8")
        env.update(self.extra_env)
        env.update(extra)
        return env

    @property
    def nested(self):
        """Programs run on a server inside the one that takes the input (a
        nested Wayland compositor's XWayland)."""
        return self.screen_display != self.display

    def screen_env(self):
        """The environment of the server that takes the input and shows the
        picture (the outer one, under a nested compositor)."""
        env = self.env(DISPLAY=self.screen_display)
        if self.nested:
            env.pop("XAUTHORITY", None)  # the inner server's
        return env

    def run(self, args, check_rc=True, env=None, command_prefix=None):
        done = subprocess.run(list(command_prefix or []) + args, env=env or self.env(),
                              capture_output=True, text=True, timeout=20)
        if check_rc:
            check(done.returncode == 0, f"{' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout

    # pointer and keyboard

    def xdo(self, *args):
        """xdotool on the server that takes the input."""
        return self.run(["xdotool"] + [str(a) for a in args], env=self.screen_env())

    def _pointer_to(self, x, y):
        self.xdo("mousemove", x + self.offset[0], y + self.offset[1])

    def pointer(self):
        """Where the pointer is, in this desktop's coordinates."""
        out = self.xdo("getmouselocation", "--shell")
        at = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(at["X"]) - self.offset[0], int(at["Y"]) - self.offset[1]

    def wait_pointer_still(self):
        """Until the pointer stays where it is across two looks a tenth of a
        second apart: Enlightenment slides it onto a dialog it has just shown,
        and a click sent meanwhile lands where the slide has got to."""
        last = [None]

        def still():
            now = self.pointer()
            same, last[0] = now == last[0], now
            return same

        check(wait_until(still, step=0.1), f"the pointer kept moving (last at {last[0]})")

    def move(self, x, y):
        # Not --sync: it waits for motion, and there is none when the pointer
        # is already there.
        self._pointer_to(x, y)
        time.sleep(0.08)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdo("mousedown", button)
        time.sleep(0.05)
        self.xdo("mouseup", button)
        time.sleep(0.1)

    def drag(self, start, end, steps=6, after_step=None):
        """Press at start, move in steps to end, release there. after_step(),
        if given, is called after each step (to wait for what it moves)."""
        self.move(*start)
        self.xdo("mousedown", 1)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self._pointer_to(x, y)
            time.sleep(0.04)
            if after_step:
                after_step()
        time.sleep(0.1)
        self.xdo("mouseup", 1)
        time.sleep(0.15)

    def key(self, *keys):
        self.xdo("key", *keys)

    # windows

    def windows(self, visible=True, **filters):
        args = ["search", "--all"] + (["--onlyvisible"] if visible else [])
        for k, v in filters.items():
            args += [f"--{k}", str(v)]
        # xdotool walks the window tree and dies on the first window that
        # goes while it looks ("BadWindow ... X_QueryTree"), listing nothing:
        # read as "no such window", a shown process window would be clicked
        # closed. Such a search is made again; one that found nothing says
        # nothing on stderr.
        for _ in range(20):
            out = subprocess.run(["xdotool"] + args, env=self.env(), capture_output=True,
                                 text=True)
            if out.returncode == 0 or "X Error" not in out.stderr:
                break
        return out.stdout.split()

    def geometry(self, wid, outer=False):
        """(x, y, width, height) of a window, or None once it is gone; on the
        server that takes the input where `outer`. The corner is xwininfo's
        absolute one: xdotool's is off for a window that a window manager
        has put in a frame."""
        done = subprocess.run(["xwininfo", "-id", str(wid)],
                              env=self.screen_env() if outer else self.env(),
                              capture_output=True, text=True)
        if done.returncode != 0:
            return None
        values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)",
                                 done.stdout, re.M))
        if len(values) < 4:
            return None
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                              "Width", "Height"))

    def wm_state(self, wid):
        """The atoms of a window's _NET_WM_STATE, as a set of names."""
        return set(re.findall(r"_NET_WM_STATE_\w+",
                              self.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], check_rc=False)))

    def active_window(self):
        found = re.search(r"window id # (0x[0-9a-f]+)",
                          self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check_rc=False))
        return int(found.group(1), 16) if found else None

    def focus_window(self):
        """The window that has the keyboard (the X input focus), or None.
        A manager may name a window active while the focus is elsewhere."""
        found = self.run(["xdotool", "getwindowfocus"], check_rc=False).strip()
        return int(found) if found.isdigit() else None

    def top_level(self, wid):
        """The child of the root that holds a window: its frame, or the
        window itself where it has none."""
        wid = int(wid)
        while True:
            tree = self.run(["xwininfo", "-tree", "-id", str(wid)], check_rc=False)
            root = re.search(r"Root window id: (0x[0-9a-f]+)", tree)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
            if not root or not parent or parent.group(1) == root.group(1):
                return wid
            wid = int(parent.group(1), 16)

    def seen(self, wid):
        """(x, y, width, height) of what a person sees of a window: the
        frame a manager put it in, or the window itself, border included.
        None once it is gone."""
        done = subprocess.run(["xwininfo", "-id", str(self.top_level(wid))], env=self.env(),
                              capture_output=True, text=True)
        values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height|Border width):\s*(-?\d+)",
                                 done.stdout, re.M))
        if done.returncode != 0 or len(values) < 5:
            return None
        border = int(values["Border width"])
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]) + 2 * border, int(values["Height"]) + 2 * border)

    def above(self, upper, lower):
        """Whether window `upper` is stacked above window `lower`."""
        listed = self.run(["xwininfo", "-root", "-children"], check_rc=False)
        # xwininfo lists the root's children from the top down.
        order = [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+)", listed, re.M)]
        a, b = self.top_level(upper), self.top_level(lower)
        return a in order and b in order and order.index(a) < order.index(b)

    def compositor_picture(self, what):
        """Where a nested compositor's window (the first child of the root
        xwininfo lists with a corner) lies on this server: its corner."""
        window = wait_until(lambda: re.search(
            r"^\s+0x[0-9a-f]+ .*\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)$",
            self.run(["xwininfo", "-root", "-children"], check_rc=False), re.M))
        check(window, f"{what} shows no window on the outer server")
        return (int(window.group(3)), int(window.group(4)))

    def work_area(self):
        """The desktop's free area (x, y, width, height) as the window
        manager publishes it, beside any panel; the whole screen where it
        publishes none."""
        found = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                          self.run(["xprop", "-root", "_NET_WORKAREA"], check_rc=False))
        return tuple(int(v) for v in found.groups()) if found else (0, 0, self.width, self.height)

    def mapped(self, wid):
        done = subprocess.run(["xwininfo", "-id", str(wid)], env=self.env(),
                              capture_output=True, text=True)
        return "Map State: IsViewable" in done.stdout

    # the screen

    def add_mode(self, name, *timings):
        """Makes a new mode (an xrandr modeline) available to Xvfb's one
        output, named "screen"."""
        self.run(["xrandr", "--newmode", name] + [str(t) for t in timings])
        self.run(["xrandr", "--addmode", "screen", name])

    def set_mode(self, name, width, height):
        """Switches the screen to a mode and the desktop to its size, as a
        laptop does when a monitor is plugged in or out. Xvfb cannot grow
        past the size it was started with."""
        self.run(["xrandr", "--output", "screen", "--mode", name, "--fb", f"{width}x{height}"])
        self.width, self.height = width, height

    def merge_resources(self, text):
        """Adds X resources (e.g. "Xft.dpi: 192") as a desktop's settings do;
        programs started afterwards read them."""
        done = subprocess.run(["xrdb", "-merge"], input=text, env=self.env(), text=True,
                              capture_output=True, timeout=20)
        check(done.returncode == 0, f"xrdb -merge failed: {done.stderr.strip()}")

    def screenshot(self):
        blob = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.screen_env(), capture_output=True, timeout=20).stdout
        picture = parse_ppm(blob)
        if self.nested:
            picture = picture.crop(*self.offset, self.width, self.height)
        return picture


XORG = "/usr/lib/xorg/Xorg"
DUMMY_DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so"

_XORG_CONF = """\
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 131072
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 4096 2048
    EndSubSection
EndSection
"""


def have_dummy_xorg():
    return os.access(XORG, os.X_OK) and os.path.exists(DUMMY_DRIVER)


class MonitorsDesktop(Desktop):
    """A real X server (Xorg with the dummy video driver) whose monitors the
    toolkit sees as separate screens at fixed places, as on a desk with
    several monitors; openbox on it. `monitors` is a list of (width, height,
    x, y), the first one the primary; the dummy driver's outputs are named
    DUMMY0, DUMMY1, ... Xvfb's RandR monitors stay one screen to the
    toolkit, hence this server."""

    def __init__(self, monitors, name="monitors"):
        self.monitors = list(monitors)
        width = max(x + w for w, h, x, y in self.monitors)
        height = max(y + h for w, h, x, y in self.monitors)
        super().__init__(width, height, name)

    def _start_x(self):
        conf = os.path.join(self.root, "xorg.conf")
        with open(conf, "w") as out:
            out.write(_XORG_CONF)
        read_end, write_end = os.pipe()
        self.xorg = self.spawn(
            [XORG, "-config", conf, "-displayfd", str(write_end), "-nolisten", "tcp",
             "-noreset", "-novtswitch", "-sharevts", "-logfile", os.path.join(self.root, "xorg.log")],
            "Xorg", env=dict(os.environ), pass_fds=(write_end,),
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.root, "xorg-stderr.log"), "w"))
        self.display = self._display_from(read_end, write_end, "Xorg", "xorg.log")
        self.set_monitors(self.monitors)
        self._start_session()

    def set_monitors(self, monitors):
        """Lays the dummy outputs out as `monitors`; outputs beyond them are
        switched off."""
        listed = self.run(["xrandr"])
        outputs = re.findall(r"^(DUMMY\d+) ", listed, re.M)
        args = ["xrandr"]
        for i, output in enumerate(outputs):
            if i >= len(monitors):
                if re.search(rf"^{output} connected \d", listed, re.M):
                    args += ["--output", output, "--off"]
                continue
            w, h, x, y = monitors[i]
            mode = f"{w}x{h}"
            block = re.search(rf"^{output} .*?(?=^\S)", listed + "\nEND", re.M | re.S).group(0)
            if not re.search(rf"^\s+{mode}\s", block, re.M):
                if not re.search(rf"^\s+{mode}\s", listed, re.M):
                    # A plain modeline; the dummy output takes any timing.
                    self.run(["xrandr", "--newmode", mode, "60", str(w), str(w + 24), str(w + 160),
                              str(w + 320), str(h), str(h + 3), str(h + 9), str(h + 25)])
                    listed += f"\n   {mode} new\n"
                self.run(["xrandr", "--addmode", output, mode])
            args += ["--output", output, "--mode", mode, "--pos", f"{x}x{y}"]
            if i == 0:
                args.append("--primary")
        self.run(args)
        # The driver reports an output connected once it has a mode, but only
        # to a client that probes (what a plain `xrandr` does): the toolkit
        # reads the last probed state, and would miss the new monitor.
        self.run(["xrandr"])
        self.monitors = list(monitors)


class Gauge:
    """The real ferrowisp binary running on a Desktop."""

    def __init__(self, desktop, extra_env=None, path_prefix=None, command_prefix=None,
                 window_pid=None):
        """command_prefix: words put before the binary, such as as_user().
        window_pid: the pid the gauge's windows carry (_NET_WM_PID), where
        that is not the started one's (a gauge in a pid namespace)."""
        self.desktop = desktop
        self.binary = os.environ.get("FERROWISP_BINARY") or sys.exit("FERROWISP_BINARY is not set")
        env = desktop.env(**(extra_env or {}))
        if path_prefix:
            env["PATH"] = path_prefix + os.pathsep + env["PATH"]
        self.log_path = os.path.join(desktop.root, f"ferrowisp-{len(desktop.procs)}.log")
        self.proc = desktop.spawn(list(command_prefix or []) + [self.binary], "ferrowisp", env=env,
                                  stdout=subprocess.DEVNULL, stderr=open(self.log_path, "w"))
        self.window_pid = window_pid or self.proc.pid
        self.gauge = wait_until(self._find_gauge)
        check(self.gauge is not None, f"the gauge window did not appear within {PATIENCE} s")

    def _find_gauge(self):
        check(self.proc.poll() is None, f"ferrowisp exited with {self.proc.returncode}: {self.log()}")
        found = self.desktop.windows(visible=True, pid=self.window_pid, name="^monitot$")
        return found[0] if found else None

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def diagnostics(self):
        """The program's own debug lines (category "ferrowisp"), one a line,
        without the category prefix the toolkit writes before them."""
        prefix = "ferrowisp: "
        return "\n".join(line[len(prefix):] for line in self.log().splitlines()
                         if line.startswith(prefix))

    def geometry(self):
        return self.desktop.geometry(self.gauge)

    def grab_and_drop(self, pointer):
        """Presses 10 px into the gauge and releases with the pointer at
        `pointer`, so the gauge's top-left ends at pointer - (10, 10) unless
        the release docks it."""
        x, y, _, _ = self.geometry()
        d = self.desktop
        if not d.nested:
            d.drag((x + 10, y + 10), pointer)
            return
        # XWayland gives a pointer event's place on the screen as the
        # compositor's place within the window plus where X has the window.
        # While the window is still on its way to where the last step put
        # it, the two disagree: on a busy machine the next step, and the
        # release, came a step or two beyond the pointer (the gauge dropped
        # 17 px low, or 96). A person's hand waits for the gauge to follow;
        # so does this drag, after each step.
        state = {"at": self.geometry()}

        def followed():
            if not wait_until(lambda: self.geometry() != state["at"], timeout=PATIENCE / 3):
                log(f"the gauge stayed at {state['at']} after a step of the drag")
            state["at"] = self.geometry()

        d.drag((x + 10, y + 10), pointer, after_step=followed)

    def wait_geometry(self, expected, timeout=PATIENCE):
        """Waits for the gauge to reach `expected`; fails with what it has."""
        expected = tuple(expected)
        if wait_until(lambda: self.geometry() == expected, timeout):
            return
        raise Failure(f"gauge at {self.geometry()}, expected {expected}")

    def _still_geometry(self):
        """The gauge's geometry if it is the same before and after 0.6 s."""
        first = self.geometry()
        time.sleep(0.6)
        return first if first and self.geometry() == first else None

    def animations(self):
        """How many fold or unfold animations have ended (the gauge logs
        each one)."""
        return self.diagnostics().count(ANIMATION_LINE)

    def hover(self, x, y, expected):
        """Moves the pointer to (x, y) and waits for the fold or unfold this
        starts to end at `expected`. The geometry alone is not enough: the
        last frames round to the end size before the animation is over, and
        an enter in that time is ignored, as it should be."""
        before = self.animations()
        self.desktop.move(x, y)
        self.wait_geometry(expected)
        check(wait_until(lambda: self.animations() > before),
              f"no animation ended on the way to {expected}")

    def stored(self):
        """The settings file as the gauge last wrote it ("" before that)."""
        path = os.path.join(self.desktop.config, "Quorvel", "Ferrowisp.conf")
        try:
            with open(path, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def popup(self):
        """The process window's id while it is shown, else None."""
        for wid in self.desktop.windows(visible=True, pid=self.window_pid):
            if wid != self.gauge:
                g = self.desktop.geometry(wid)
                if g and g[2:] == (POPUP_W, POPUP_H):
                    return wid
        return None

    def wait_popup(self, shown, timeout=PATIENCE):
        """Waits for the process window to be shown (its id) or hidden (True)."""
        found = wait_until(lambda: self.popup() if shown else not self.popup(), timeout)
        check(found, f"the process window is still {'hidden' if shown else 'shown'} after {timeout} s")
        return found

    def tick_first_row(self):
        """Opens the process window with a click on the gauge and ticks its
        first row. Returns the window's id and top-left, and the pid the
        gauge logged as ticked (each tick change logs the kill list)."""
        x, y, w, h = self.geometry()
        self.desktop.click(x + w // 2, y + h // 2)
        popup = self.wait_popup(True)
        px, py, _, _ = self.desktop.geometry(popup)
        self.desktop.click(px + TICK[0], py + TICK[1])
        ticked = wait_until(lambda: ONE_TICK_LINE.search(self.diagnostics()))
        check(ticked, f"ticking the first row listed nothing; log:\n{self.log()}")
        return popup, (px, py), int(ticked.group(1))

    def tick_by_keys(self, pid):
        """Ticks the row of process `pid` from the keyboard, in the process
        window that has the focus: from the first row down, Space on each
        row until the gauge logs `pid` as the one ticked (each Space logs the
        kill list); a wrong row ticked on the way is unticked again."""
        def space():
            before = len(TICKS_LINE.findall(self.diagnostics()))
            self.desktop.key("space")
            check(wait_until(lambda: len(TICKS_LINE.findall(self.diagnostics())) > before),
                  f"Space logged no kill list; log:\n{self.log()}")
            return TICKS_LINE.findall(self.diagnostics())[-1]

        # Up from wherever the selection is: past the first row it stays there.
        self.desktop.key(*["Up"] * 16)
        for row in range(16):
            if row:
                self.desktop.key("Down")
            ticked = space()
            if ticked == f'("{pid}")':
                return
            if ticked != "()":
                space()
        raise Failure(f"no row of the process window is pid {pid}; log:\n{self.log()}")

    def message_box(self):
        """The id of the process window's message box while it is shown,
        else None."""
        found = self.desktop.windows(visible=True, pid=self.window_pid, name=f"^{KILL_BOX_TITLE}$")
        return found[0] if found else None

    def quit_from_menu(self):
        """Right-clicks the gauge and chooses 退出, the menu's last entry;
        returns the exit status and keeps the gauge's geometry just before
        the choice in last_geometry."""
        x, y, w, h = self.geometry()
        before = set(self.desktop.windows(visible=True, pid=self.window_pid))
        self.desktop.click(x + w // 2, y + h // 2, button=3)
        menu = wait_until(lambda: [w for w in self.desktop.windows(visible=True, pid=self.window_pid)
                                   if w not in before and w != self.gauge])
        check(menu, "no context menu appeared")
        # A fold or unfold the click started is over once the gauge holds
        # still: the same place and size across a few animation lengths.
        self.last_geometry = wait_until(self._still_geometry)
        check(self.last_geometry, "the gauge did not come to rest under the menu")
        self.desktop.key("Down", "Down", "Return")
        try:
            return self.proc.wait(5)
        except subprocess.TimeoutExpired:
            raise Failure("ferrowisp did not end after 退出")


# The process window: the table starts 70 px down the window; the tick box
# sits 9 px into the fourth column, the kill button at the top left of the
# window.
TICK = (sum(COLUMN_W[:3]) + 9, 70 + ROW_H // 2)
KILL = (50, 25)

_HOG = r"""
import sys, time
block = b"\x01" * (%d << 20)   # bytes(), so every page is written
sys.stdout.write("ready\n")
sys.stdout.flush()
time.sleep(600)
"""


def start_hog(desktop, mib, user=None, wait=True):
    """A process holding `mib` MiB of touched memory, run as `user` (uid,
    gid) when given; returns once its memory is touched, or at once where
    `wait` is False (hog_ready() then waits)."""
    args = ["/usr/bin/python3", "-c", _HOG % mib]
    if user:
        args = as_user(*user) + args
    hog = desktop.spawn(args, "memory hog", stdout=subprocess.PIPE, text=True, cwd="/")
    if wait:
        hog_ready(hog)
    return hog


def hog_ready(hog):
    """Waits for a hog's memory to be touched."""
    check(hog.stdout.readline().strip() == "ready", "the memory hog did not start")


def as_user(uid, gid):
    """The words that run a program as another user (setpriv execs it, so it
    keeps the pid it was started with)."""
    return ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups"]


def run_tests(tests):
    """Runs each (name, function) pair; prints a ctest-readable summary."""
    passed, failed = 0, []
    start = time.monotonic()
    for name, func in tests:
        t0 = time.monotonic()
        try:
            func()
        except Exception as error:  # a failure in one case must not hide the others
            failed.append(name)
            log(f"FAIL {name}: {type(error).__name__}: {error} ({time.monotonic() - t0:.1f} s)")
        else:
            passed += 1
            log(f"PASS {name} ({time.monotonic() - t0:.1f} s)")
    log(f"{passed} passed, {len(failed)} failed ({time.monotonic() - start:.1f} s)")
    return 1 if failed else 0


def unwind_on_signals():
    """SIGTERM (ctest's timeout) and SIGINT end the test by unwinding
    through every Desktop's __exit__, which stops what it started."""
    def stop(signum, _frame):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)


def main(tests):
    unwind_on_signals()
    sys.exit(run_tests(tests))
