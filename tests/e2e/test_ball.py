#!/usr/bin/env python3
"""The ball at memory levels forced through a fake `free`: its colour
(green below 65, yellow 65-79, red from 80) and its liquid level (dark
texture rows above the surface, bright ones below); the process window
takes the same colour."""

import os

from desktop import Desktop, Gauge, check, main, near, read_png, wait_until, write_figures

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "ui", "resources")
TEXTURES = {name: read_png(os.path.join(RESOURCES, name + ".png")) for name in ("green", "yellow", "red")}
THEME = {"green": (50, 162, 106), "yellow": (233, 119, 57), "red": (179, 10, 13)}

FREE = """#!/bin/sh
# Prints what the test last wrote, in the form of procps-ng's free -m.
cat "$FERROWISP_E2E_FREE"
"""


def classify(colour):
    """(texture, 'dark' or 'bright') whose row colours include `colour`,
    or None for anything else (the figure, its shadow, the outline)."""
    for name, texture in TEXTURES.items():
        for row in range(texture.height):
            if near(colour, texture.pixel(0, row), 3):
                return name, "dark" if row < 30 else "bright"
    return None


def ball_rows(shot, gauge):
    """Per window row 4..28 of the ball, the texture and half most of its
    pixels come from."""
    x, y, _, _ = gauge
    rows = {}
    for r in range(4, 29):
        votes = {}
        for c in range(2, 31):
            if (c - 16) ** 2 + (r - 16) ** 2 > 12 ** 2:
                continue
            found = classify(shot.pixel(x + c, y + r))
            if found:
                votes[found] = votes.get(found, 0) + 1
        rows[r] = max(votes, key=votes.get) if votes else None
    return rows


def expected_rows(percent):
    # Window row r shows texture row percent * 30 / 100 + r: the liquid's
    # surface is at row 30 - that.
    surface = 30 - percent * 30 // 100
    name = "red" if percent >= 80 else "yellow" if percent >= 65 else "green"
    return {r: (name, "bright" if r >= surface else "dark") for r in range(4, 29)}


def test_levels():
    with Desktop(1024, 768, "ball") as d:
        fake = os.path.join(d.root, "fakebin")
        os.mkdir(fake)
        with open(os.path.join(fake, "free"), "w") as f:
            f.write(FREE)
        os.chmod(os.path.join(fake, "free"), 0o755)
        figures = os.path.join(d.root, "figures")
        write_figures(figures, 20)
        g = Gauge(d, extra_env={"FERROWISP_E2E_FREE": figures}, path_prefix=fake)

        for percent in (20, 64, 65, 79, 80, 95):
            write_figures(figures, percent)
            want = expected_rows(percent)
            seen = {}

            def drawn():
                seen.update(ball_rows(d.screenshot(), g.geometry()))
                return seen == want

            if not wait_until(drawn, step=0.2):
                wrong = {r: seen[r] for r in want if seen[r] != want[r]}
                raise AssertionError(f"at {percent} %: rows drawn otherwise than expected: {wrong}")

            if percent in (65, 80):
                x, y, w, h = g.geometry()
                d.click(x + w // 2, y + h // 2)
                popup = g.wait_popup(True)
                px, py, _, _ = d.geometry(popup)
                colour = THEME[want[4][0]]
                found = d.screenshot().pixel(px + 120, py + 8)
                check(near(found, colour, 2), f"at {percent} % the process window is {found}, not {colour}")
                d.click(x + w // 2, y + h // 2)
                g.wait_popup(False)


if __name__ == "__main__":
    main([("colour and level at forced memory use", test_levels)])
