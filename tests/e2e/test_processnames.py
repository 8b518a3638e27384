#!/usr/bin/env python3
"""The process table on the real `ps`, read over the accessibility bus as a
screen reader reads it: a process holding more than 10 % of memory, named
"Web Content" as a browser names its content processes, shows its whole
name, its own CPU and memory figures, and its command line in its name
cell's description; a refresh that changes nothing is not announced.

The process holds a little over a tenth of the machine's memory; it is
skipped where that would leave less than a gigabyte free. It is ended when
the test ends, however it ends, and ends itself if the test dies first."""

import os
import re
import shutil
import subprocess
import sys

import a11ybus
from a11ybus import Bus, find, show
from desktop import Desktop, Gauge, as_user, check, log, main, wait_until

NAME = "Web Content"
SHARE = 0.105  # of the machine's memory: above 10 %, whatever ps rounds

# One line (ps shows a newline in a command line as "?"). It names itself,
# writes every page it holds, says so, then sleeps until its parent (the
# test) is gone, five minutes at most.
HOG = ("import ctypes, os, sys, time; "
       "ctypes.CDLL(None).prctl(15, sys.argv[1].encode(), 0, 0, 0); "
       "held = b'\\x01' * (int(sys.argv[2]) << 20); "
       "parent = os.getppid(); print('ready', flush=True); end = time.time() + 300; "
       "exec('while os.getppid() == parent and time.time() < end: time.sleep(0.2)')")

PS = """#!/bin/sh
# The real ps, its runs counted: one a refresh of the table.
echo run >> "$FERROWISP_E2E_PS_RUNS"
exec %s "$@"
"""


def meminfo(field):
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) // 1024  # MiB
    raise AssertionError(f"no {field} in /proc/meminfo")


def ps_figures(pid):
    """(%cpu, %mem) of `pid` as ps gives them now."""
    out = subprocess.run(["ps", "-o", "%cpu=,%mem=", "-p", str(pid)], capture_output=True,
                         text=True).stdout.split()
    check(len(out) == 2, f"ps knows no process {pid}: {out}")
    return float(out[0]), float(out[1])


def window_of(tree):
    found = find(tree, name="进程-Top15")
    return found[0] if found else None


def row_named(tree, name):
    """The four cells of the row whose name cell reads `name`, or None."""
    window = window_of(tree)
    tables = find(window, role="table") if window else []
    if not tables:
        return None
    cells = [c for c in tables[0]["children"] if c["role"] == "table cell"]
    for i in range(0, len(cells) - len(cells) % 4, 4):
        if cells[i]["name"] == name:
            return cells[i:i + 4]
    return None


def figure(cell, label):
    """The number a figure cell reads ("CPU% 12.5"), or None."""
    match = re.fullmatch(re.escape(label) + r" (\d+(?:\.\d+)?)", cell["name"])
    return float(match.group(1)) if match else None


def test_process_names():
    total, available = meminfo("MemTotal"), meminfo("MemAvailable")
    mib = int(total * SHARE) + 1
    if available - mib < 1024:
        print(f"skipped: {mib} MiB to hold, {available} MiB available")
        sys.exit(77)

    with Desktop(1024, 768, "processnames") as d:
        bus = Bus(d)
        fake = os.path.join(d.root, "fakebin")
        os.mkdir(fake)
        with open(os.path.join(fake, "ps"), "w") as f:
            f.write(PS % shutil.which("ps"))
        os.chmod(os.path.join(fake, "ps"), 0o755)
        runs_file = os.path.join(d.root, "ps.runs")

        def runs():
            try:
                with open(runs_file) as f:
                    return len(f.read().split())
            except FileNotFoundError:
                return 0

        # As root the process runs as nobody: a row of another user, as a
        # browser's would be.
        args = ["/usr/bin/python3", "-c", HOG, NAME, str(mib), "-contentproc", "two  spaces"]
        # As its tooltip shows it: single-spaced.
        command_line = " ".join(" ".join(args).split())
        if os.geteuid() == 0:
            args = as_user(65534, 65534) + args
        hog = d.spawn(args, "memory hog", stdout=subprocess.PIPE, text=True, cwd="/")
        try:
            check(hog.stdout.readline().strip() == "ready", "the memory hog did not start")
            # Sleeping from here on: its CPU share only falls.
            cpu_ready, mem = ps_figures(hog.pid)
            log(f"hog {hog.pid}: {mib} MiB, ps reads {cpu_ready} %CPU {mem} %MEM")
            check(mem >= 10, f"the hog holds {mem} % of memory")

            g = Gauge(d, extra_env={"DBUS_SESSION_BUS_ADDRESS": bus.address,
                                     "FERROWISP_E2E_PS_RUNS": runs_file},
                      path_prefix=fake)
            pid = g.proc.pid
            x, y, w, h = g.geometry()
            d.click(x + w // 2, y + h // 2)
            g.wait_popup(True)

            tree = bus.wait_read(pid, lambda t: row_named(t, NAME) is not None,
                                 f'the process window with a row named "{NAME}"')
            show(tree, "the process window, open")
            cells = row_named(tree, NAME)
            cpu_after, mem_after = ps_figures(hog.pid)
            log(f"the row reads {[c['name'] for c in cells]}; ps now reads "
                f"{cpu_after} %CPU {mem_after} %MEM")
            name = cells[0]
            check(name["description"] == command_line,
                  f"the name cell's description is {name['description']!r}, "
                  f"not {command_line!r}")
            cpu, shown_mem = figure(cells[1], "CPU%"), figure(cells[2], "内存%")
            check(cpu is not None and cpu_after <= cpu <= cpu_ready,
                  f"CPU reads {cells[1]['name']!r}, ps read {cpu_ready} then {cpu_after}")
            check(shown_mem is not None and abs(shown_mem - mem_after) <= 0.1
                  and shown_mem >= 10,
                  f"memory reads {cells[2]['name']!r}, ps reads {mem_after}")

            # Refreshes that leave the row as it is: nothing heard of it.
            listener = a11ybus.Listener(bus, pid)
            before = runs()
            check(wait_until(lambda: runs() >= before + 3), "the table stopped refreshing")
            tree = bus.wait_read(pid, lambda t: row_named(t, NAME) is not None,
                                 f'the row named "{NAME}" after three refreshes')
            check(row_named(tree, NAME)[0]["description"] == command_line,
                  "the description changed")
            heard = listener.seen()
            log("--- heard over three refreshes")
            for event in heard:
                log(f"{event[0]} from \"{event[1]}\": {event[2]!r}")
            check(not [e for e in heard if "description" in e[0] or e[1] == NAME],
                  f"a refresh was announced: {heard}")
        finally:
            d.end(hog)
            log(f"hog {hog.pid} ended: {hog.poll()}")


if __name__ == "__main__":
    lacking = a11ybus.missing()
    if lacking:
        print("skipped: install " + " ".join(lacking))
        sys.exit(77)
    main([("a heavy process with a spaced name, read over the accessibility bus",
           test_process_names)])
