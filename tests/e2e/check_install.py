#!/usr/bin/env python3
"""`cmake --install` into a scratch DESTDIR lays out the program, a valid
desktop entry that starts it, and the icon that entry names."""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from desktop import check, main

BUILD = sys.argv[1] if len(sys.argv) > 1 else sys.exit("usage: check_install.py BUILD_DIR")


def entry_keys(path):
    keys, group = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line.startswith("["):
            group = line
        elif "=" in line and group == "[Desktop Entry]":
            key, value = line.split("=", 1)
            keys[key] = value
    return keys


def test_layout():
    dest = tempfile.mkdtemp(prefix="ferrowisp-install-")
    try:
        done = subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"],
                              env=dict(os.environ, DESTDIR=dest), capture_output=True, text=True)
        check(done.returncode == 0, f"cmake --install failed:\n{done.stdout}{done.stderr}")
        usr = os.path.join(dest, "usr")

        program = os.path.join(usr, "bin", "ferrowisp")
        check(os.path.isfile(program) and os.access(program, os.X_OK), "no executable bin/ferrowisp")

        entry = os.path.join(usr, "share", "applications", "ferrowisp.desktop")
        check(os.path.isfile(entry), "no share/applications/ferrowisp.desktop")
        valid = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        check(valid.returncode == 0 and not valid.stdout.strip(),
              f"desktop-file-validate: {valid.stdout}{valid.stderr}")
        keys = entry_keys(entry)
        check(keys.get("Exec") == "ferrowisp", f"Exec={keys.get('Exec')}")
        check(keys.get("Type") == "Application", f"Type={keys.get('Type')}")
        categories = keys.get("Categories", "").split(";")
        check("System" in categories and "Monitor" in categories, f"Categories={keys.get('Categories')}")

        icon = os.path.join(usr, "share", "icons", "hicolor", "scalable", "apps",
                            keys.get("Icon", "") + ".svg")
        check(os.path.isfile(icon), f"no icon {icon} for Icon={keys.get('Icon')}")
        root = ElementTree.parse(icon).getroot()
        check(root.tag == "{http://www.w3.org/2000/svg}svg", f"the icon is a {root.tag}, not SVG")

        everything = sorted(os.path.relpath(os.path.join(d, f), usr)
                            for d, _, files in os.walk(usr) for f in files)
        check(everything == sorted(["bin/ferrowisp", "share/applications/ferrowisp.desktop",
                                    "share/icons/hicolor/scalable/apps/ferrowisp.svg"]),
              f"unexpected files installed: {everything}")
    finally:
        shutil.rmtree(dest, ignore_errors=True)


if __name__ == "__main__":
    main([("install layout", test_layout)])
