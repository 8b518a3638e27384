#!/usr/bin/env python3
"""The gauge run as an ordinary user cannot end another user's process: the
kill leaves it running and a warning box names it, its pid and why. The box
blocks nothing: a click on the gauge closes the process window, and the box
goes with it."""

import os

from desktop import KILL, Desktop, Gauge, as_user, check, log, main, start_hog, wait_until

NOBODY = (65534, 65534)
OTHER = (4321, 4321)  # another ordinary user, not root: its rows can be ticked
HOG_MIB = 2560        # first of the memory list, ahead of any other test's hog


def test_kill_refused():
    if os.geteuid() != 0:
        print("needs root to run processes as two other users; skipped")
        raise SystemExit(77)
    with Desktop(1024, 768, "killwarn") as d:
        d.hand_over(*NOBODY)
        hog = start_hog(d, HOG_MIB, OTHER)
        log(f"hog pid {hog.pid}, uid {OTHER[0]}")

        g = Gauge(d, command_prefix=as_user(*NOBODY))
        popup, (px, py), ticked = g.tick_first_row()
        check(ticked == hog.pid, f"the first row is not the hog {hog.pid}; log:\n{g.log()}")

        d.click(px + KILL[0], py + KILL[1])
        box = wait_until(g.message_box)
        check(box, f"no warning box after the refused kill; log:\n{g.log()}")
        line = f"python3（{hog.pid}）：没有权限"
        check(line in g.log(), f"the warning does not say {line!r}; log:\n{g.log()}")
        check(hog.poll() is None, "the other user's process ended")

        x, y, w, h = g.geometry()
        d.click(x + w // 2, y + h // 2)
        g.wait_popup(False)
        check(wait_until(lambda: not g.message_box()), "the warning box outlived its window")


if __name__ == "__main__":
    main([("a kill the user may not do is reported", test_kill_refused)])
