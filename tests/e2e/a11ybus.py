"""The accessibility bus of a session, on a Desktop, and a screen reader's
reading of one program through it.

A session starts the bus after its X server: at-spi-bus-launcher, with
DISPLAY set, puts the bus address on the root window (AT_SPI_BUS) and
answers for org.a11y.Bus on the session bus; switching org.a11y.Status
IsEnabled on tells toolkits to register their applications. Started before
the X server, the launcher leaves Qt 5 unable to register in most runs.

The reading runs pyatspi in a fresh python3 for every look, as a screen
reader sees the program at that moment (no cache carried over), and comes
back as a tree of plain dicts.
"""

import json
import os
import shutil
import subprocess
import threading

from desktop import PATIENCE, check, log, wait_until

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# pyatspi is a Debian package: the reader runs in the system python3.
PYTHON = "/usr/bin/python3"


def missing():
    """What this machine lacks for a bus and a reader: a package name per
    missing piece (empty when nothing is missing)."""
    lacking = []
    if not os.access(LAUNCHER, os.X_OK):
        lacking.append("at-spi2-core")
    for program, package in (("dbus-daemon", "dbus-daemon"), ("dbus-send", "dbus-bin")):
        if not shutil.which(program):
            lacking.append(package)
    done = subprocess.run([PYTHON, "-c", "import pyatspi"], capture_output=True)
    if done.returncode != 0:
        lacking.append("python3-pyatspi")
    return lacking


class Bus:
    """A session bus of its own and the accessibility bus on a Desktop,
    switched on; both stopped with the desktop. Both run as command_prefix
    says (as_user()) when given: a session of another user."""

    def __init__(self, desktop, command_prefix=None):
        self.desktop = desktop
        self.prefix = list(command_prefix or [])
        desktop.start_bus(self.prefix)
        self.address = desktop.extra_env["DBUS_SESSION_BUS_ADDRESS"]

        # After the X server, with DISPLAY set: the address goes on the root
        # window. The desktop's runtime directory is its own.
        self.launcher = desktop.spawn(self.prefix + [LAUNCHER, "--launch-immediately"], "at-spi-bus-launcher",
                                      env=self.env(), stdout=subprocess.DEVNULL,
                                      stderr=open(os.path.join(desktop.root, "a11ybus.log"), "w"))
        check(wait_until(lambda: "AT_SPI_BUS(STRING)" in desktop.run(
                  ["xprop", "-root", "AT_SPI_BUS"], check_rc=False)),
              "the accessibility bus address never reached the root window")
        self.send("org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                  "string:IsEnabled", "variant:boolean:true")
        check("true" in self.send("org.freedesktop.DBus.Properties.Get", "string:org.a11y.Status",
                                  "string:IsEnabled"),
              "accessibility did not switch on")

    def env(self, **extra):
        return self.desktop.env(DBUS_SESSION_BUS_ADDRESS=self.address, **extra)

    def send(self, method, *args):
        return self.desktop.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                 "/org/a11y/bus", method] + list(args), env=self.env(),
                                command_prefix=self.prefix)

    def read(self, pid):
        """The tree of the application whose process is `pid`, as pyatspi
        reads it, or None while the application is not on the bus."""
        done = subprocess.run(self.prefix + [PYTHON, "-c", _READER, str(pid)], env=self.env(),
                              capture_output=True, text=True, timeout=60)
        check(done.returncode == 0, f"the reader failed: {done.stderr.strip()[-2000:]}")
        return json.loads(done.stdout)

    def wait_read(self, pid, predicate, what):
        """Reads until predicate(tree) holds; fails with the last reading."""
        last = [None]

        def look():
            last[0] = self.read(pid)
            return last[0] is not None and predicate(last[0])

        if not wait_until(look, step=0.3):
            raise AssertionError(f"{what}: not so within {PATIENCE} s; last read:\n"
                                 + render(last[0]))
        return last[0]


class Listener:
    """The events a screen reader hears from one application, collected as
    they come: (type, source name, detail) tuples, in order."""

    script = None  # the listener below, once it is defined

    def __init__(self, bus, pid):
        self.events = []
        self._lock = threading.Lock()
        proc = bus.desktop.spawn([PYTHON, "-u", "-c", self.script, str(pid)], "event listener",
                                 env=bus.env(), stdout=subprocess.PIPE, text=True)
        ready = proc.stdout.readline()
        check(ready.strip() == "listening", f"the event listener did not start: {ready!r}")
        threading.Thread(target=self._collect, args=(proc.stdout,), daemon=True).start()

    def _collect(self, stream):
        for line in stream:
            kind, name, detail = json.loads(line)
            with self._lock:
                self.events.append((kind, name, detail))

    def seen(self):
        with self._lock:
            return list(self.events)


