"""Sums up the GoogleTest XML reports of a run into one closing line.

Arguments: target=folder for each suite that ran, target= for one that did
not run. The line counts all suites together, then each target on its own.
"""
import pathlib
import sys
import xml.etree.ElementTree as ET


def count(folder, target):
    passed = failed = skipped = 0
    failures = []
    for report in sorted(pathlib.Path(folder).glob("*.xml")):
        try:
            root = ET.parse(report).getroot()
        except ET.ParseError:
            failed += 1
            failures.append(f"{report.stem}: unreadable report")
            continue
        for case in root.iter("testcase"):
            name = f"{case.get('classname')}.{case.get('name')}"
            if case.find("failure") is not None:
                failed += 1
                failures.append(name)
            elif case.find("skipped") is not None or case.get("result") == "skipped":
                skipped += 1
            else:
                passed += 1
    for name in failures:
        print(f"FAILED ({target}): {name}")
    return passed, failed, skipped


def main(suites):
    totals = [0, 0, 0]
    parts = []
    ok = True
    for suite in suites:
        target, _, folder = suite.partition("=")
        if not folder:
            parts.append(f"{target}: not run")
            continue
        passed, failed, skipped = count(folder, target)
        ok = ok and failed == 0 and passed > 0
        totals = [totals[0] + passed, totals[1] + failed, totals[2] + skipped]
        parts.append(f"{target}: {passed} passed, {failed} failed, {skipped} skipped")
    print(f"tests: {totals[0]} passed, {totals[1]} failed, {totals[2]} skipped ({'; '.join(parts)})")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
