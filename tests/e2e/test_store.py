#!/usr/bin/env python3
"""A settings store that cannot be written is said once per run, naming the
file and why, and the old file stays as it was; with neither HOME nor
XDG_CONFIG_HOME the store goes under the home the password database gives,
never into /.config; with no home at all nothing is written and that is
said. The gauge runs as an ordinary user (uid 4321), for whom a read-only
folder is one; its password database entry is a copy of /etc/passwd with
one line added, bound over /etc/passwd in a mount namespace of its own."""

import os
import signal
import subprocess
import tempfile

from desktop import Desktop, Gauge, PATIENCE, as_user, check, log, main, wait_until

USER = (4321, 4321)
OLD = "[General]\ngeometry=@Rect(300 200 86 32)\nside=-1\nshowall=true\n"


def not_stored(log_text):
    return [line for line in log_text.splitlines() if "settings not stored" in line]


def test_read_only_folder():
    with Desktop(1024, 768, "store") as d:
        d.hand_over(*USER)
        folder = os.path.join(d.root, "readonly")
        os.makedirs(os.path.join(folder, "Quorvel"))
        store = os.path.join(folder, "Quorvel", "Ferrowisp.conf")
        with open(store, "w") as f:
            f.write(OLD)
        # Root's folder, open to read: the user can write nothing there.
        g = Gauge(d, extra_env={"XDG_CONFIG_HOME": folder}, command_prefix=as_user(*USER))
        g.wait_geometry((300, 200, 86, 32))
        # Each drop stores the place; so does the quit.
        for target in ((510, 410), (610, 310)):
            g.grab_and_drop(target)
            g.wait_geometry((target[0] - 10, target[1] - 10, 86, 32))
        os.kill(g.proc.pid, signal.SIGTERM)
        check(g.proc.wait(PATIENCE) == 0, "the gauge did not end with status 0")
        said = not_stored(g.log())
        log("\n".join(said))
        check(len(said) == 1, f"said {len(said)} times, not once:\n{g.log()}")
        check(store in said[0] and "not writable" in said[0],
              f"the line names no file or reason: {said[0]!r}")
        check(open(store).read() == OLD, "the old store changed")


def catches_sigterm(pid):
    """Whether the process has a handler for SIGTERM (/proc/PID/status, SigCgt)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            caught = next(line for line in f if line.startswith("SigCgt:"))
    except (OSError, StopIteration):
        return False
    return bool(int(caught.split()[1], 16) & (1 << (signal.SIGTERM - 1)))


def run_without_home(home_field):
    """Runs the gauge without HOME and XDG_CONFIG_HOME, as a user whose
    password database home is `home_field`; ends it with SIGTERM once it is
    up. Returns what it wrote on standard error."""
    with tempfile.TemporaryDirectory(prefix="ferrowisp-nohome-") as root:
        os.chmod(root, 0o755)
        passwd = os.path.join(root, "passwd")
        with open("/etc/passwd") as src, open(passwd, "w") as out:
            out.write(src.read())
            out.write(f"gaugeuser:x:{USER[0]}:{USER[1]}::{home_field}:/bin/sh\n")
        runtime = os.path.join(root, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.chown(runtime, *USER)
        binary = os.environ["FERROWISP_BINARY"]
        env = {"PATH": os.environ["PATH"], "QT_QPA_PLATFORM": "offscreen",
               "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8"}
        # A sanitized build reads its options (the toolkit's own leaks
        # suppressed) from these.
        env.update({k: v for k, v in os.environ.items()
                    if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")})
        errors = os.path.join(root, "stderr")
        with open(errors, "w") as err:
            proc = subprocess.Popen(
                ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                 'mount --bind "$1" /etc/passwd && shift && exec "$@"', "sh", passwd]
                + as_user(*USER) + [binary], env=env, stdout=subprocess.DEVNULL, stderr=err,
                stdin=subprocess.DEVNULL)
        try:
            # Ready to quit as its menu's 退出 does (storing its place) once it
            # catches SIGTERM.
            check(wait_until(lambda: catches_sigterm(proc.pid)),
                  f"the gauge did not start: {open(errors).read()}")
            os.kill(proc.pid, signal.SIGTERM)
            check(proc.wait(PATIENCE) == 0, f"the gauge ended with {proc.returncode}")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        return open(errors).read()


def test_home_from_password_database():
    with tempfile.TemporaryDirectory(prefix="ferrowisp-pwhome-") as root:
        os.chmod(root, 0o755)
        home = os.path.join(root, "home")
        os.makedirs(home)
        os.chown(home, *USER)
        errors = run_without_home(home)
        store = os.path.join(home, ".config", "Quorvel", "Ferrowisp.conf")
        check(os.path.exists(store), f"no store at {store}; said:\n{errors}")
        check(not os.path.exists("/.config/Quorvel"), "a store appeared under /.config")
        check(not not_stored(errors), f"said it stored nothing:\n{errors}")


def test_no_home_at_all():
    errors = run_without_home("")
    said = not_stored(errors)
    check(len(said) == 1 and "no home" in said[0], f"not said once that there is no home:\n{errors}")
    check(not os.path.exists("/.config/Quorvel"), "a store appeared under /.config")


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("needs root, to run the gauge as another user; skipped")
        raise SystemExit(77)
    main([("a read-only folder", test_read_only_folder),
          ("no HOME: the password database's home", test_home_from_password_database),
          ("no home at all", test_no_home_at_all)])
