"""A real screen reader on a Desktop: Debian's Orca, speaking through
speech-dispatcher's dummy output module, with its debug log as the
transcript of what it said (its "SPEECH OUTPUT: '...'" lines).

Orca will not start while another Orca of the same user runs, and a person
running the tests may well have one. So under root the whole session of the
test (its session bus, its accessibility bus, the program and Orca) runs as
nobody; as an ordinary user it runs as that user, unless Orca already runs
there. Orca reads its settings from a directory of the
test's, with mouse review on and everything else as Orca ships it.
"""

import json
import os
import pty
import re
import shutil
import subprocess
import threading
import tty

import a11ybus
from desktop import PATIENCE, as_user, check, log, wait_until

PYTHON = "/usr/bin/python3"
ORCA = "/usr/bin/orca"
DUMMY_MODULE = "/usr/lib/speech-dispatcher-modules/sd_dummy"

# The user the session runs as under root. The buses need one that the
# password database knows; this one runs no desktop of its own.
SESSION_USER = (65534, 65534)


def missing():
    """Packages this machine lacks for Orca, on top of the accessibility
    bus's (see a11ybus.missing)."""
    lacking = a11ybus.missing()
    if not os.access(ORCA, os.X_OK):
        lacking.append("orca")
    if not shutil.which("speech-dispatcher") or not os.access(DUMMY_MODULE, os.X_OK):
        lacking.append("speech-dispatcher")
    if subprocess.run([PYTHON, "-c", "import speechd"], capture_output=True).returncode != 0:
        lacking.append("python3-speechd")
    return lacking


def other_orca(uid):
    """Whether an Orca of this user runs already (as Orca itself asks)."""
    done = subprocess.run(["pgrep", "-u", str(uid), "-x", "orca"], capture_output=True)
    return done.returncode == 0


# speech-dispatcher started for Orca reads this from $XDG_CONFIG_HOME: no
# synthesiser, no sound.
_SPEECHD_CONF = """\
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
LogLevel 1
"""

# SPEECH OUTPUT: 'Screen reader on.'{'established': False}
# SPEECH OUTPUT: 'space' {...}      (a key's echo)
# An utterance may run over several lines.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\s*\{[^\n]*\})?[ \t]*$", re.M | re.S)


class ScreenReader:
    """Orca on `desktop`, reading what `bus` (an a11ybus.Bus) carries; both
    run as `prefix` (as_user()) when given."""

    def __init__(self, desktop, bus, prefix=None):
        self.desktop = desktop
        speechd = os.path.join(desktop.config, "speech-dispatcher")
        os.makedirs(speechd, exist_ok=True)
        with open(os.path.join(speechd, "speechd.conf"), "w") as f:
            f.write(_SPEECHD_CONF)
        self.prefs = os.path.join(desktop.root, "orca")
        os.makedirs(self.prefs, exist_ok=True)
        with open(os.path.join(self.prefs, "user-settings.conf"), "w") as f:
            json.dump(_settings(), f)
        self.log_path = os.path.join(desktop.root, "orca-debug.out")
        stat = os.stat(desktop.config)
        for path in (speechd, os.path.join(speechd, "speechd.conf"), self.prefs,
                     os.path.join(self.prefs, "user-settings.conf")):
            os.chown(path, stat.st_uid, stat.st_gid)
        # Orca writes its log through a buffer it never flushes, unless the
        # log is a terminal: it gets one, and what comes out goes to the file.
        master, slave = pty.openpty()
        tty.setraw(slave)
        os.fchown(slave, stat.st_uid, stat.st_gid)
        self._transcript = []
        self._lock = threading.Lock()
        threading.Thread(target=self._collect, args=(master,), daemon=True).start()
        self.proc = desktop.spawn(list(prefix or []) + [
            PYTHON, ORCA, "--debug-file", os.ttyname(slave), "-u", self.prefs],
            "orca", env=bus.env(), stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(desktop.root, "orca.log"), "w"), cwd=desktop.home)
        self._slave = slave
        check(wait_until(lambda: self._ready(), timeout=3 * PATIENCE),
              f"Orca did not come up; its log ends:\n{self.text()[-3000:]}")

    def _ready(self):
        check(self.proc.poll() is None, f"Orca ended with {self.proc.returncode}:\n"
              + open(os.path.join(self.desktop.root, "orca.log"), errors="replace").read()[-2000:])
        # Orca greets the user once it listens.
        return "Screen reader on." in self.said()

    def _collect(self, master):
        with open(self.log_path, "wb") as out:
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                out.write(chunk)
                out.flush()
                with self._lock:
                    self._transcript.append(chunk)

    def text(self):
        with self._lock:
            return b"".join(self._transcript).decode("utf-8", errors="replace")

    def said(self):
        """Everything Orca has said so far, one utterance an entry."""
        return SPEECH.findall(self.text())

    def mark(self):
        """Where the transcript is now, for said_since()."""
        return len(self.said())

    def said_since(self, mark):
        return self.said()[mark:]

    def heard_since(self, mark):
        """What Orca said since `mark`, less its echo of the keys pressed
        ("left shift ", "space ": a key's name and its locking state, which
        is empty here)."""
        return [x for x in self.said_since(mark) if not x.endswith(" ")]

    def wait_said(self, mark, predicate, what):
        """Waits until what Orca said since `mark` satisfies predicate (given
        the utterances as one list); fails with what it did say."""
        if wait_until(lambda: predicate(self.said_since(mark)), timeout=PATIENCE, step=0.2):
            return self.said_since(mark)
        raise AssertionError(f"{what}: Orca said {self.said_since(mark)}")

    def errors(self):
        """The lines where Orca failed to process an event."""
        return [line for line in self.text().splitlines() if "Could not process" in line]

    def keep(self, name):
        """Copies the whole log to $FERROWISP_ORCA_LOGS/name.log, when set:
        the transcript to read beside the test's output."""
        where = os.environ.get("FERROWISP_ORCA_LOGS")
        if where:
            os.makedirs(where, exist_ok=True)
            shutil.copy(self.log_path, os.path.join(where, name + ".log"))

    def show(self, mark, heading):
        log(f"--- Orca, {heading}:")
        for line in self.said_since(mark):
            log(f"    {line!r}")


def _settings():
    """Orca's settings file: its defaults, with mouse review on."""
    general = {"enableMouseReview": True, "enableSpeech": True, "enableBraille": False,
               "speechServerFactory": "orca.speechdispatcherfactory",
               "firstStart": False}
    return {"general": general, "keybindings": {}, "pronunciations": {},
            "profiles": {"default": {"profile": ["Default", "default"], **general}}}
