"""The setup's lookup of the machine's Debian archive and the source entry it
writes, on fixture roots of every apt layout a Debian 12 machine may have.
For each root: the archive found (or the lookup failing), the entry of ours
in the format and with the options of the archive's own entry, apt reading
the result without a complaint and planning to fetch the source index from
that archive, and a second run changing nothing. Then the one-line reports
of a failing setup step.
    python3 apt_sources_test.py [--xml=report.xml]"""
import pathlib
import subprocess
import sys
import tempfile
from xml.sax.saxutils import quoteattr

ROOT = pathlib.Path(__file__).resolve().parents[2]
SETUP = ROOT / "scripts/lib/setup.sh"
KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"
LIST = "etc/apt/sources.list"
PARTS = "etc/apt/sources.list.d"
DEBIAN_INDEX = "http://deb.debian.org/debian/dists/"

CONTAINER = f"""Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: {KEYRING}

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: {KEYRING}
"""

INSTALLER = """deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian-security bookworm-security main
deb http://deb.debian.org/debian bookworm-updates main
"""

COMMENTED = f"""#

# deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1 with firmware 20240210-11:28]/ bookworm contrib main non-free-firmware

deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1 with firmware 20240210-11:28]/ bookworm contrib main non-free-firmware

deb [arch=amd64 signed-by={KEYRING}]\thttp://deb.debian.org/debian/ bookworm main non-free-firmware  # the release
# deb-src http://deb.debian.org/debian/ bookworm main non-free-firmware

deb [ signed-by={KEYRING} ] http://security.debian.org/debian-security bookworm-security main
"""

INLINE_KEY = """Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZXZ5aRYJKwYBBAHaRw8BAQdA
 -----END PGP PUBLIC KEY BLOCK-----"""

EARLIER_RUN = f"""Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: {KEYRING}
"""

