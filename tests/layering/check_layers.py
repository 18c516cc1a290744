#!/usr/bin/env python3
"""Checks that every quoted include under a source tree stays inside the
layers its file may use.

    check_layers.py --map LAYERS.json --src SOURCE_DIR

The map is written by CMake (cmake/OmbrelLayers.cmake) from the layers as
src/CMakeLists.txt declares them, lowest first:

    {"layers": [{"name": "...", "dirs": [...], "files": [...],
                 "exclude": [...], "links": [...],
                 "floors": [["folder", ...], ...]}, ...]}

`dirs` and `files` (relative to the source folder) are what a layer owns,
`exclude` what it gives up; the most specific claim on a path wins. A layer
may include its own files and those of the layers it links, transitively;
links that are not layers (Qt, system libraries) are ignored. A layer may
link only layers declared before it, so the order of declaration is the
order of dependency.

Every `#include "..."` of every C/C++ file below the source folder is
resolved as the compiler does (beside the including file, then from the
source folder) to the layer owning the file found. The check fails, naming
file and line, for an include that runs up or across the layers, one that
finds no file, and a file that no layer owns. `#include <...>` is left to
the system unless it names a file of the tree, which is then checked too.

A layer may also stack its folders in floors (`floors`, lowest first, each
a list of folders relative to the source folder). Then every file of the
layer stands on the floor of the most specific folder holding it, and an
include inside the layer stays in its own folder or goes down to a lower
floor: one to a higher floor, or to another folder of the same floor, fails,
as does a file of the layer that stands on no floor. A folder nested in a
floor's folder belongs to it even when it stands lower: an include into it
from outside that folder fails when the folder holding it stands on the
includer's floor or above (one screen's parts are no other screen's).
Exit status: 0 clean, 1 faults found, 2 unusable map or folder.
"""
import argparse
import json
import os
import re
import sys

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx",
                   ".inc", ".ipp", ".tpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class MapError(Exception):
    pass


def _strings(entry, key, name):
    value = entry.get(key, [])
    if not isinstance(value, list) or not all(isinstance(v, str) for v in value):
        raise MapError(f"layer {name}: '{key}' must be a list of texts")
    return [v.strip("/") for v in value if v.strip("/")]


class Layers:
    """The layers of a map: who owns a path, and who may use whom."""

    def __init__(self, document):
        entries = document.get("layers") if isinstance(document, dict) else None
        if not isinstance(entries, list) or not entries:
            raise MapError("the map holds no layers")
        self.order = []
        self.claims = []  # (path, is_file, layer, excluded)
        self.reach = {}
        self.floors = {}  # layer -> [(folder, floor number)], longest first
        for entry in entries:
            name = entry.get("name") if isinstance(entry, dict) else None
            if not isinstance(name, str) or not name:
                raise MapError("a layer without a name")
            if name in self.reach:
                raise MapError(f"layer {name} is declared twice")
            reach = {name}
            for link in _strings(entry, "links", name):
                if link in self.reach:
                    reach |= self.reach[link]
                elif any(link == e.get("name") for e in entries if isinstance(e, dict)):
                    raise MapError(f"layer {name} links {link}, which is declared after it")
            self.reach[name] = reach
            self.order.append(name)
            for path in _strings(entry, "dirs", name):
                self.claims.append((path, False, name, False))
            for path in _strings(entry, "files", name):
                self.claims.append((path, True, name, False))
            for path in _strings(entry, "exclude", name):
                self.claims.append((path, False, name, True))
            self.floors[name] = _floors(entry, name)

    def owner(self, relative):
        """The layer owning a path relative to the source folder, or None.

        A layer claims a path under one of its folders or files unless it
        excludes it; of several layers claiming it, the one with the most
        specific claim owns it."""
        def covers(path, is_file):
            return relative == path or (not is_file and relative.startswith(path + "/"))

        best = {}
        given_up = set()
        for path, is_file, layer, excluded in self.claims:
            if not covers(path, is_file):
                continue
            if excluded:
                given_up.add(layer)
            else:
                best[layer] = max(best.get(layer, -1), len(path))
        claims = {layer: length for layer, length in best.items() if layer not in given_up}
        if not claims:
            return None
        longest = max(claims.values())
        owners = sorted(layer for layer, length in claims.items() if length == longest)
        if len(owners) > 1:
            raise MapError(f"{relative} is claimed by {', '.join(owners)}")
        return owners[0]

    def may_use(self, user, used):
        return used in self.reach[user]

    def holders(self, layer, relative):
        """(folder, floor number) of every floor folder holding a path."""
        return [(folder, number) for folder, number in self.floors.get(layer, [])
                if relative.startswith(folder + "/")]

    def floor(self, layer, relative):
        """(folder, floor number) of a path in a layer with floors; None
        when the layer has no floors, ("", -1) when the path is on none."""
        folders = self.floors.get(layer)
        if not folders:
            return None
        for folder, number in folders:
            if relative.startswith(folder + "/"):
                return folder, number
        return "", -1


