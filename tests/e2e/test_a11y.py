#!/usr/bin/env python3
"""The gauge and its process window as a screen reader reads them over the
desktop's accessibility bus (at-spi2-core, read with pyatspi), and the
process window driven from the keyboard.

The bus starts as a session starts it (see a11ybus.py). A fake `free` first
on PATH moves the memory figure from one percentage to another; a process
of another user holding 512 MiB, named a11yhog, is a row that can be ticked.
Each reading is printed before it is checked."""

import os
import re
import subprocess
import sys

import a11ybus
from a11ybus import Bus, find, show
from desktop import Desktop, Gauge, as_user, check, log, main, wait_until, write_figures

FREE = """#!/bin/sh
# Prints what the test last wrote, in the form of procps-ng's free -m, and
# counts its runs: one a tick.
echo run >> "$FERROWISP_E2E_FREE.runs"
cat "$FERROWISP_E2E_FREE"
"""

# ip -s link captured on the development machine: totals that stand still,
# so the speeds do not change from one tick to the next.
IP = """#!/bin/sh
cat "%s"
""" % os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "net", "machine.txt")

HOG_MIB = 512
HOG_NAME = "a11yhog"
_HOG = r"""
import ctypes, sys, time
ctypes.CDLL(None).prctl(15, b"%s", 0, 0, 0)  # PR_SET_NAME: the name ps shows
block = b"\x01" * (%d << 20)   # bytes(), so every page is written
sys.stdout.write("ready\n")
sys.stdout.flush()
time.sleep(600)
""" % (HOG_NAME, HOG_MIB)

TICKED, UNTICKED, NO_BOX = "已勾选", "未勾选", "不可勾选"


def gauge_of(tree):
    found = find(tree, name="Ferrowisp")
    return found[0] if found else None


def window_of(tree):
    found = find(tree, name="进程-Top15")
    return found[0] if found else None


def rows_of(window):
    """The table's rows: lists of its four cells."""
    tables = find(window, role="table")
    if not tables:
        return []
    cells = [c for c in tables[0]["children"] if c["role"] == "table cell"]
    return [cells[i:i + 4] for i in range(0, len(cells) - len(cells) % 4, 4)]


def hog_row(window):
    """(index, cells) of the hog's row, or None."""
    for i, row in enumerate(rows_of(window)):
        if row[0]["name"] == HOG_NAME:
            return i, row
    return None


def selected_row(window):
    for i, row in enumerate(rows_of(window)):
        if any("selected" in c["states"] for c in row):
            return i
    return None


