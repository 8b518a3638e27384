"""How the tiling managers start, for the tests that run them: the settings
each ships with, and where the README gives one, the user's rule for the
gauge added to them (test_desktops.py runs them with the rule,
test_border.py as they ship).

    start_awesome(d, rule=True)
    start_bspwm(d, rule=True)
    start_herbstluftwm(d, rule=True)
"""

import os
import shutil
import subprocess

from desktop import check, wait_until

# The rule the README gives a user of each manager, added to the settings
# the manager ships with.
AWESOME_RULE = ('    { rule = { class = "ferrowisp" }, properties = { border_width = 0, '
                'placement = awful.placement.no_offscreen } },\n')
BSPWM_RULE = "bspc rule -a ferrowisp border=off state=floating"
HERBSTLUFTWM_RULE = "hc rule class=ferrowisp manage=off"


def _spawn(d, manager):
    d.spawn([manager], manager, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(d.root, f"{manager}.log"), "w"))
    d.wait_wm(manager)


def start_awesome(d, rule=True):
    """awesome with the system's rc.lua, or with a copy of it that has the
    rule last among its rules and no wallpaper of its theme's (the
    desktop's grey shows instead)."""
    if rule:
        shipped = open("/etc/xdg/awesome/rc.lua").read()
        # Last among the rules: a later rule wins over the one for all windows.
        marker = "    -- Floating clients."
        check(marker in shipped, "awesome's rc.lua has no rule for floating clients to put the rule before")
        theme = 'beautiful.init(gears.filesystem.get_themes_dir() .. "default/theme.lua")\n'
        check(theme in shipped, "awesome's rc.lua sets no theme to take the wallpaper from")
        os.makedirs(os.path.join(d.config, "awesome"))
        with open(os.path.join(d.config, "awesome", "rc.lua"), "w") as out:
            out.write(shipped.replace(marker, AWESOME_RULE + marker, 1)
                      .replace(theme, theme + "beautiful.wallpaper = nil\n", 1))
    _spawn(d, "awesome")


def _start_with_script(d, manager, shipped, script, rule, rules_listed, shipped_last):
    """Starts a manager whose settings are a shell script it runs at start-up
    (`script` under the config folder, when given; else the system's own):
    the one it ships (`shipped`), with the user's `rule` added last where
    given. The script runs beside the manager, so its end is waited for
    (`rules_listed` names the rule, or `shipped_last`, a rule the shipped
    script adds last), as a person's session has it before anything else
    starts."""
    if script:
        path = os.path.join(d.config, manager, script)
        os.makedirs(os.path.dirname(path))
        with open(path, "w") as out:
            out.write(open(shipped).read())
            if rule:
                out.write(f"\n{rule}\n")
        os.chmod(path, 0o755)
    _spawn(d, manager)
    last = "ferrowisp" if rule else shipped_last
    check(wait_until(lambda: last in d.run(rules_listed, check_rc=False)),
          f"{manager}'s start-up script did not run")


def start_bspwm(d, rule=True):
    # bspwm ships its settings only among its examples.
    _start_with_script(d, "bspwm", "/usr/share/doc/bspwm/examples/bspwmrc", "bspwmrc",
                       BSPWM_RULE if rule else None, ["bspc", "rule", "-l"], "Gimp")


def start_herbstluftwm(d, rule=True):
    _start_with_script(d, "herbstluftwm", "/etc/xdg/herbstluftwm/autostart",
                       "autostart" if rule else None, HERBSTLUFTWM_RULE if rule else None,
                       ["herbstclient", "list_rules"], "floatplacement")