def _floors(entry, name):
    """The folders of a layer's floors as (folder, floor number), the most
    specific folder first."""
    value = entry.get("floors", [])
    if not isinstance(value, list) or not all(
            isinstance(floor, list) and floor and all(isinstance(f, str) for f in floor) for floor in value):
        raise MapError(f"layer {name}: 'floors' must be a list of lists of folders")
    folders = []
    seen = set()
    for number, floor in enumerate(value):
        for folder in floor:
            folder = folder.strip("/")
            if not folder or folder in seen:
                raise MapError(f"layer {name}: floor folder '{folder}' is empty or given twice")
            seen.add(folder)
            folders.append((folder, number))
    folders.sort(key=lambda item: -len(item[0]))
    return folders


def _code_lines(text):
    """(line number, line) of the text with comments blanked out."""
    in_block = False
    for number, line in enumerate(text.splitlines(), 1):
        kept = []
        i = 0
        in_string = None
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                    continue
                in_block = False
                i = end + 2
                kept.append(" ")
                continue
            c = line[i]
            if in_string:
                kept.append(c)
                if c == "\\":
                    kept.append(line[i + 1:i + 2])
                    i += 2
                    continue
                if c == in_string:
                    in_string = None
                i += 1
                continue
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block = True
                i += 2
                continue
            if c in "\"'":
                in_string = c
            kept.append(c)
            i += 1
        yield number, "".join(kept)


def _resolve(src, including_dir, target, quoted):
    """The file an include names, relative to src, or None."""
    bases = [including_dir, src] if quoted else [src]
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(candidate):
            relative = os.path.relpath(candidate, src)
            if relative.startswith(".."):
                return None
            return relative.replace(os.sep, "/")
    return None


def _floor_fault(user_floor, used_floor):
    """Why an include from one floor's folder to another's runs the wrong
    way, or None when it goes down (or stays in its folder)."""
    user_folder, user_number = user_floor
    used_folder, used_number = used_floor
    if used_number < 0 or used_folder == user_folder or used_number < user_number:
        return None  # a file on no floor is named where it stands
    if used_number == user_number:
        return f"{used_folder}, on the same floor"
    return f"{used_folder}, a floor above it"


def _holder_fault(user_relative, user_floor, holders):
    """Why an include reaches into a folder nested in another folder of the
    includer's floor or a higher one, or None."""
    _, user_number = user_floor
    for folder, number in holders:
        if number < user_number or user_relative.startswith(folder + "/"):
            continue
        where = "on the same floor" if number == user_number else "a floor above it"
        return f"inside {folder}, {where}"
    return None


def check(layers, src):
    """Every fault of the tree as 'file:line: text', files relative to src."""
    faults = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            user = layers.owner(relative)
            if user is None:
                faults.append(f"{relative}:1: belongs to no layer")
                continue
            user_floor = layers.floor(user, relative)
            if user_floor is not None and user_floor[1] < 0:
                faults.append(f"{relative}:1: stands on no floor of layer {user}")
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            for number, line in _code_lines(text):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted = match.group(1) == '"'
                target = match.group(2)
                found = _resolve(src, root, target, quoted)
                if found is None:
                    if quoted:
                        faults.append(f'{relative}:{number}: "{target}" names no file of the tree')
                    continue
                used = layers.owner(found)
                if used is None:
                    faults.append(f'{relative}:{number}: "{target}" ({found}) belongs to no layer')
                elif not layers.may_use(user, used):
                    faults.append(f'{relative}:{number}: layer {user} includes "{target}" '
                                  f'of layer {used}, which it does not link')
                elif used == user and user_floor is not None and user_floor[1] >= 0:
                    used_floor = layers.floor(user, found)
                    fault = _floor_fault(user_floor, used_floor)
                    if not fault and used_floor[1] >= 0:
                        inside = _holder_fault(relative, user_floor, layers.holders(user, found)[1:])
                        if inside:
                            fault = f"{used_floor[0]}, {inside}"
                    if fault:
                        faults.append(f'{relative}:{number}: {user_floor[0]} includes "{target}" of {fault}')
    return faults


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--map", required=True, help="the layer map CMake writes")
    parser.add_argument("--src", required=True, help="the source folder")
    args = parser.parse_args(argv)
    try:
        with open(args.map, encoding="utf-8") as stream:
            layers = Layers(json.load(stream))
    except (OSError, ValueError, MapError) as error:
        print(f"{args.map}: {error}", file=sys.stderr)
        return 2
    if not os.path.isdir(args.src):
        print(f"{args.src}: not a folder", file=sys.stderr)
        return 2
    try:
        faults = check(layers, os.path.abspath(args.src))
    except MapError as error:
        print(f"{args.map}: {error}", file=sys.stderr)
        return 2
    for fault in faults:
        print(os.path.join(args.src, fault))
    if faults:
        print(f"{len(faults)} fault{'' if len(faults) == 1 else 's'} in the layering", file=sys.stderr)
        return 1
    print(f"layers clean: {', '.join(layers.order)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
