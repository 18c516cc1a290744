#!/usr/bin/env python3
"""Prints, from a build folder, the slowest files to compile and the largest
objects (and the totals), read from Ninja's log and the objects on disk.

    scripts/build-times.py [BUILD_DIR] [--top N] [--cpu LOG]

The times are wall-clock seconds of each compile as Ninja saw it, so they
depend on how loaded the machine was; compare builds made the same way.
Only the last run of each output counts (an output built twice in the log's
history keeps its latest figure).

With --cpu, the processor seconds (user + system) and peak memory that
scripts/cpu-time-launcher recorded for each compile come first: those do
not grow with the load beside the build, so a build on a shared machine
still tells what a cold build costs (the sum over two cores estimates a
two-core build's wall time). Compiles over 30 s or 1 GiB are marked."""
import argparse
import collections
import os
import sys

SLOW_SECONDS = 30.0
LARGE_KIB = 1024 * 1024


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


def read_cpu_log(path):
    """Returns {output: (cpu seconds, peak KiB)}, the last record of each."""
    latest = {}
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            fields = line.split(maxsplit=3)
            try:
                user, system, peak = float(fields[0]), float(fields[1]), int(fields[2])
                output = fields[3].strip()
            except (ValueError, IndexError):
                continue  # the time tool's own notes ("Command exited with ...")
            latest[output] = (user + system, peak)
    return latest


def is_link(output):
    """Whether a record is a link (a program or shared library, not an object
    or a precompiled header)."""
    return not output.endswith((".o", ".gch", ".pch"))


def target_of(output):
    """The CMake target an object belongs to (its folder below CMakeFiles/);
    links count apart."""
    if is_link(output):
        return "(links)"
    parts = output.split("/")
    if "CMakeFiles" in parts:
        index = parts.index("CMakeFiles")
        if index + 1 < len(parts):
            return parts[index + 1].removesuffix(".dir")
    return "(other)"


def print_cpu(path, top):
    records = read_cpu_log(path)
    if not records:
        sys.exit(f"{path}: no compiles recorded")
    print(f"Costliest {top} compiles (processor seconds, user + system; peak MiB):")
    for output, (secs, peak) in sorted(records.items(), key=lambda kv: -kv[1][0])[:top]:
        marks = []
        if secs > SLOW_SECONDS:
            marks.append(f"over {SLOW_SECONDS:.0f} s")
        if peak > LARGE_KIB:
            marks.append("over 1 GiB")
        note = f"  ({', '.join(marks)})" if marks else ""
        print(f"  {secs:8.1f}  {peak / 1024:6.0f}  {output}{note}")
    per_target = collections.defaultdict(lambda: [0.0, 0])
    for output, (secs, _peak) in records.items():
        entry = per_target[target_of(output)]
        entry[0] += secs
        entry[1] += 1
    print(f"\nProcessor seconds by target (top {top}):")
    for target, (secs, count) in sorted(per_target.items(), key=lambda kv: -kv[1][0])[:top]:
        print(f"  {secs:8.1f}  {count:5d} compiles  {secs / count:6.1f} each  {target}")
    total = sum(secs for secs, _ in records.values())
    links = [secs for output, (secs, _peak) in records.items() if is_link(output)]
    print(f"  {total:8.1f}  all {len(records)} compiles and links "
          f"({total / 2 / 60:.1f} min on two cores; the {len(links)} links: {sum(links):.1f} s)")
    over = sum(1 for secs, peak in records.values() if secs > SLOW_SECONDS or peak > LARGE_KIB)
    print(f"  {over} compiles over {SLOW_SECONDS:.0f} s or 1 GiB\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--top", type=int, default=20)
    parser.add_argument("--cpu", metavar="LOG",
                        help="the file scripts/cpu-time-launcher wrote (OMBREL_CPU_LOG)")
    args = parser.parse_args()
    if args.cpu:
        print_cpu(args.cpu, args.top)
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
