#!/usr/bin/env python3
"""What `cmake --install` and the Debian package made by `cpack -G DEB` hold,
checked the way Debian checks a desktop program.

    check_install.py BUILD_DIR layout    the installed tree: program, desktop
                                         entry, icon, AppStream metadata,
                                         manual page, copyright, changelog,
                                         and the options without a display
    check_install.py BUILD_DIR package   the .deb: its fields, its files, and
                                         lintian

Where lintian or appstreamcli is missing, the checks they make are left out
with a message saying so, and the run ends with status 77 (skipped) instead
of 0 once everything else has passed.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from desktop import check, log, run_tests

SKIP = 77
if len(sys.argv) != 3 or sys.argv[2] not in ("layout", "package"):
    sys.exit("usage: check_install.py BUILD_DIR layout|package")
BUILD, PART = sys.argv[1], sys.argv[2]
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Every file installed, relative to the prefix.
APPSTREAM_ID = "invalid.quorvel.ferrowisp"
FILES = sorted([
    "bin/ferrowisp",
    "share/applications/ferrowisp.desktop",
    "share/icons/hicolor/scalable/apps/ferrowisp.svg",
    f"share/metainfo/{APPSTREAM_ID}.metainfo.xml",
    "share/man/man1/ferrowisp.1.gz",
    "share/doc/ferrowisp/copyright",
    "share/doc/ferrowisp/changelog.gz",
])
SETTINGS_FILE = "~/.config/Quorvel/Ferrowisp.conf"

missing_tools = []


def have(program, package):
    if shutil.which(program):
        return True
    message = f"{program} is not installed (Debian package {package}): its checks are skipped"
    if message not in missing_tools:
        missing_tools.append(message)
        log(f"SKIP: {message}")
    return False


def project_version():
    text = open(os.path.join(BUILD, "CPackConfig.cmake"), encoding="utf-8").read()
    found = re.search(r'set\(CPACK_PACKAGE_VERSION "([^"]+)"\)', text)
    check(found, "no CPACK_PACKAGE_VERSION in CPackConfig.cmake")
    return found.group(1)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=240, **kwargs)


def no_display_env():
    """The environment of a console login: no X, no Wayland, no platform chosen."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM")}
    env["LANG"] = "C.UTF-8"
    return env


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


def gzip_without_name_or_time(path):
    """gzip -n: the header holds no file name (FLG bit 3) and no time (MTIME 0),
    so the same page gives the same bytes on every build."""
    header = open(path, "rb").read(10)
    check(header[:2] == b"\x1f\x8b", f"{path} is not gzip data")
    check(not header[3] & 0x08, f"{path} keeps the original file name in its gzip header")
    check(header[4:8] == b"\0\0\0\0", f"{path} keeps a time stamp in its gzip header")


def appstream_findings(output):
    """The validator's lines other than infos (I:), which do not fail a check."""
    return [line.strip() for line in output.splitlines()
            if re.match(r"\s*[EWP]:", line)]


# --- the installed tree ------------------------------------------------------

def install_tree():
    dest = tempfile.mkdtemp(prefix="ferrowisp-install-")
    done = run(["cmake", "--install", BUILD, "--prefix", "/usr"], env=dict(os.environ, DESTDIR=dest))
    if done.returncode != 0:
        shutil.rmtree(dest, ignore_errors=True)
        check(False, f"cmake --install failed:\n{done.stdout}{done.stderr}")
    return dest


def check_files(usr):
    everything = sorted(os.path.relpath(os.path.join(d, f), usr)
                        for d, _, files in os.walk(usr) for f in files)
    check(everything == FILES, f"installed files differ: {everything}")
    program = os.path.join(usr, "bin", "ferrowisp")
    check(os.access(program, os.X_OK), "bin/ferrowisp is not executable")


def check_desktop_entry(usr):
    entry = os.path.join(usr, "share", "applications", "ferrowisp.desktop")
    valid = run(["desktop-file-validate", entry])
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


def check_metainfo(usr):
    path = os.path.join(usr, "share", "metainfo", f"{APPSTREAM_ID}.metainfo.xml")
    root = ElementTree.parse(path).getroot()
    check(root.findtext("id") == APPSTREAM_ID, f"id {root.findtext('id')} is not the file's name")
    release = root.find("releases/release")
    check(release is not None and release.get("version") == project_version(),
          f"the newest release is {release is not None and release.get('version')}, "
          f"the project {project_version()}")
    if not have("appstreamcli", "appstream"):
        return
    # The file alone, then the tree: only the tree shows whether the desktop
    # entry the metadata launches is installed beside it.
    for args in (["validate", "--no-net", "--pedantic", path],
                 ["validate-tree", "--no-net", "--pedantic", usr]):
        done = run(["appstreamcli"] + args)
        log(f"appstreamcli {args[0]}: {done.stdout.strip()}")
        findings = appstream_findings(done.stdout)
        check(done.returncode == 0 and not findings,
              f"appstreamcli {args[0]} (status {done.returncode}): {findings or done.stderr}")
        check("dir-no-metadata-found" not in done.stdout, "appstreamcli found no metadata")


