#!/usr/bin/env python3
"""Lists the include circles of the suite and the toolkit layer.

A circle is a set of components that reach each other through `#include "..."` lines: none of
them can be understood, tested or moved without the others, so the set is really one component.
The graph is drawn between components, not files, because a circle usually runs through the
implementation files: `A.cpp` includes `B.h` while `B.cpp` includes `A.h`. A component is a
header with the implementation file of the same name beside it (`Mirabo.h` + `Mirabo.cpp`); an
implementation file without a header of its own joins the header whose name begins its own
(`MiraboMouseHandlingScroll.cpp` is part of `MiraboMouseHandling`), or stands alone.

Includes are resolved as the build resolves them: beside the including file first, then from the
source root (the one include folder every target has).

    scripts/include-cycles.py              # looks at bundle/ and platform/, exit 1 on a circle
    scripts/include-cycles.py util bundle  # other folders (relative to the source root)
    scripts/include-cycles.py --known scripts/include-cycles.known

Each circle is printed on one line, its components sorted, followed by the include lines that
close it, so the output names what to cut. A component that includes itself through a header
that includes its own name counts as a circle of one.

With --known, the circles listed in the file (one a line, its components as printed, `#`
starts a comment) are tolerated, and so is any part of one: the check then fails only on a
circle that is not within a listed one, such as a new circle or a listed one that grew. A
listed circle that shrank or is gone is reported so that the list can shrink with it. The
build's lint test runs it that way.
"""

import os
import re
import sys

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FOLDERS = ("bundle", "platform")
HEADER_SUFFIXES = (".h", ".hpp")
SOURCE_SUFFIXES = (".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def project_files(folders):
    """Every header and implementation file under the folders, relative to the source root."""
    found = []
    for folder in folders:
        for directory, subdirectories, names in os.walk(os.path.join(SOURCE_ROOT, folder)):
            subdirectories.sort()
            for name in sorted(names):
                if name.endswith(HEADER_SUFFIXES + SOURCE_SUFFIXES):
                    found.append(os.path.relpath(os.path.join(directory, name), SOURCE_ROOT))
    return found


def resolve(including, spelled):
    """The file an include line names, as the compiler finds it, or None outside the tree."""
    for base in (os.path.dirname(including), ""):
        candidate = os.path.normpath(os.path.join(base, spelled))
        if os.path.isfile(os.path.join(SOURCE_ROOT, candidate)):
            return candidate
    return None


def includes(path):
    """(line number, resolved file) for each quoted include of a file."""
    found = []
    with open(os.path.join(SOURCE_ROOT, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                target = resolve(path, match.group(1))
                if target is not None:
                    found.append((number, target))
    return found


def components(files):
    """Map each file to its component's name (its path without the suffix)."""
    headers = {os.path.splitext(f)[0] for f in files if f.endswith(HEADER_SUFFIXES)}
    owner = {}
    for path in files:
        stem = os.path.splitext(path)[0]
        if path.endswith(HEADER_SUFFIXES) or stem in headers:
            owner[path] = stem
            continue
        # Longest header name in the same folder that starts this file's name.
        folder, name = os.path.split(stem)
        best = stem
        for header in headers:
            header_folder, header_name = os.path.split(header)
            if header_folder == folder and name.startswith(header_name):
                if best == stem or len(header) > len(best):
                    best = header
        owner[path] = best
    return owner


def strongly_connected(nodes, edges):
    """Tarjan's algorithm, iterative so deep graphs do not hit the recursion limit."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for root in sorted(nodes):
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(edges.get(successor, ())))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == node:
                        break
                result.append(sorted(members))
    return result


def read_known(path):
    """The tolerated circles of a list file, each as a sorted tuple of component names."""
    known = set()
    with open(path, encoding="utf-8") as text:
        for line in text:
            line = line.split("#", 1)[0].split()
            if line:
                known.add(tuple(sorted(line)))
    return known


def main(arguments):
    known = None
    if len(arguments) >= 2 and arguments[0] == "--known":
        known = read_known(arguments[1])
        arguments = arguments[2:]
    folders = arguments or list(DEFAULT_FOLDERS)
    files = project_files(folders)
    owner = components(files)
    edges = {}
    lines = {}  # (from component, to component) -> ["file:line -> included file", ...]
    for path in files:
        source = owner[path]
        for number, target in includes(path):
            if target not in owner:
                continue
            destination = owner[target]
            if destination == source and target == path:
                continue  # a file naming itself is caught by its include guard, not a circle
            if destination == source and not path.endswith(HEADER_SUFFIXES):
                continue  # an implementation file including its own header
            edges.setdefault(source, set()).add(destination)
            lines.setdefault((source, destination), []).append(f"{path}:{number} -> {target}")

    circles = [c for c in strongly_connected(set(owner.values()), edges) if len(c) > 1]
    circles += [[c] for c in sorted(set(owner.values())) if c in edges.get(c, ())]
    tolerated = known or set()

    def within_known(circle):
        return any(set(circle) <= set(listed) for listed in tolerated)

    new_circles = [c for c in sorted(circles) if not within_known(c)]
    gone = sorted(tolerated - {tuple(c) for c in circles})
    for circle in sorted(circles):
        label = "known circle" if within_known(circle) else "circle"
        print(f"{label} of {len(circle)}: {' '.join(circle)}")
        members = set(circle)
        for source in circle:
            for destination in sorted(edges.get(source, ()) & members):
                for line in lines[(source, destination)]:
                    print(f"    {line}")
    for circle in gone:
        print(f"listed as known but no longer a circle as listed: {' '.join(circle)}")
    where = ", ".join(folders)
    if new_circles:
        print(f"{len(new_circles)} new include circle(s) in {where}", file=sys.stderr)
        return 1
    if circles:
        print(f"only the {len(circles)} known include circle(s) in {where} ({len(files)} files)")
    else:
        print(f"no include circles in {where} ({len(files)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
