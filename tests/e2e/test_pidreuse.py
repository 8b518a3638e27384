#!/usr/bin/env python3
"""A ticked process ends and a newcomer is given its pid before 杀 死 is
pressed: the kill never reaches the newcomer. The race is made to happen in
a pid namespace of the gauge's own (unshare), where writing
/proc/sys/kernel/ns_last_pid hands the ticked pid to the next process. Two
ways: the newcomer arrives and 杀 死 is pressed at once (the warning says the
ticked process had already ended), and the newcomer arrives before a refresh
of the table (the tick does not pass to it). A second ticked process ends by
the same press, which shows that the kill was done."""

import os
import re
import shutil
import subprocess

from desktop import (KILL, ONE_TICK_LINE, PATIENCE, ROW_H, TICK, Desktop, Failure, Gauge,
                     check, log, main, wait_until)

NOBODY = 65534

# Run in the namespace by nsenter: with a pid given, the next process gets
# it (ns_last_pid is the last one handed out); the child, as `uid`, holds
# `mib` MiB of touched memory and says its pid; the parent says how it ended.
_MEMBER = r"""
import os, sys, time
uid, mib, want = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
if want:
    with open("/proc/sys/kernel/ns_last_pid", "w") as f:
        f.write(str(want - 1))
child = os.fork()
if child == 0:
    if uid:
        os.setgroups([])
        os.setgid(uid)
        os.setuid(uid)
    held = b"\x01" * (mib << 20)
    print("pid", os.getpid(), flush=True)
    time.sleep(600)
    os._exit(0)
_, status = os.waitpid(child, 0)
print("ended", os.WTERMSIG(status) if os.WIFSIGNALED(status) else 0, flush=True)
"""


class Namespace:
    """The gauge as the first process of a pid namespace, with its own /proc,
    and processes started beside it."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.gauge = Gauge(desktop, command_prefix=["unshare", "--pid", "--fork", "--mount-proc",
                                                    "--kill-child"], window_pid=1)
        children = f"/proc/{self.gauge.proc.pid}/task/{self.gauge.proc.pid}/children"
        self.host_pid = wait_until(lambda: open(children).read().split())[0]

    def enter(self):
        return ["nsenter", "-t", self.host_pid, "--pid", "--mount", "--"]

    def start(self, uid, mib, want=0):
        """A member process; returns (its launcher, its pid in the namespace)."""
        proc = self.desktop.spawn(self.enter() + ["/usr/bin/python3", "-c", _MEMBER, str(uid),
                                                  str(mib), str(want)],
                                  "member", stdout=subprocess.PIPE, text=True)
        said = proc.stdout.readline().split()
        check(said[:1] == ["pid"], f"a process in the namespace did not start: {said}")
        return proc, int(said[1])

    def end(self, member):
        """Ends a member with SIGKILL; waits until its pid is free."""
        proc, pid = member
        subprocess.run(self.enter() + ["kill", "-KILL", str(pid)], check=True, timeout=20)
        check(outcome(proc) == 9, f"process {pid} did not end by SIGKILL")

    def newcomer(self, pid, uid):
        """A process given `pid`. The gauge's own tools may take the pid
        between the handing out and the fork: then again."""
        for attempt in range(50):
            proc, got = self.start(uid, 1, pid)
            if got == pid:
                log(f"newcomer has pid {pid} (attempt {attempt + 1})")
                return proc, got
            self.end((proc, got))
        raise Failure(f"no newcomer got pid {pid}")


def outcome(proc):
    """The signal a member ended by, once it has ended (0: by itself)."""
    said = proc.stdout.readline().split()
    proc.wait(PATIENCE)
    check(said[:1] == ["ended"], f"a member said {said}")
    return int(said[1])


TICKS_LINE = re.compile(r'^\("(\d+)", "(\d+)"\)$', re.M)


def tick_two(gauge, desktop):
    """Opens the process window and ticks its first two rows; returns the
    window's corner and the two pids (the kill list is logged at each tick)."""
    _, (px, py), first = gauge.tick_first_row()
    desktop.click(px + TICK[0], py + TICK[1] + ROW_H)
    both = wait_until(lambda: TICKS_LINE.findall(gauge.diagnostics()))
    check(both, f"the second row was not ticked; log:\n{gauge.log()}")
    pids = [int(p) for p in both[-1]]
    check(pids[0] == first, f"ticked {pids} after {first}")
    return (px, py), pids


def close_and_open(gauge, desktop):
    """Closes the process window with a click on the gauge and opens it
    again: opening refreshes the table."""
    x, y, w, h = gauge.geometry()
    desktop.click(x + w // 2, y + h // 2)
    gauge.wait_popup(False)
    desktop.click(x + w // 2, y + h // 2)
    gauge.wait_popup(True)


def round_of(ns, refresh_first):
    """One race: tick the victim and the canary, end the victim, hand its
    pid to a newcomer, press 杀 死. Returns whether the warning said that
    the victim had already ended."""
    d, g = ns.desktop, ns.gauge
    # The first two rows by memory, ahead of the gauge itself.
    victim = ns.start(NOBODY, 400)
    canary = ns.start(NOBODY, 300)
    log(f"victim {victim[1]}, canary {canary[1]} in the namespace")
    (px, py), ticked = tick_two(g, d)
    check(ticked == [victim[1], canary[1]], f"ticked {ticked}, not the victim and the canary")

    ns.end(victim)
    # Root's rows cannot be ticked, and a newcomer of root's is not signalled
    # either. Before a refresh, one whose row can be ticked.
    newcomer = ns.newcomer(victim[1], NOBODY if refresh_first else 0)
    if refresh_first:
        close_and_open(g, d)
    d.click(px + KILL[0], py + KILL[1])

    # The press signals the victim's pid before the canary's.
    check(outcome(canary[0]) == 15, "the canary did not end by SIGTERM")
    check(newcomer[0].poll() is None, f"the newcomer with the ticked pid {victim[1]} was killed")
    said = f"（{victim[1]}）：进程已经结束"
    if refresh_first:
        check(said not in g.log(), f"the tick outlived the refresh; log:\n{g.log()}")
        warned = False
    else:
        warned = bool(wait_until(lambda: said in g.log()))
    ns.end(newcomer)
    if d.windows(visible=True, pid=1, name="^杀死进程$"):
        d.key("Return")  # the warning's OK, for the next round
    return warned


def at_once():
    with Desktop(1024, 768, "pidreuse") as d:
        ns = Namespace(d)
        # The table refreshes every 3 s: one refresh between the newcomer and
        # the press drops the tick before the kill could check it (no warning
        # then). That is rare; three rounds make it certain to be seen.
        for attempt in range(3):
            if round_of(ns, refresh_first=False):
                return
            log("a refresh came between the newcomer and the press; again")
            ns.gauge.wait_popup(True)
        raise Failure(f"no warning that the ticked process had ended; log:\n{ns.gauge.log()}")


def after_refresh():
    with Desktop(1024, 768, "pidreuse") as d:
        round_of(Namespace(d), refresh_first=True)


def usable():
    if os.geteuid() != 0:
        return "needs root for a pid namespace and ns_last_pid"
    missing = [t for t in ("unshare", "nsenter") if not shutil.which(t)]
    return f"missing {' '.join(missing)}" if missing else None


if __name__ == "__main__":
    why = usable()
    if why:
        print(f"{why}; skipped")
        raise SystemExit(77)
    main([("the newcomer arrives and 杀 死 is pressed at once", at_once),
          ("the newcomer arrives before a refresh", after_refresh)])