# name, files of the root (None: no sources.list.d folder), suites asked
# for, the archive expected (None: none found), the entry expected as
# (file, text) or None for no entry of ours, and where apt's index URIs start.
CASES = [
    ("deb822 only (container images)",
     {f"{PARTS}/debian.sources": CONTAINER}, ["bookworm"],
     "http://deb.debian.org/debian",
     ("vyr3-deb-src.sources", f"Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\n"
      f"Components: main\nSigned-By: {KEYRING}\n"), DEBIAN_INDEX),
    ("one-line only (installer, debootstrap), empty sources.list.d",
     {LIST: INSTALLER, PARTS: None}, ["bookworm"],
     "http://deb.debian.org/debian",
     ("vyr3-deb-src.list", "deb-src http://deb.debian.org/debian bookworm main\n"), DEBIAN_INDEX),
    ("one-line only, no sources.list.d folder",
     {LIST: INSTALLER}, ["bookworm"],
     "http://deb.debian.org/debian",
     ("vyr3-deb-src.list", "deb-src http://deb.debian.org/debian bookworm main\n"), DEBIAN_INDEX),
    ("both layouts, and vendors' archives of the same suite",
     {LIST: "deb http://deb.debian.org/debian-security bookworm-security main\n",
      f"{PARTS}/docker.list": "deb [arch=amd64 signed-by=/etc/apt/keyrings/docker.gpg] https://download.docker.com/linux/debian bookworm stable\n",
      f"{PARTS}/a-vendor.sources": "Types: deb\nURIs: https://apt.vendor.example/repo\nSuites: bookworm\nComponents: main\n",
      f"{PARTS}/debian.sources": "Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main contrib\n"},
     ["bookworm"], "http://deb.debian.org/debian",
     ("vyr3-deb-src.sources", "Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\n"),
     DEBIAN_INDEX),
    ("comments, a CD, options and a commented deb-src",
     {LIST: COMMENTED, PARTS: None}, ["bookworm"],
     "http://deb.debian.org/debian/",
     ("vyr3-deb-src.list", f"deb-src [signed-by={KEYRING}] http://deb.debian.org/debian/ bookworm main\n"),
     DEBIAN_INDEX),
    ("a country mirror after a vendor's archive",
     {LIST: "deb https://apt.vendor.example/repo bookworm main\ndeb http://ftp.fr.debian.org/debian/ bookworm main contrib\n"},
     ["bookworm"], "http://ftp.fr.debian.org/debian/",
     ("vyr3-deb-src.list", "deb-src http://ftp.fr.debian.org/debian/ bookworm main\n"),
     "http://ftp.fr.debian.org/debian/dists/"),
    ("a local mirror whose address does not name Debian",
     {LIST: "deb http://10.0.0.5/pub/mirror bookworm main\n"}, ["bookworm"],
     "http://10.0.0.5/pub/mirror",
     ("vyr3-deb-src.list", "deb-src http://10.0.0.5/pub/mirror bookworm main\n"), "http://10.0.0.5/pub/mirror/dists/"),
    ("a snapshot with an option apt compares",
     {LIST: "deb [check-valid-until=no] http://snapshot.debian.org/archive/debian/20250520T000000Z bookworm main\n"},
     ["bookworm"], "http://snapshot.debian.org/archive/debian/20250520T000000Z",
     ("vyr3-deb-src.list",
      "deb-src [check-valid-until=no] http://snapshot.debian.org/archive/debian/20250520T000000Z bookworm main\n"),
     "http://snapshot.debian.org/archive/debian/20250520T000000Z/dists/"),
    ("a cloud image's mirror list with an inline key",
     {f"{PARTS}/debian.sources": f"Types: deb\nURIs: mirror+file:///etc/apt/mirrors/debian.list\nSuites: bookworm\n"
      f"Components: main\n{INLINE_KEY}\n"},
     ["bookworm"], "mirror+file:///etc/apt/mirrors/debian.list",
     ("vyr3-deb-src.sources", "Types: deb-src\nURIs: mirror+file:///etc/apt/mirrors/debian.list\nSuites: bookworm\n"
      f"Components: main\n{INLINE_KEY}\n"),
     "mirror+file:/etc/apt/mirrors/debian.list/dists/"),
    ("deb-src lines there already, and an earlier run's entry",
     {LIST: INSTALLER + "deb-src http://deb.debian.org/debian/ bookworm main\n",
      f"{PARTS}/vyr3-deb-src.sources": EARLIER_RUN},
     ["bookworm"], "http://deb.debian.org/debian", None, DEBIAN_INDEX),
    ("one deb822 entry for binaries and sources",
     {f"{PARTS}/debian.sources": CONTAINER.replace("Types: deb\n", "Types: deb deb-src\n", 1)},
     ["bookworm"], "http://deb.debian.org/debian", None, DEBIAN_INDEX),
    ("an earlier run's deb822 entry on a one-line machine",
     {LIST: INSTALLER, f"{PARTS}/vyr3-deb-src.sources": EARLIER_RUN.replace(
         "Suites: bookworm", "Suites: bookworm").replace(f"Signed-By: {KEYRING}", "Signed-By: /usr/share/keyrings/other.gpg")},
     ["bookworm"], "http://deb.debian.org/debian",
     ("vyr3-deb-src.list", "deb-src http://deb.debian.org/debian bookworm main\n"), DEBIAN_INDEX),
    ("a disabled entry and another release's entries first",
     {f"{PARTS}/0-old.sources": "Types: deb\nURIs: http://old.example/debian\nSuites: bookworm\nComponents: main\nEnabled: no\n\n"
      "Types: deb\nURIs: http://deb.debian.org/debian\nSuites: trixie\nComponents: main\n",
      LIST: "deb http://deb.debian.org/debian bookworm main\n"},
     ["bookworm"], "http://deb.debian.org/debian",
     ("vyr3-deb-src.list", "deb-src http://deb.debian.org/debian bookworm main\n"), DEBIAN_INDEX),
    ("two suites, one with sources already (the Wine build)",
     {LIST: "deb http://deb.debian.org/debian bookworm main\ndeb-src http://deb.debian.org/debian bookworm main\n"},
     ["bookworm", "trixie"], "http://deb.debian.org/debian",
     ("vyr3-deb-src.list", "deb-src http://deb.debian.org/debian trixie main\n"), DEBIAN_INDEX),
    ("two suites in deb822",
     {f"{PARTS}/debian.sources": CONTAINER}, ["bookworm", "trixie"], "http://deb.debian.org/debian",
     ("vyr3-deb-src.sources", f"Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm trixie\n"
      f"Components: main\nSigned-By: {KEYRING}\n"), DEBIAN_INDEX),
    ("no Debian archive of the release",
     {LIST: "deb http://deb.debian.org/debian-security bookworm-security main\ndeb http://deb.debian.org/debian trixie main\n",
      f"{PARTS}/docker.list": "deb https://download.docker.com/linux/debian bookworm stable\n"},
     ["bookworm"], None, None, None),
]