# Runs in its own python3: prints each event of the application of the pid
# in argv[1] as a JSON line: its type, its source's name, its detail.
_LISTENER = r"""
import json, sys
import pyatspi

pid = int(sys.argv[1])

def heard(event):
    try:
        if event.source.get_process_id() != pid:
            return
        detail = event.any_data if isinstance(event.any_data, str) else None
        if detail is None and "description" in event.type:
            detail = event.source.description
        print(json.dumps([event.type, event.source.name or "", detail], ensure_ascii=False),
              flush=True)
    except Exception:
        pass

pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-description",
                                       "object:property-change:accessible-name",
                                       "object:announcement")
print("listening", flush=True)
pyatspi.Registry.start()
"""


Listener.script = _LISTENER


class DescriptionWatch(Listener):
    """The gauge's description as a screen reader reads it when it asks,
    every change of it seen, in the same tuples as a Listener's. The gauge
    announces no change of its figures: a reader asks for them."""

    script = None  # set below


# Runs in its own python3: finds the window named "Ferrowisp" of the
# application of the pid in argv[1] and prints its description as an event
# line whenever it differs from the last one read, asking twenty times a
# second. A call to a stopped program waits until it runs again.
_DESCRIPTION_WATCH = r"""
import json, sys, time
import pyatspi

pid = int(sys.argv[1])

def gauge():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
            for j in range(app.childCount):
                child = app.getChildAtIndex(j)
                if child is not None and child.name == "Ferrowisp":
                    return child
        except Exception:
            continue
    return None

print("listening", flush=True)
found, last = None, None
while True:
    try:
        found = found or gauge()
        text = found.description if found is not None else None
    except Exception:
        found, text = None, None
    if text is not None and text != last:
        last = text
        print(json.dumps(["object:property-change:accessible-description", "Ferrowisp", text],
                         ensure_ascii=False), flush=True)
    time.sleep(0.05)
"""
DescriptionWatch.script = _DESCRIPTION_WATCH


# Runs in its own python3: prints the JSON tree of the application of the
# pid in argv[1], or null.
_READER = r"""
import json, sys
import pyatspi

def states(node):
    s = node.getState()
    return sorted(pyatspi.stateToString(x) for x in s.getStates())

def tree(node, depth=0):
    entry = {"role": node.getRoleName(), "name": node.name or "",
             "description": node.description or "", "states": states(node), "children": []}
    if depth < 8:
        for i in range(node.childCount):
            # A refresh of the table may take a cell away while it is read:
            # it is left out, and a later reading has it.
            try:
                child = node.getChildAtIndex(i)
                if child is not None:
                    entry["children"].append(tree(child, depth + 1))
            except Exception:
                continue
    return entry

pid = int(sys.argv[1])
found = None
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    try:
        if app is not None and app.get_process_id() == pid:
            found = tree(app)
            break
    except Exception:
        continue
print(json.dumps(found, ensure_ascii=False))
"""


def walk(node):
    """Every node of a tree, depth first."""
    if node is None:
        return
    yield node
    for child in node["children"]:
        yield from walk(child)


def find(tree, **match):
    """The nodes whose fields equal `match`."""
    return [n for n in walk(tree) if all(n.get(k) == v for k, v in match.items())]


def render(node, indent=0):
    """The tree as text, one node a line: role, "name", description, states."""
    if node is None:
        return "(not on the bus)"
    quiet = {"enabled", "sensitive", "showing", "visible", "editable"}
    shown = [s for s in node["states"] if s not in quiet]
    if "showing" not in node["states"]:
        shown.append("not showing")
    line = "  " * indent + f'{node["role"]} "{node["name"]}"'
    if node["description"]:
        line += f' description "{node["description"]}"'
    if shown:
        line += " [" + ", ".join(shown) + "]"
    return "\n".join([line] + [render(c, indent + 1) for c in node["children"]])


def show(tree, heading):
    log(f"--- {heading}")
    log(render(tree))