def check_manual_page(usr):
    page = os.path.join(usr, "share", "man", "man1", "ferrowisp.1.gz")
    gzip_without_name_or_time(page)
    if not have("man", "man-db"):
        return
    done = run(["man", "--warnings", "-l", page], env=dict(no_display_env(), MANWIDTH="80"))
    check(done.returncode == 0, f"man failed: {done.stderr}")
    check(not done.stderr.strip(), f"man --warnings: {done.stderr}")
    headings = re.findall(r"^([A-Z][A-Z ]+)$", done.stdout, re.MULTILINE)
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "SEE ALSO"):
        check(section in headings, f"the manual page has no {section} section: {headings}")
    files = done.stdout.split("\nFILES\n", 1)[1]
    check(SETTINGS_FILE in files.split("\nSEE ALSO\n")[0], f"FILES does not name {SETTINGS_FILE}")


def check_copyright(usr):
    """Debian's machine-readable format, carrying LICENSE's holder and terms."""
    text = open(os.path.join(usr, "share", "doc", "ferrowisp", "copyright"), encoding="utf-8").read()
    paragraphs = [dict(re.findall(r"^([A-Za-z-]+): ?(.*(?:\n .*)*)", p, re.MULTILINE))
                  for p in text.strip().split("\n\n")]
    check(paragraphs[0].get("Format") ==
          "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
          f"no copyright-format header: {paragraphs[0]}")
    files = next((p for p in paragraphs if p.get("Files") == "*"), None)
    check(files is not None, "no 'Files: *' paragraph")

    licence = open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8").read()
    holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.MULTILINE).group(1)
    check(files.get("Copyright") == holder, f"Copyright: {files.get('Copyright')}, LICENSE: {holder}")
    check(files.get("License") == "Expat", f"License: {files.get('License')}")
    body = next((p["License"] for p in paragraphs if "Files" not in p
                 and p.get("License", "").startswith("Expat\n")), None)
    check(body is not None, "no stand-alone 'License: Expat' paragraph with the terms")
    terms = "\n".join("" if line == " ." else line[1:] for line in body.split("\n")[1:])
    check(terms.strip() == licence[licence.index("Permission"):].strip(),
          "the licence terms differ from LICENSE")


def check_changelog(usr):
    path = os.path.join(usr, "share", "doc", "ferrowisp", "changelog.gz")
    gzip_without_name_or_time(path)
    first = gzip.open(path, "rt", encoding="utf-8").readline()
    found = re.match(r"ferrowisp \(([^)]+)\) \w+; urgency=\w+$", first)
    check(found, f"the changelog does not open with an entry: {first!r}")
    check(found.group(1) == project_version(),
          f"the newest changelog entry is {found.group(1)}, the project {project_version()}")


def check_hardening(program):
    """Built as Debian builds its own programs: a position independent
    executable, its relocations read-only after immediate binding (full
    RELRO), the stack protector and the fortified C library calls."""
    if os.environ.get("FERROWISP_HARDENED") == "OFF":
        # The sanitizer build uses its own instrumentation instead.
        log("  this build is not hardened (sanitizers or FERROWISP_HARDEN=OFF): not checked")
        return
    if not have("readelf", "binutils"):
        return
    header = run(["readelf", "-hW", program]).stdout
    check(re.search(r"^\s*Type:\s+DYN\b", header, re.MULTILINE), f"not a PIE: {header}")
    dynamic = run(["readelf", "-dW", program]).stdout
    flags_1 = re.search(r"\(FLAGS_1\)\s+Flags:(.*)$", dynamic, re.MULTILINE)
    flags_1 = flags_1.group(1).split() if flags_1 else []
    flags = re.search(r"\(FLAGS\)\s+(.*)$", dynamic, re.MULTILINE)
    flags = flags.group(1).split() if flags else []
    check("PIE" in flags_1, f"no PIE flag in the dynamic section: FLAGS_1 {flags_1}")
    check("BIND_NOW" in flags or "NOW" in flags_1,
          f"no immediate binding (BIND_NOW): FLAGS {flags}, FLAGS_1 {flags_1}")
    segments = run(["readelf", "-lW", program]).stdout
    check(re.search(r"^\s*GNU_RELRO\s", segments, re.MULTILINE), "no GNU_RELRO segment")
    symbols = run(["readelf", "--dyn-syms", "-W", program]).stdout
    imported = set(re.findall(r"\sUND\s+(\w+)", symbols))
    check("__stack_chk_fail" in imported, "__stack_chk_fail is not imported: no stack protector")
    fortified = sorted(name for name in imported if re.fullmatch(r"__\w+_chk", name)
                       and name != "__stack_chk_fail")
    check(fortified, "no fortified C library call (__*_chk) is imported")
    log(f"  hardened: PIE, BIND_NOW, GNU_RELRO, __stack_chk_fail, {', '.join(fortified)}")


