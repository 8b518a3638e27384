#!/usr/bin/env python3
"""One gauge per user and display: a second start says the first runs,
leaves its settings alone and exits 0; a lock left by a gauge that was
killed outright is taken over by the next start."""

import os
import signal
import subprocess

from desktop import Desktop, Gauge, check, main, wait_until


def second_start(d, g, display=None):
    """Runs the binary again on the same display, spelt `display` if given;
    (status, stderr)."""
    env = d.env(DISPLAY=display) if display else d.env()
    done = subprocess.run([g.binary], env=env, capture_output=True, text=True, timeout=30,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stderr


def test_second_start():
    with Desktop(1024, 768, "single") as d:
        settings = os.path.join(d.config, "Quorvel", "Ferrowisp.conf")
        g = Gauge(d)
        # Moved, so that the first gauge has settings of its own on disk.
        g.grab_and_drop((410, 310))
        g.wait_geometry((400, 300, 86, 32))
        check(wait_until(lambda: os.path.exists(settings)), "the drop stored nothing")
        before = open(settings, "rb").read()
        stamp = os.stat(settings).st_mtime_ns

        status, errors = second_start(d, g)
        check(status == 0, f"the second start ended with {status}: {errors}")
        check(errors == f"ferrowisp is already running on {d.display}\n",
              f"the second start said {errors!r}")
        check(open(settings, "rb").read() == before and os.stat(settings).st_mtime_ns == stamp,
              "the second start touched the settings")
        check(g.proc.poll() is None, "the first gauge ended")
        check(len(d.windows(visible=True, name="^monitot$")) == 1, "more than one gauge is shown")


def test_stale_lock():
    with Desktop(1024, 768, "stale") as d:
        g = Gauge(d)
        lock = os.path.join(d.runtime, f"ferrowisp-{d.display}.lock")
        check(os.path.exists(lock), f"no lock at {lock}: {os.listdir(d.runtime)}")
        os.kill(g.proc.pid, signal.SIGKILL)
        g.proc.wait(5)
        check(open(lock).read().strip() == str(g.proc.pid), "the killed gauge left no lock of its own")

        again = Gauge(d)  # fails unless its gauge window appears
        check(open(lock).read().strip() == str(again.proc.pid), "the lock was not taken over")
        status, errors = second_start(d, again)
        check(status == 0 and "already running" in errors,
              f"the new holder's lock does not hold: {status} {errors!r}")


def test_spellings():
    """":N", ":N.0", "unix:N" and "unix:N.0" are one display: started under
    one spelling, the gauge is found running under each of the others."""
    with Desktop(1024, 768, "spellings") as d:
        number = d.display.lstrip(":")
        spellings = [f":{number}", f":{number}.0", f"unix:{number}", f"unix:{number}.0"]
        for first in (f"unix:{number}.0", f":{number}"):
            g = Gauge(d, extra_env={"DISPLAY": first})
            for again in spellings:
                if again == first:
                    continue
                status, errors = second_start(d, g, again)
                check(status == 0 and errors == f"ferrowisp is already running on {again}\n",
                      f"started on {first}, then on {again}: status {status}, {errors!r}")
            check(len(d.windows(visible=True, name="^monitot$")) == 1, "more than one gauge is shown")
            d.end(g.proc)
            check(wait_until(lambda: not d.windows(visible=True, name="^monitot$")),
                  "the gauge did not go")


def start(d, *args, env=None):
    """Runs the binary on the desktop with `args`; (status, stderr)."""
    binary = os.environ["FERROWISP_BINARY"]
    done = subprocess.run([binary] + list(args), env=env or d.env(), capture_output=True,
                          text=True, timeout=60, stdin=subprocess.DEVNULL)
    return done.returncode, done.stderr


def test_processes_option():
    """--processes: the running gauge opens its process window, active, over
    another program's window; a plain second start still leaves; with no
    gauge running, one starts with its window open."""
    with Desktop(1024, 768, "processes") as d:
        g = Gauge(d)
        d.spawn(["xterm", "-geometry", "40x10+100+100"], "xterm", stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        xterm = wait_until(lambda: d.windows(visible=True, classname="XTerm"))
        check(xterm, "no xterm")
        check(wait_until(lambda: d.active_window() == int(xterm[0])), "the xterm is not active")

        status, errors = start(d, "--processes")
        check(status == 0 and not errors, f"--processes ended with {status}: {errors!r}")
        popup = g.wait_popup(True)
        check(wait_until(lambda: d.active_window() == int(popup)),
              f"the process window is not active; {d.active_window()} is")
        check(d.above(popup, xterm[0]), "the process window is under the xterm")
        # The keys act on the table: Escape closes the window.
        d.key("Escape")
        g.wait_popup(False)

        status, errors = second_start(d, g)
        check(status == 0 and "already running" in errors,
              f"a plain second start: {status} {errors!r}")
        check(not g.popup(), "a plain second start opened the process window")

    with Desktop(1024, 768, "processes-first") as d:
        env = d.env()
        proc = d.spawn([os.environ["FERROWISP_BINARY"], "--processes"], "ferrowisp", env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shown = wait_until(lambda: [w for w in d.windows(visible=True, pid=proc.pid)
                                    if (d.geometry(w) or (0, 0, 0, 0))[2:] == (230, 320)])
        check(shown, "a gauge started with --processes did not open its window")
        check(proc.poll() is None, "the gauge started with --processes ended")


if __name__ == "__main__":
    main([("second start", test_second_start), ("lock of a killed gauge", test_stale_lock),
          ("one display, four spellings", test_spellings),
          ("--processes", test_processes_option)])
