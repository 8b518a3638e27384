#!/usr/bin/env python3
"""The gauge run as an ordinary user cannot end another user's process: the
kill leaves it running and a warning box names it, its pid and why."""

import os
import re
import subprocess

from desktop import Desktop, Gadget, as_user, check, log, main, wait_until

NOBODY = (65534, 65534)
OTHER = (4321, 4321)  # another ordinary user, not root: its rows can be ticked
HOG_MIB = 2560        # first of the memory list, ahead of any other test's hog
TICK = (120 + 40 + 40 + 9, 70 + 25 // 2)
KILL = (50, 25)
HOG = r"""
import sys, time
block = b"\x01" * (%d << 20)
sys.stdout.write("ready\n")
sys.stdout.flush()
time.sleep(600)
""" % HOG_MIB


def test_kill_refused():
    if os.geteuid() != 0:
        print("needs root to run processes as two other users; skipped")
        raise SystemExit(77)
    with Desktop(1024, 768, "killwarn") as d:
        d.hand_over(*NOBODY)
        hog = d.spawn(as_user(*OTHER) + ["/usr/bin/python3", "-c", HOG], "memory hog",
                      stdout=subprocess.PIPE, text=True, cwd="/")
        check(hog.stdout.readline().strip() == "ready", "the memory hog did not start")
        log(f"hog pid {hog.pid}, uid {OTHER[0]}")

        g = Gadget(d, command_prefix=as_user(*NOBODY))
        x, y, w, h = g.geometry()
        d.click(x + w // 2, y + h // 2)
        popup = g.wait_popup(True)
        px, py, _, _ = d.geometry(popup)
        d.click(px + TICK[0], py + TICK[1])
        ticked = wait_until(lambda: re.search(r'^\("(\d+)"\)$', g.diagnostics(), re.M))
        check(ticked and ticked.group(1) == str(hog.pid),
              f"the first row is not the hog {hog.pid}; log:\n{g.log()}")

        d.click(px + KILL[0], py + KILL[1])
        box = wait_until(lambda: d.windows(visible=True, pid=g.proc.pid, name="^杀死进程$"))
        check(box, f"no warning box after the refused kill; log:\n{g.log()}")
        line = f"python3（{hog.pid}）：没有权限"
        check(line in g.log(), f"the warning does not say {line!r}; log:\n{g.log()}")
        check(hog.poll() is None, "the other user's process ended")


if __name__ == "__main__":
    main([("a kill the user may not do is reported", test_kill_refused)])
