#!/usr/bin/env python3
"""The command line, read before any display is opened: --help and --version
answer on a console, a wrong option gets one line and status 2, and the
toolkit's own options and an empty command line go on to the toolkit."""

import os
import re
import subprocess

from desktop import check, log, main

BINARY = os.environ.get("FERROWISP_BINARY") or exit("FERROWISP_BINARY is not set")
VERSION = os.environ.get("FERROWISP_VERSION") or exit("FERROWISP_VERSION is not set")

USAGE = re.compile(r"Usage: ferrowisp \[options\]\n(.*\n)*  -h, --help .*\n  -v, --version .*\n"
                   r"  --processes +Open the running gauge's process window,(.*\n)+")
ONE_LINE_ERROR = re.compile(r"ferrowisp: [^\n]+ Try 'ferrowisp --help'\.\n")
NO_DISPLAY = re.compile(r"could not connect to display")

# arguments, status, pattern of standard output, pattern of standard error.
# A status of None means "neither 0 nor 2": the toolkit took over and, with
# no display to open, ended the program itself.
CASES = [
    (["--version"], 0, re.compile(rf"ferrowisp {re.escape(VERSION)}\n"), None),
    (["-v"], 0, re.compile(rf"ferrowisp {re.escape(VERSION)}\n"), None),
    (["--help"], 0, USAGE, None),
    (["-h"], 0, USAGE, None),
    (["--frobnicate"], 2, None, re.compile(r"ferrowisp: Unknown option 'frobnicate'\. .*\n")),
    (["-x"], 2, None, ONE_LINE_ERROR),
    (["--version", "--frobnicate"], 2, None, ONE_LINE_ERROR),
    (["stray"], 2, None, re.compile(r"ferrowisp: Unexpected argument 'stray'\. .*\n")),
    (["--processes", "stray"], 2, None, ONE_LINE_ERROR),
    (["--processes"], None, None, NO_DISPLAY),
    (["-platform"], 2, None, re.compile(r"ferrowisp: Missing value after '-platform'\. .*\n")),
    (["-platform", "nosuch"], None, None,
     re.compile(r'Could not find the Qt platform plugin "nosuch"')),
    ([], None, None, NO_DISPLAY),
]


def console_env():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM")}
    env["LANG"] = "C.UTF-8"
    return env


def test_command_lines():
    for args, status, out, err in CASES:
        done = subprocess.run([BINARY] + args, env=console_env(), capture_output=True, text=True,
                              timeout=60)
        what = f"ferrowisp {' '.join(args)}: status {done.returncode}, " \
               f"stdout {done.stdout!r}, stderr {done.stderr!r}"
        if status is None:
            check(done.returncode not in (0, 2), what)
        else:
            check(done.returncode == status, what)
        check(out.fullmatch(done.stdout) if out else not done.stdout, what)
        if err is None:
            check(not done.stderr, what)
        elif status == 2:
            check(err.fullmatch(done.stderr), what)
        else:
            check(err.search(done.stderr), what)
        log(f"  ok: ferrowisp {' '.join(args)}")


if __name__ == "__main__":
    main([("command lines without a display", test_command_lines)])
