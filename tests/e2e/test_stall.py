#!/usr/bin/env python3
"""A gauge stopped for some seconds (SIGSTOP, as a suspended or overloaded
machine stops it) shows the rate once it runs again, not the sum of the
seconds it missed. A stand-in `ip` prints counters that grow by 1 MiB for
each second from its first run to its own start; the speeds are read as a
screen reader reads them, from the gauge's accessible description."""

import os
import re
import signal
import time

import a11ybus
from desktop import Desktop, Gauge, check, log, main, wait_until

MIB = 1 << 20

# lo's block as this machine's iproute2 prints it, its byte counters those
# of a link that has moved 1 MiB each second since the first run started.
# A run is timed by when its process started (/proc/PID/stat, in clock ticks
# since boot), as the gauge times a sample by when it starts ip: however long
# the shell and its commands then take on a busy machine, the counters are
# those of that moment.
IP = r"""#!/bin/sh
echo run >> "DIR/ip.runs"
started=$(awk '{print $22}' /proc/$$/stat)
[ -f "DIR/start" ] || echo "$started" > "DIR/start"
start=$(cat "DIR/start")
bytes=$(( (started - start) * 1048576 / $(getconf CLK_TCK) + 5000 ))
cat <<END
1: lo: <LOOPBACK,UP,LOWER_UP> mtu 65536 qdisc noqueue state UNKNOWN mode DEFAULT group default qlen 1000
    link/loopback 00:00:00:00:00:00 brd 00:00:00:00:00:00
    RX:  bytes packets errors dropped  missed   mcast
      $bytes      29      0       0       0       0
    TX:  bytes packets errors dropped carrier collsns
      $bytes      29      0       0       0       0
END
"""

UNITS = {"B": 1, "K": 1024, "M": MIB}


def download(description):
    """The download rate in bytes a description shows, or None."""
    found = re.search(r"↓([0-9.]+)([BKM])", description or "")
    return float(found.group(1)) * UNITS[found.group(2)] if found else None


def rates(events):
    return [download(e[2]) for e in events
            if "accessible-description" in e[0] and download(e[2]) is not None]


def test_stopped_gauge():
    with Desktop(1024, 768, "stall") as d:
        fake = os.path.join(d.root, "fakeip")
        os.makedirs(fake)
        path = os.path.join(fake, "ip")
        with open(path, "w") as f:
            f.write(IP.replace("DIR", fake))
        os.chmod(path, 0o755)

        def runs():
            try:
                with open(os.path.join(fake, "ip.runs")) as f:
                    return len(f.read().split())
            except FileNotFoundError:
                return 0

        bus = a11ybus.Bus(d)
        g = Gauge(d, extra_env={"DBUS_SESSION_BUS_ADDRESS": bus.address}, path_prefix=fake)
        listener = a11ybus.DescriptionWatch(bus, g.proc.pid)
        check(wait_until(lambda: [r for r in rates(listener.seen()) if r > MIB / 2]),
              f"no download near 1 MiB/s heard: {listener.seen()}")

        for stopped in (3, 10):
            # Stopped just after ip ran, as the gauge reads its output: the
            # counters were read before the stop, the output after it.
            ran = runs()
            check(wait_until(lambda: runs() > ran, step=0.005), "the gauge does not sample")
            os.kill(g.proc.pid, signal.SIGSTOP)
            time.sleep(stopped)  # the stall itself: the clock runs on, the gauge does not
            heard = len(listener.seen())
            before = runs()
            os.kill(g.proc.pid, signal.SIGCONT)
            check(wait_until(lambda: runs() >= before + 3), "the gauge did not sample again")
            after = rates(listener.seen()[heard:])
            log(f"stopped {stopped} s: download heard after, MiB/s: "
                f"{[round(r / MIB, 2) for r in after]}")
            check(all(0.8 * MIB <= r <= 1.25 * MIB for r in after),
                  f"after {stopped} s stopped the gauge showed {after} B/s, not about 1 MiB/s")


if __name__ == "__main__":
    lacking = a11ybus.missing()
    if lacking:
        print(f"needs {' '.join(lacking)}; skipped")
        raise SystemExit(77)
    main([("a gauge stopped 3 s, then 10 s", test_stopped_gauge)])
