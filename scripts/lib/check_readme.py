"""Keeps README.md true: its commands exist, and the ini keys it documents
are the keys the code reads and the installed ini files carry."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def documented_keys(readme):
    """(section, key) pairs of the configuration tables."""
    section = readme[readme.index("## Configuration"):readme.index("## What the download server serves")]
    pairs = set()
    for row in re.findall(r"^\| (\w+) \| ([\w, ]+) \|", section, re.M):
        if row[0] == "Section":
            continue
        for key in row[1].split(","):
            pairs.add((row[0], key.strip()))
    return pairs


def code_keys():
    """(section, key) pairs named by the code's setting constants and the start-up."""
    texts = {}
    for header in ["tool/net/ConfigNames.h", "tool/net/NetSettings.h"]:
        source = (ROOT / header).read_text(encoding="utf-8")
        texts.update(dict(re.findall(r'(k(?:Section|Key)\w+)\[\] = L"([^"]*)"', source)))
    sections = {name: value for name, value in texts.items() if name.startswith("kSection")}
    keys = {name: value for name, value in texts.items() if name.startswith("kKey")}
    pairs = set()
    for source_file in (ROOT / "tool").rglob("*.cpp"):
        source = source_file.read_text(encoding="utf-8")
        for section, key in re.findall(r"\((kSection\w+), (kKey\w+)\)", source):
            if section in sections and key in keys:
                pairs.add((sections[section], keys[key]))
    startup = (ROOT / "tool/ui/CVYR3DownloadToolApp.cpp").read_text(encoding="utf-8")
    pairs.update(re.findall(r'ReadIniString\(\w+, L"(\w+)", L"(\w+)"\)', startup))
    return pairs


def shipped_keys():
    pairs = set()
    for ini in (ROOT / "installer").glob("*.ini"):
        section = None
        for line in ini.read_text(encoding="utf-8").splitlines():
            if line.startswith("["):
                section = line.strip("[] ")
            elif "=" in line and not line.startswith(";"):
                pairs.add((section, line.split("=", 1)[0].strip()))
    return pairs


def main():
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    problems = []
    commands = re.search(r"```sh\n(.*?)```", readme, re.S).group(1)
    for script in re.findall(r"bash (\S+)", commands):
        if not (ROOT / script).is_file():
            problems.append(f"README command names a missing script: {script}")
    documented, read, shipped = documented_keys(readme), code_keys(), shipped_keys()
    for pair in sorted(read - documented):
        problems.append(f"read by the code but not documented: [{pair[0]}] {pair[1]}")
    for pair in sorted(documented - read):
        problems.append(f"documented but not read by the code: [{pair[0]}] {pair[1]}")
    for pair in sorted(shipped ^ documented):
        problems.append(f"shipped ini and README differ on: [{pair[0]}] {pair[1]}")
    for problem in problems:
        print(problem)
    print(f"README check: {len(documented)} keys, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
