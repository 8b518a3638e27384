#!/usr/bin/env python3
"""SIGTERM, SIGINT and SIGHUP end the gauge as its menu's quit does: status 0
and the settings stored, so that a gauge docked and folded at the right edge
comes back folded there."""

import signal
import subprocess

from desktop import Desktop, Gauge, GAUGE_W, GAUGE_H, TAB, Failure, check, main, wait_until

W, H = 1024, 768
AWAY = (300, 400)


def test_signals():
    with Desktop(W, H, "signals") as d:
        g = Gauge(d)
        x, y, w, h = g.geometry()
        for number, top in ((signal.SIGTERM, 200), (signal.SIGINT, 350), (signal.SIGHUP, 500)):
            # Docked at the right edge, at a height of this round's own,
            # then folded by leaving it: nothing stored since the drop.
            x, y, w, h = g.geometry()
            if w == TAB:
                g.hover(x + w // 2, y + h // 2, (W - GAUGE_W, y, GAUGE_W, GAUGE_H))
                x, y, w, h = g.geometry()
            d.drag((x + 10, y + 10), (W - GAUGE_W + 10, top + 10))
            g.wait_geometry((W - GAUGE_W, top, GAUGE_W, GAUGE_H))
            folded = (W - TAB, top, TAB, GAUGE_H)
            g.hover(*AWAY, folded)

            g.proc.send_signal(number)
            try:
                status = g.proc.wait(10)
            except subprocess.TimeoutExpired:
                raise Failure(f"{number.name} did not end the gauge")
            check(status == 0, f"{number.name} ended the gauge with status {status}")
            check(f"quit on signal {int(number)}" in g.diagnostics(),
                  f"no quit through the event loop on {number.name}")

            g = Gauge(d)
            g.wait_geometry(folded)


if __name__ == "__main__":
    main([("each signal stores the folded tab", test_signals)])
