"""Keeps README.md true: the scripts its commands name exist, and for each ini
file the keys it documents are the keys the code reads from that file and the
installed copy of that file carries."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL_INI = "VYR3DownloadTool.ini"
BOOK_INI = "Foliofetch.ini"


def documented_keys(readme):
    """{ini file: (section, key) pairs} from the configuration tables; the
    Foliofetch.ini table follows the line naming that file."""
    section = readme[readme.index("## Configuration"):readme.index("## What the download server serves")]
    split = section.index(f"`{BOOK_INI}`:")
    result = {}
    for ini, text in ((TOOL_INI, section[:split]), (BOOK_INI, section[split:])):
        pairs = set()
        for row in re.findall(r"^\| (\w+) \| ([\w, ]+) \|", text, re.M):
            if row[0] != "Section":
                pairs.update((row[0], key.strip()) for key in row[1].split(","))
        result[ini] = pairs
    return result


def setting_names():
    texts = {}
    for header in ["tool/net/config/ConfigNames.h", "tool/net/http/NetSettings.h"]:
        source = (ROOT / header).read_text(encoding="utf-8")
        texts.update(dict(re.findall(r'(k(?:Section|Key)\w+)\[\] = L"([^"]*)"', source)))
    return texts


def named_pairs(source, pattern, names):
    return {(names[s], names[k]) for s, k in re.findall(pattern, source) if s in names and k in names}


def code_keys(names):
    """{ini file: pairs the code reads from it}, and the problems found on the way."""
    read = lambda path: (ROOT / path).read_text(encoding="utf-8")
    add_key = r"AddKey\((kSection\w+), (kKey\w+)\)"
    tool = named_pairs(read("tool/net/config/C_LoadToolConfigWork.cpp"), add_key, names)
    tool.update(re.findall(r'ReadIniString\(\w+, L"(\w+)", L"(\w+)"\)', read("tool/ui/CVYR3DownloadToolApp.cpp")))
    book = named_pairs(read("tool/net/config/C_LoadConfigWork.cpp"), add_key, names)
    for source_file in (ROOT / "Foliofetch").rglob("*.cpp"):
        book.update(re.findall(r'GetPrivateProfileStringW\(L"(\w+)", L"(\w+)"', source_file.read_text(encoding="utf-8")))
    # A value asked of a loaded file must have been registered with its loader.
    problems = []
    for source_file in list((ROOT / "tool").rglob("*.cpp")) + list((ROOT / "tool").rglob("*.h")):
        source = source_file.read_text(encoding="utf-8")
        for variable, loaded in (("toolConfig", tool), ("downloaderConfig", book)):
            for pair in named_pairs(source, rf"{variable}\.GetValue\((kSection\w+), (kKey\w+)\)", names) - loaded:
                problems.append(f"{source_file.relative_to(ROOT)} asks for [{pair[0]}] {pair[1]}, which is never loaded")
    return {TOOL_INI: tool, BOOK_INI: book}, problems


def shipped_keys(ini):
    pairs = set()
    section = None
    for line in (ROOT / "installer" / ini).read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            section = line.strip("[] ")
        elif "=" in line and not line.startswith(";"):
            pairs.add((section, line.split("=", 1)[0].strip()))
    return pairs


def main():
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    problems = []
    for script in sorted(set(re.findall(r"\bbash (scripts/\S+?\.sh)\b", readme))):
        if not (ROOT / script).is_file():
            problems.append(f"README command names a missing script: {script}")
    documented = documented_keys(readme)
    read, read_problems = code_keys(setting_names())
    problems += read_problems
    for ini in (TOOL_INI, BOOK_INI):
        for pair in sorted(read[ini] - documented[ini]):
            problems.append(f"{ini}: read by the code but not documented: [{pair[0]}] {pair[1]}")
        for pair in sorted(documented[ini] - read[ini]):
            problems.append(f"{ini}: documented but not read by the code: [{pair[0]}] {pair[1]}")
        for pair in sorted(shipped_keys(ini) ^ documented[ini]):
            problems.append(f"{ini}: installed file and README differ on: [{pair[0]}] {pair[1]}")
    for problem in problems:
        print(problem)
    keys = sum(len(pairs) for pairs in documented.values())
    print(f"README check: {keys} keys in 2 files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