def test_screen_reader():
    with Desktop(1024, 768, "a11y") as d:
        bus = Bus(d)
        fake = os.path.join(d.root, "fakebin")
        os.mkdir(fake)
        with open(os.path.join(fake, "free"), "w") as f:
            f.write(FREE)
        os.chmod(os.path.join(fake, "free"), 0o755)
        with open(os.path.join(fake, "ip"), "w") as f:
            f.write(IP)
        os.chmod(os.path.join(fake, "ip"), 0o755)
        figures = os.path.join(d.root, "figures")
        write_figures(figures, 30)

        # Root's rows cannot be ticked: as root, the hog runs as nobody.
        args = ["/usr/bin/python3", "-c", _HOG]
        if os.geteuid() == 0:
            args = as_user(65534, 65534) + args
        hog = d.spawn(args, "memory hog", stdout=subprocess.PIPE, text=True, cwd="/")
        check(hog.stdout.readline().strip() == "ready", "the memory hog did not start")

        g = Gauge(d, extra_env={"FERROWISP_E2E_FREE": figures,
                                 "DBUS_SESSION_BUS_ADDRESS": bus.address},
                   path_prefix=fake)
        pid = g.proc.pid

        # The gauge: its name, and the figures following the samples, in its
        # description and in the name of its one child.
        for percent in (30, 75):
            write_figures(figures, percent)
            tree = bus.wait_read(pid, lambda t: gauge_of(t) is not None and gauge_of(t)[
                "description"].startswith(f"内存 {percent}%"), f"the gauge at {percent} %")
            show(tree, f"the gauge with free at {percent} %")
            gauge = gauge_of(tree)
            check(re.fullmatch(rf"内存 {percent}%，↑-?[0-9.]+[BKM]，↓-?[0-9.]+[BKM]",
                               gauge["description"]),
                  f"description {gauge['description']!r}")
            check([c["name"] for c in gauge["children"]] == [gauge["description"]],
                  "the gauge's child does not read the figures")

        # Heard as a screen reader hears it: nothing. The toolkit's bridge
        # would send a change of name or description without its text, which
        # a screen reader cannot process; the name is read when asked.
        listener = a11ybus.Listener(bus, pid)

        def runs():
            try:
                with open(figures + ".runs") as f:
                    return len(f.read().split())
            except FileNotFoundError:
                return 0

        before = runs()
        check(wait_until(lambda: runs() >= before + 2), "the gauge stopped sampling")
        write_figures(figures, 50)
        bus.wait_read(pid, lambda t: gauge_of(t) and gauge_of(t)["description"].startswith(
            "内存 50%"), "the gauge at 50 %")
        before = runs()
        check(wait_until(lambda: runs() >= before + 3), "the gauge stopped sampling")
        heard = listener.seen()
        log("--- heard while free went from 75 % to 50 %, and three ticks after")
        for event in heard:
            log(f"{event[0]} from \"{event[1]}\": {event[2]!r}")
        check(not [e for e in heard if e[1] == "Ferrowisp" or e[1].startswith("内存")],
              f"the gauge announced changes: {heard}")

        # The process window, opened with a click.
        x, y, w, h = g.geometry()
        d.click(x + w // 2, y + h // 2)
        g.wait_popup(True)
        tree = bus.wait_read(pid, lambda t: window_of(t) is not None and hog_row(window_of(t)),
                             "the process window with the hog's row")
        show(tree, "the process window, open")
        window = window_of(tree)
        names = [b["name"] for b in find(window, role="push button")]
        check(sorted(names) == sorted(["杀死", "关闭", "按 CPU 排序", "按内存排序"]),
              f"buttons read {names}")
        rows = rows_of(window)
        check(len(rows) == 15, f"{len(rows)} rows")
        for cells in rows:
            box = cells[3]
            if cells[0]["name"].startswith("[Root] "):
                check(box["name"] == NO_BOX and "checked" not in box["states"],
                      f"a root row's tick cell reads {box}")
            else:
                check(box["name"] == UNTICKED and "checked" not in box["states"],
                      f"an unticked row's cell reads {box}")
        if os.geteuid() == 0:
            check(any(r[0]["name"].startswith("[Root] ") for r in rows), "no root row listed")

        # The keys: Down and Up to the hog's row, Space ticks it.
        for _ in range(40):
            # A reading may come in the middle of a refresh: the next one
            # will do.
            tree = bus.wait_read(pid, lambda t: window_of(t) and hog_row(window_of(t)),
                                 "the process window with the hog's row")
            window = window_of(tree)
            place, selected = hog_row(window), selected_row(window)
            if selected == place[0]:
                break
            d.key("Down" if selected is None or selected < place[0] else "Up")
            wait_until(lambda: selected_row(window_of(bus.read(pid)) or {"children": []})
                       != selected, timeout=5)
        else:
            raise AssertionError("the arrow keys did not reach the hog's row")
        d.key("space")
        tree = bus.wait_read(pid, lambda t: window_of(t) and hog_row(window_of(t))
                             and hog_row(window_of(t))[1][3]["name"] == TICKED,
                             "the hog's row ticked")
        show(tree, "after Down/Up to the hog's row and Space")
        box = hog_row(window_of(tree))[1][3]
        check("checked" in box["states"], f"the ticked cell reads {box}")
        check(wait_until(lambda: f'("{hog.pid}")' in g.diagnostics()),
              f"the kill list never held the hog; log:\n{g.log()}")

        # Escape closes it, as the close button does.
        d.key("Escape")
        g.wait_popup(False)
        tree = bus.wait_read(pid, lambda t: window_of(t) is None
                             or "showing" not in window_of(t)["states"],
                             "the window hidden after Escape")
        show(tree, "after Escape")
        check(hog.poll() is None, "the hog was killed")
        check(gauge_of(tree) is not None, "the gauge left the bus")


if __name__ == "__main__":
    lacking = a11ybus.missing()
    if lacking:
        print("skipped: install " + " ".join(lacking))
        sys.exit(77)
    main([("a screen reader reads the gauge and the process window", test_screen_reader)])
