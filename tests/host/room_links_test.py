"""Each room's library calls only the libraries it links, and no two link each
other: reads the built archives' symbols and the links CMake was given.
    python3 room_links_test.py libraries.txt nm [--xml=report.xml]
libraries.txt: one library a line, "name<TAB>archive<TAB>links" (links
separated by ";")."""
import collections
import pathlib
import subprocess
import sys
from xml.sax.saxutils import quoteattr

DEFINED = set("TDBR")


def read_libraries(path):
    libraries = {}
    for line in pathlib.Path(path).read_text().splitlines():
        if line.strip():
            name, archive, links = line.split("\t")
            libraries[name] = (archive, [link for link in links.split(";") if link])
    return libraries


def symbols(nm, archive):
    """(defined, undefined) external symbol names of an archive."""
    output = subprocess.run([nm, "--format=posix", archive], capture_output=True, text=True, check=True).stdout
    defined, undefined = set(), set()
    for line in output.splitlines():
        words = line.split(" ")
        if len(words) >= 2 and len(words[1]) == 1:
            if words[1] == "U":
                undefined.add(words[0])
            elif words[1] in DEFINED:
                defined.add(words[0])
    return defined, undefined - defined


def reach(graph, start):
    seen, stack = set(), [start]
    while stack:
        for linked in graph.get(stack.pop(), ()):
            if linked not in seen:
                seen.add(linked)
                stack.append(linked)
    return seen


def check(libraries, nm):
    graph = {name: [link for link in links if link in libraries] for name, (_, links) in libraries.items()}
    problems = []
    for name in graph:
        cycle = sorted(other for other in reach(graph, name) if name in reach(graph, other))
        if cycle:
            problems.append(f"{name} links back to itself through {', '.join(cycle)}")
    tables = {name: symbols(nm, archive) for name, (archive, _) in libraries.items()}
    owners = collections.defaultdict(set)
    for name, (defined, _) in tables.items():
        for symbol in defined:
            owners[symbol].add(name)
    for name, (_, undefined) in tables.items():
        reachable = reach(graph, name)
        calls = collections.defaultdict(list)
        for symbol in undefined:
            owner = owners.get(symbol)
            if owner and len(owner) == 1 and not owner & reachable:
                calls[next(iter(owner))].append(symbol)
        for owner, names in sorted(calls.items()):
            problems.append(f"{name} calls {owner}, which it does not link ({len(names)} symbols, {sorted(names)[0]} first)")
    return problems


def main(args):
    xml = next((arg.split("=", 1)[1] for arg in args if arg.startswith("--xml=")), None)
    paths = [arg for arg in args if not arg.startswith("--")]
    libraries = read_libraries(paths[0])
    problems = check(libraries, paths[1])
    for problem in problems:
        print(f"FAILED {problem}")
    print(f"{len(libraries)} libraries, {len(problems)} problems")
    if xml:
        failure = f"<failure message={quoteattr('; '.join(problems))}/>" if problems else ""
        pathlib.Path(xml).write_text(
            '<?xml version="1.0"?>\n<testsuites><testsuite name="RoomLinks" tests="1">'
            f'<testcase classname="RoomLinks" name="EachLibraryCallsOnlyWhatItLinks">{failure}</testcase>'
            "</testsuite></testsuites>\n")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