LOOKUP = """set -euo pipefail
source "$ROOT/scripts/lib/setup.sh"
root=$1; shift
if archive=$(debian_archive "$root"); then echo "archive=$archive"; else echo "archive failed"; fi
if write_deb_src "$root" vyr3-deb-src "$@"; then echo "changed=$DEB_SRC_CHANGED"; else echo "write failed"; fi
if write_deb_src "$root" vyr3-deb-src "$@"; then echo "again=$DEB_SRC_CHANGED"; else echo "write failed"; fi
"""


def bash(script, *args):
    return subprocess.run(["bash", "-c", script, "bash", *args], capture_output=True, text=True,
                          env={"ROOT": str(ROOT), "PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL": "C"})


def make_root(folder, files):
    root = pathlib.Path(folder)
    (root / "etc").mkdir()
    (root / "etc/os-release").write_text('PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nVERSION_CODENAME=bookworm\nID=debian\n')
    for path, text in files.items():
        target = root / path
        if text is None:
            target.mkdir(parents=True, exist_ok=True)
        else:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text)
    for folder in ["etc/apt/apt.conf.d", "etc/apt/preferences.d", "var/lib/apt/lists/partial",
                   "var/cache/apt/archives/partial", "var/lib/dpkg"]:
        (root / folder).mkdir(parents=True, exist_ok=True)
    (root / "var/lib/dpkg/status").touch()
    return root


def apt_plan(root):
    """What apt, reading only this root's sources, would fetch on an update."""
    return subprocess.run(["apt-get", "-o", f"Dir={root}", "-o", f"Dir::State::status={root}/var/lib/dpkg/status",
                           "update", "--print-uris"], capture_output=True, text=True)


def check_case(name, files, suites, archive, entry, index):
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        root = make_root(folder, files)
        result = bash(LOOKUP, str(root), *suites)
        lines = result.stdout.splitlines()
        if result.returncode != 0:
            return [f"the lookup ended with exit code {result.returncode}: {result.stderr.strip()}"]
        want_archive = f"archive={archive}" if archive else "archive failed"
        if lines[0] != want_archive:
            problems.append(f"lookup said {lines[0]!r}, expected {want_archive!r}")
        if archive is None:
            if lines[1:] != ["write failed", "write failed"]:
                problems.append(f"writing an entry said {lines[1:]}, expected it to fail")
        else:
            changed = "1" if entry or any("vyr3-deb-src" in path for path in files) else "0"
            if lines[1:] != [f"changed={changed}", "again=0"]:
                problems.append(f"writing said {lines[1:]}, expected changed={changed} and then again=0")
        ours = sorted(path.name for path in (root / PARTS).glob("vyr3-deb-src.*"))
        expected = [entry[0]] if entry else []
        if ours != expected:
            problems.append(f"entries of ours {ours}, expected {expected}")
        elif entry and (root / PARTS / entry[0]).read_text() != entry[1]:
            problems.append(f"{entry[0]} holds {(root / PARTS / entry[0]).read_text()!r}, expected {entry[1]!r}")
        if index:
            plan = apt_plan(root)
            complaints = [line for line in plan.stderr.splitlines() if line[:2] in ("E:", "W:")]
            if plan.returncode != 0 or complaints:
                problems.append(f"apt refuses the sources (exit {plan.returncode}): {' '.join(complaints)}")
            for suite in suites:
                uri = f"'{index}{suite}/main/source/Sources.xz'"
                if uri not in plan.stdout:
                    problems.append(f"apt would not fetch {uri}")
    return problems


