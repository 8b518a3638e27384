#!/usr/bin/env python3
"""A process holding 1.5 GiB of touched memory, owned by nobody, is the
process window's first row; ticking it and pressing 杀 死 ends it, and
nothing comes on screen to say so: no screen reader listens here."""

import os
import subprocess

from desktop import KILL, PATIENCE, Desktop, Gauge, check, holds, log, main, start_hog

HOG_MIB = 1536


def test_kill_the_hog():
    with Desktop(1024, 768, "kill") as d:
        # Root's rows have no tick box: as root, the hog runs as nobody.
        hog = start_hog(d, HOG_MIB, (65534, 65534) if os.geteuid() == 0 else None)
        log(f"hog pid {hog.pid}")
        g = Gauge(d)
        popup, (px, py), ticked = g.tick_first_row()
        check(ticked == hog.pid, f"the first row is pid {ticked}, not the hog {hog.pid}")

        d.click(px + KILL[0], py + KILL[1])
        try:
            status = hog.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the hog still runs after 杀 死; log:\n{g.log()}")
        check(status == -15, f"the hog ended with {status}, not by SIGTERM")
        check(f"kill {hog.pid}" in g.diagnostics(), "no kill command in the log")
        check(g.popup() == popup, "the process window closed on 杀 死")
        check(holds(lambda: not g.message_box(), 1.5), "a box came after a kill that went well")


if __name__ == "__main__":
    main([("tick and kill the largest process", test_kill_the_hog)])
