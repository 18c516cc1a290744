#!/usr/bin/env python3
"""Lists the test cases a run skipped, with the reason each gave.

CTest counts a GoogleTest suite as one test, so a suite whose cases skipped
still passes; this reads GoogleTest's own XML reports (one per suite, written
to <build>/tests/gtest-results/<program>/<suite>.xml) and prints one line per
skipped case, or says that none was skipped.

    scripts/skipped-cases.py <folder of the reports>
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# GoogleTest's message starts with the place of the skip, "file:line".
PLACE = re.compile(r"^\S+:\d+$")


def reason_of(skipped):
    text = skipped.get("message") or skipped.text or ""
    lines = [line.strip() for line in text.splitlines()]
    lines = [line for line in lines if line and not PLACE.match(line) and line != "Skipped"]
    return " ".join(lines) or "no reason given"


def skipped_cases(folder):
    reports, cases = 0, []
    for base, _, files in os.walk(folder):
        for name in sorted(files):
            if not name.endswith(".xml"):
                continue
            reports += 1
            program = os.path.relpath(base, folder)
            path = os.path.join(base, name)
            try:
                root = ElementTree.parse(path).getroot()
            except ElementTree.ParseError as error:
                cases.append((program, name[:-4], "its report is unreadable ({})".format(error)))
                continue
            for case in root.iter("testcase"):
                skipped = case.find("skipped")
                if skipped is not None or case.get("result") == "skipped":
                    full = "{}.{}".format(case.get("classname"), case.get("name"))
                    cases.append((program, full, reason_of(skipped) if skipped is not None else "no reason given"))
    return reports, sorted(cases)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    reports, cases = skipped_cases(sys.argv[1])
    if reports == 0:
        print("Skipped cases: unknown, no GoogleTest report was written.")
    elif not cases:
        print("Skipped cases: none.")
    else:
        print("Skipped cases ({}):".format(len(cases)))
        for program, case, reason in cases:
            print("  {} {}: {}".format(program, case, reason))
    return 0


if __name__ == "__main__":
    sys.exit(main())
