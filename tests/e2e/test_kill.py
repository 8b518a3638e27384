#!/usr/bin/env python3
"""A process holding 1.5 GiB of touched memory, owned by nobody, is the
process window's first row; ticking it and pressing 杀 死 ends it."""

import os
import re
import subprocess

from desktop import PATIENCE, Desktop, Gadget, check, log, main, wait_until

HOG_MIB = 1536
# The table starts 70 px down the window, rows are 25 px tall and the
# columns 120, 40, 40 and 30 px wide; the check box sits at the left of the
# fourth column, the kill button at the top left of the window.
TICK = (120 + 40 + 40 + 9, 70 + 25 // 2)
KILL = (50, 25)
HOG = r"""
import sys, time
block = b"\x01" * (%d << 20)   # bytes(), so every page is written
sys.stdout.write("ready\n")
sys.stdout.flush()
time.sleep(600)
""" % HOG_MIB


def start_hog(d):
    """The hog, started as nobody when we are root (root's rows have no
    tick box); returns once its memory is touched."""
    args = ["/usr/bin/python3", "-c", HOG]
    if os.geteuid() == 0:
        args = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + args
    hog = d.spawn(args, "memory hog", stdout=subprocess.PIPE, text=True, cwd="/")
    check(hog.stdout.readline().strip() == "ready", "the memory hog did not start")
    return hog


def test_kill_the_hog():
    with Desktop(1024, 768, "kill") as d:
        hog = start_hog(d)
        log(f"hog pid {hog.pid}")
        g = Gadget(d)
        x, y, w, h = g.geometry()
        d.click(x + w // 2, y + h // 2)
        popup = g.wait_popup(True)
        px, py, _, _ = d.geometry(popup)

        d.click(px + TICK[0], py + TICK[1])
        # Each tick change logs the kill list: the first row is the hog.
        ticked = wait_until(lambda: re.search(r'^\("(\d+)"\)$', g.diagnostics(), re.M))
        check(ticked, f"ticking the first row listed nothing; log:\n{g.log()}")
        check(ticked.group(1) == str(hog.pid),
              f"the first row is pid {ticked.group(1)}, not the hog {hog.pid}")

        d.click(px + KILL[0], py + KILL[1])
        try:
            status = hog.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the hog still runs after 杀 死; log:\n{g.log()}")
        check(status == -15, f"the hog ended with {status}, not by SIGTERM")
        check(f"kill {hog.pid}" in g.diagnostics(), "no kill command in the log")
        check(g.popup() == popup, "the process window closed on 杀 死")


if __name__ == "__main__":
    main([("tick and kill the largest process", test_kill_the_hog)])
