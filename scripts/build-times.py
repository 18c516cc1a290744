#!/usr/bin/env python3
"""Prints, from a build folder, the slowest files to compile and the largest
objects (and the totals), read from Ninja's log and the objects on disk.

    scripts/build-times.py [BUILD_DIR] [--top N]

The times are wall-clock seconds of each compile as Ninja saw it, so they
depend on how loaded the machine was; compare builds made the same way.
Only the last run of each output counts (an output built twice in the log's
history keeps its latest figure)."""
import argparse
import os
import sys


def read_log(path):
    latest = {}
    with open(path, encoding="utf-8", errors="replace") as log:
        first = log.readline()
        if not first.startswith("# ninja log"):
            sys.exit(f"{path}: not a Ninja log")
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 4:
                continue
            start, end, output = int(fields[0]), int(fields[1]), fields[3]
            latest[output] = (end - start) / 1000.0
    return latest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--top", type=int, default=20)
    args = parser.parse_args()
    log = os.path.join(args.build, ".ninja_log")
    if not os.path.isfile(log):
        sys.exit(f"{log}: no Ninja log (build with Ninja first)")
    times = read_log(log)
    objects = {k: v for k, v in times.items() if k.endswith(".o")}

    print(f"Slowest {args.top} files to compile (wall seconds):")
    for output, secs in sorted(objects.items(), key=lambda kv: -kv[1])[: args.top]:
        print(f"  {secs:8.1f}  {output}")
    print(f"  {sum(objects.values()):8.1f}  all {len(objects)} objects (sum of wall seconds)")

    sizes = []
    for root, _dirs, files in os.walk(args.build):
        for name in files:
            if name.endswith(".o"):
                full = os.path.join(root, name)
                sizes.append((os.path.getsize(full), os.path.relpath(full, args.build)))
    sizes.sort(reverse=True)
    print(f"\nLargest {args.top} objects (MB):")
    for size, path in sizes[: args.top]:
        print(f"  {size / 1e6:8.1f}  {path}")
    print(f"  {sum(s for s, _ in sizes) / 1e6:8.1f}  all {len(sizes)} objects")


if __name__ == "__main__":
    main()
