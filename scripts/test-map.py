#!/usr/bin/env python3
"""The map of the tests: every test file with the first sentence of the
comment it opens with (what it tries) and the suites it defines.

    scripts/test-map.py [--root DIR] [WORD ...]   files whose comment, name or
                                                  suites hold every word
    scripts/test-map.py --check [--root DIR]      the map's rules hold

A test file is a source under tests/ that defines a GoogleTest case. The
rules --check holds (CTest runs it as tests.map):
- every test file is named "<what it tries>Test.cpp" and opens with a
  comment saying what it tries;
- every test file of tests/console is named in the console table of
  tests/README.md;
- every test program and benchmark that starts the program or opens a
  socket is named in the README's list of programs that open sockets.
"""
import argparse
import os
import re
import sys

CASE = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)", re.M)
# What a source uses when it starts the program or opens a socket.
SOCKETS = re.compile(r"OMBREL_EXECUTABLE|startPinned|QUdpSocket|QTcpSocket|TestPeer|NetworkFacade|"
                     r"SocketCommunicator|KSDP|ProgramHome")
# Folders of tests/ that hold helpers, fixtures and preloads, not tests.
HELPERS = {"common", "data", "fake-rex", "full-disk", "kill-at", "hold-at", "layering"}


def test_files(root):
    tests = os.path.join(root, "tests")
    for folder, dirs, files in os.walk(tests):
        dirs.sort()
        relative = os.path.relpath(folder, tests).split(os.sep)
        if relative[0] in HELPERS or "support" in relative:
            continue
        for name in sorted(files):
            if name.endswith(".cpp"):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = source.read()
                if CASE.search(text):
                    yield os.path.relpath(path, root), text


def head_comment(text):
    """The comment a file opens with, as one line; empty when it opens
    with code."""
    lines = []
    for line in text.lstrip().splitlines():
        if not line.startswith("//"):
            break
        lines.append(line[2:].strip())
    return " ".join(lines)


def first_sentence(comment):
    found = re.search(r"\.(\s|$)", comment)
    return comment[:found.start() + 1] if found else comment


def readme_section(readme, heading):
    """The text of the README's section whose heading starts so."""
    found = re.search(r"^## " + re.escape(heading) + r".*?$(.*?)(?=^## |\Z)", readme, re.M | re.S)
    return found.group(1) if found else ""


def check(root):
    faults = []
    with open(os.path.join(root, "tests", "README.md"), encoding="utf-8") as source:
        readme = source.read()
    console_map = readme_section(readme, "`tests/console`")
    socket_list = readme_section(readme, "Programs that open sockets")
    socket_layers = set()
    for path, text in test_files(root):
        name = os.path.basename(path)
        if not name.endswith("Test.cpp"):
            faults.append(f"{path}: a test file is named <what it tries>Test.cpp")
        if not head_comment(text):
            faults.append(f"{path}: opens with no comment saying what it tries")
        parts = path.split(os.sep)
        if parts[1] == "console" and len(parts) == 3 and f"`{name[:-4]}`" not in console_map:
            faults.append(f"{path}: not in the console table of tests/README.md")
    for folder, _, files in os.walk(os.path.join(root, "tests")):
        layer = os.path.relpath(folder, os.path.join(root, "tests")).split(os.sep)[0]
        if layer in HELPERS or layer == ".":
            continue
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as source:
                    if SOCKETS.search(source.read()):
                        socket_layers.add(layer)
    for layer in sorted(socket_layers):
        if f"`test_{layer}`" not in socket_list:
            faults.append(f"tests/{layer}: test_{layer} starts the program or opens a socket and is not in the "
                          "list of programs that open sockets")
    bench = os.path.join(root, "bench")
    for name in sorted(os.listdir(bench)):
        if name.endswith(".cpp"):
            with open(os.path.join(bench, name), encoding="utf-8", errors="replace") as source:
                if SOCKETS.search(source.read()) and f"`{name[:-4]}`" not in socket_list:
                    faults.append(f"bench/{name}: starts the program or opens a socket and is not in the list "
                                  "of programs that open sockets")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("words", nargs="*")
    arguments = parser.parse_args()
    if arguments.check:
        return check(arguments.root)
    words = [word.lower() for word in arguments.words]
    for path, text in test_files(arguments.root):
        comment = head_comment(text)
        suites = sorted(set(CASE.findall(text)))
        haystack = " ".join([path, comment] + suites).lower()
        if all(word in haystack for word in words):
            print(f"{path} [{', '.join(suites)}]\n    {first_sentence(comment)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