# A script, what it must say on stderr (every line), its exit code.
REPORTS = [
    ("a step that fails says what and apt's error",
     'setup_run "apt-get update" sh -c "echo W: slow >&2; echo E: The list of sources could not be read. >&2; exit 100"',
     [">> setup failed: apt-get update: E: The list of sources could not be read."], 1),
    ("a step without an apt error gives the last thing said",
     'setup_run "compiling the locale" sh -c "echo first; echo; echo cannot write the archive >&2; exit 4"',
     [">> setup failed: compiling the locale: cannot write the archive"], 1),
    ("any other failing command is named once, where it failed",
     'step() { local found; found=$(inner); echo "$found"; }; inner() { echo partial; grep -q x /dev/null; }; '
     'report_failures; step',
     [">> setup failed in step (exit 1): found=$(inner)"], 1),
    ("a failing command in a step's step",
     'outer() { inner; echo never; }; inner() { mkdir /dev/null/x 2>/dev/null; echo never; }; report_failures; outer',
     [">> setup failed in inner (exit 1): mkdir /dev/null/x 2> /dev/null"], 1),
    ("a command that fails in a test goes unreported",
     'report_failures; if ! grep -q x /dev/null; then echo fine; fi; cmp -s /dev/null /dev/null || exit 2',
     [], 0),
    ("a machine without a Debian archive is named",
     'os_codename() { echo bookworm; }; write_deb_src() { return 1; }; ensure_deb_src vyr3-deb-src bookworm',
     [">> setup failed: no Debian archive for bookworm (a \"deb\" entry of its suite with the component main)"
      " in /etc/apt/sources.list or /etc/apt/sources.list.d"], 1),
    ("an entry that cannot be written is named",
     'write_deb_src() { return 2; }; ensure_deb_src vyr3-deb-src bookworm',
     [">> setup failed: cannot write the source entry /etc/apt/sources.list.d/vyr3-deb-src (setup needs root)"], 1),
]


def check_report(script, said, code):
    result = bash(f'set -euo pipefail\nsource "$ROOT/scripts/lib/setup.sh"\n{script}\n')
    problems = []
    if result.returncode != code:
        problems.append(f"exit code {result.returncode}, expected {code}")
    if result.stderr.splitlines() != said:
        problems.append(f"said {result.stderr.splitlines()}, expected {said}")
    return problems


def main(args):
    xml = next((arg.split("=", 1)[1] for arg in args if arg.startswith("--xml=")), None)
    results = [(name, check_case(name, *rest)) for name, *rest in CASES]
    results += [(name, check_report(*rest)) for name, *rest in REPORTS]
    for name, problems in results:
        print(f"{'FAILED' if problems else 'ok    '} {name}")
        for problem in problems:
            print(f"         {problem}")
    if xml:
        cases = "".join(
            f'<testcase classname="AptSources" name={quoteattr(name)}>'
            + (f"<failure message={quoteattr('; '.join(problems))}/>" if problems else "") + "</testcase>\n"
            for name, problems in results)
        failures = sum(1 for _, problems in results if problems)
        pathlib.Path(xml).write_text(
            f'<?xml version="1.0"?>\n<testsuites><testsuite name="AptSources" tests="{len(results)}" '
            f'failures="{failures}">\n{cases}</testsuite></testsuites>\n')
    return 1 if any(problems for _, problems in results) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
