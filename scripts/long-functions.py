#!/usr/bin/env python3
"""Lists the functions longer than 80 lines and the source files longer than
1,500 lines in the layers a reader has to carry, and exits 1 when there is
one (so CTest can hold the rule). Function extents come from universal-ctags
(Debian package universal-ctags); a lambda counts as part of the function it
stands in.

    scripts/long-functions.py [--root DIR] [--quiet]
"""
import argparse
import json
import os
import subprocess
import sys

FUNCTION_LIMIT = 80
FILE_LIMIT = 1500
# Layers whose functions are held to the limit: the voice library, the
# synthesiser and the model tables keep the shapes of the units they follow.
FUNCTION_LAYERS = ["application", "importers", "gui", "console", "database", "vorcast",
                   "devices", "network", "startup", "foundation", "wave-tools"]
# Layers whose files are held to the file limit.
FILE_LAYERS = ["application", "importers", "database", "console"]
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")


def sources(root, layers):
    for layer in layers:
        for folder, _, files in os.walk(os.path.join(root, "src", layer)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(folder, name)


def is_form(tag):
    """A form's setupUi lays out its widgets in the form the toolkit's form
    compiler writes: one statement a widget, read as data, not as steps."""
    return tag["name"] == "setupUi" and tag.get("scope", "").split("::")[-1].startswith("Ui_")


def long_functions(root):
    paths = list(sources(root, FUNCTION_LAYERS))
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+neKS", "--kinds-c++=f",
                          "--language-force=c++", "-f", "-"] + paths,
                         check=True, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") != "tag" or "end" not in tag:
            continue
        length = tag["end"] - tag["line"] + 1
        if length > FUNCTION_LIMIT and not is_form(tag):
            scope = tag.get("scope", "")
            name = f"{scope}::{tag['name']}" if scope else tag["name"]
            found.append((length, os.path.relpath(tag["path"], root), tag["line"], name))
    return sorted(found, reverse=True)


def long_files(root):
    found = []
    for path in sources(root, FILE_LAYERS):
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = sum(1 for _ in f)
        if lines > FILE_LIMIT:
            found.append((lines, os.path.relpath(path, root)))
    return sorted(found, reverse=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--quiet", action="store_true", help="print only what breaks the rule")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    functions = long_functions(root)
    files = long_files(root)
    for length, path, line, name in functions:
        print(f"{path}:{line}: {name} has {length} lines (limit {FUNCTION_LIMIT})")
    for lines, path in files:
        print(f"{path}: {lines} lines (limit {FILE_LIMIT})")
    if not args.quiet:
        print(f"{len(functions)} functions over {FUNCTION_LIMIT} lines, {len(files)} files over {FILE_LIMIT} lines")
    return 1 if functions or files else 0


if __name__ == "__main__":
    sys.exit(main())