def check_options(usr):
    """--version and --help answer on a console, with no display to open."""
    program = os.path.join(usr, "bin", "ferrowisp")
    version = run([program, "--version"], env=no_display_env())
    check((version.returncode, version.stdout, version.stderr) ==
          (0, f"ferrowisp {project_version()}\n", ""),
          f"--version: status {version.returncode}, {version.stdout!r}, {version.stderr!r}")
    help_ = run([program, "--help"], env=no_display_env())
    check(help_.returncode == 0 and not help_.stderr, f"--help: status {help_.returncode}, "
          f"{help_.stderr!r}")
    check(help_.stdout.startswith("Usage: ferrowisp [options]\n"), f"--help: {help_.stdout!r}")
    for option in ("--help", "--version"):
        check(option in help_.stdout, f"--help does not list {option}")


def test_layout():
    dest = install_tree()
    try:
        usr = os.path.join(dest, "usr")
        for name, step in [("files", check_files), ("desktop entry", check_desktop_entry),
                           ("AppStream metadata", check_metainfo),
                           ("manual page", check_manual_page), ("copyright", check_copyright),
                           ("changelog", check_changelog), ("options", check_options),
                           ("hardening", lambda usr: check_hardening(
                               os.path.join(usr, "bin", "ferrowisp")))]:
            step(usr)
            log(f"  ok: {name}")
    finally:
        shutil.rmtree(dest, ignore_errors=True)


# --- the Debian package ------------------------------------------------------

def test_package():
    out = tempfile.mkdtemp(prefix="ferrowisp-deb-")
    try:
        done = run(["cpack", "-G", "DEB", "-B", out, "--config",
                    os.path.join(BUILD, "CPackConfig.cmake")], cwd=BUILD)
        check(done.returncode == 0, f"cpack failed:\n{done.stdout}{done.stderr}")
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        check(len(debs) == 1, f"cpack made {debs}")
        deb = os.path.join(out, debs[0])

        fields = run(["dpkg-deb", "--field", deb, "Package", "Version", "Depends"]).stdout
        log(fields.strip())
        check(f"Version: {project_version()}\n" in fields, f"fields: {fields}")
        depends = re.search(r"^Depends: (.*)$", fields, re.MULTILINE)
        check(depends, "the package declares no dependencies")
        for tool in ("iproute2", "procps", "libqt5widgets5"):
            check(re.search(rf"(^|, ){tool}\b", depends.group(1)), f"Depends lacks {tool}")

        listing = run(["dpkg-deb", "--contents", deb])
        check(listing.returncode == 0, f"dpkg-deb --contents: {listing.stderr}")
        shipped = sorted(line.split()[-1][len("./usr/"):] for line in listing.stdout.splitlines()
                         if not line.startswith("d"))
        check(shipped == FILES, f"the package holds {shipped}")

        # The program as shipped: stripped, still hardened.
        unpacked = os.path.join(out, "unpacked")
        done = run(["dpkg-deb", "-x", deb, unpacked])
        check(done.returncode == 0, f"dpkg-deb -x: {done.stderr}")
        check_hardening(os.path.join(unpacked, "usr", "bin", "ferrowisp"))

        if not have("lintian", "lintian"):
            return
        for args in (["lintian"], ["lintian", "-I", "--pedantic"]):
            done = run(args + [deb])
            tags = [line for line in done.stdout.splitlines() if re.match(r"[A-Z]: ", line)]
            log(f"{' '.join(args)}: " + ("\n  ".join([""] + tags) if tags else "no tags"))
            if len(args) == 1:
                check(done.returncode == 0 and not tags,
                      f"lintian (status {done.returncode}): {tags or done.stderr}")
            else:
                # Infos are reported, not failed: see the package notes. A
                # binary built without Debian's hardening fails, whatever
                # the level of the tag.
                serious = [t for t in tags if t[0] in "EWP" or re.search(r"\shardening-", t)]
                check(not serious, f"lintian --pedantic: {serious}")
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    status = run_tests([("install layout", test_layout)] if PART == "layout"
                       else [("debian package", test_package)])
    if status == 0 and missing_tools:
        log("skipped: " + "; ".join(missing_tools))
        status = SKIP
    sys.exit(status)
