#!/usr/bin/env python3
"""Writes the order in which the bundle's linker lays out the functions that run when a host
starts (bundle/gtk/startup-order.txt), from instruction counts of a start.

The bundle's code is mapped into every GTK application. The kernel maps a file's pages in
blocks around each page a process first touches (fault-around), so start-up code spread over
the whole file makes the whole file resident; laid out together, it makes only its own blocks
resident. The functions that ran up to the first frame come first, then those that ran until
settled, each group in the order of the symbol table (so a new list changes little).

    bench/startup.py --hosts mousepad --callgrind --runs 1 --keep DIR
    bench/startup_order.py DIR [--build BUILD_DIR] [--out bundle/gtk/startup-order.txt]

Names the list holds that a later build no longer has are passed over by the linker, and
functions added since are laid out after the listed ones: a stale list costs memory, never
correctness. Run it again after larger changes of what starts."""

import argparse
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CALL = re.compile(r"^(c?)(ob|fn)=\((\d+)\)(?: (.*))?$")


def functions_run(path, object_suffix):
    """The demangled names of the functions of the object that ran in a callgrind file."""
    names, objects, ran = {}, {}, set()
    current = None
    with open(path, errors="replace") as counts:
        for line in counts:
            match = CALL.match(line.rstrip("\n"))
            if not match:
                continue
            called, kind, number, name = match.groups()
            table = objects if kind == "ob" else names
            if name:
                table[number] = name
            if called:
                continue
            if kind == "ob":
                current = objects[number]
            elif current and current.endswith(object_suffix):
                ran.add(re.sub(r"'\d+$", "", names[number]))
    return ran


def symbols(shared_object):
    """The object's function symbols in address order, as (mangled, demangled) pairs."""
    def listing(*flags):
        return subprocess.run(["nm", "--defined-only", "--numeric-sort", *flags, shared_object],
                              capture_output=True, text=True, check=True).stdout.splitlines()
    pairs = []
    for mangled, demangled in zip(listing(), listing("-C")):
        fields, shown = mangled.split(" ", 2), demangled.split(" ", 2)
        if len(fields) == 3 and fields[1] in "tTwW":
            pairs.append((fields[2], shown[2]))
    return pairs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("counts", help="folder of startup.py --callgrind --keep")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=os.path.join(ROOT, "bundle", "gtk", "startup-order.txt"))
    args = parser.parse_args()

    shared_object = os.path.join(args.build, "stage", "Mirabo.bundle", "Contents", "Linux",
                                 "Mirabo.so")
    groups = []
    for mark in ("up", "settled"):
        files = glob.glob(os.path.join(args.counts, f"callgrind.*.suite.{mark}.*.out"))
        if not files:
            sys.exit(f"no callgrind.*.suite.{mark}.*.out in {args.counts}")
        ran = set()
        for path in files:
            ran |= functions_run(path, "Mirabo.so")
        groups.append(ran)

    order, seen = [], set()
    pairs = symbols(shared_object)
    for ran in groups:
        for mangled, demangled in pairs:
            if demangled in ran and mangled not in seen:
                seen.add(mangled)
                order.append(mangled)
    with open(args.out, "w") as out:
        out.write("\n".join(order) + "\n")
    print(f"{len(order)} functions written to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
