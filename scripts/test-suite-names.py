#!/usr/bin/env python3
"""Checks that every GoogleTest suite is named after its file.

The rule: a suite in `FooTest.cpp` is named `FooTest`, or `Foo<Aspect>Test` when the file holds
more than one fixture (`MiraboShortcutsTriggerTest` beside `MiraboShortcutsTest` in
`MiraboShortcutsTest.cpp`). So every suite has the one `Test` suffix, a file's tests are all
selected by `--gtest_filter='Foo*'`, and a failing suite's name says which file to open.

    scripts/test-suite-names.py          # checks tests/, exit 1 naming each stray suite
    scripts/test-suite-names.py fuzz     # other folders (relative to the source root)
"""

import os
import re
import sys

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SUITE = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,", re.M)


def stray_suites(path):
    """(suite, why) for each suite of a file that breaks the rule."""
    with open(path, encoding="utf-8", errors="replace") as text:
        suites = sorted(set(SUITE.findall(text.read())))
    name = os.path.splitext(os.path.basename(path))[0]
    if not suites:
        return []
    if not name.endswith("Test"):
        return [(suite, "the file's name does not end in Test") for suite in suites]
    stem = name[: -len("Test")]
    pattern = re.compile(re.escape(stem) + r"(?:[A-Z]\w*)?Test")
    stray = []
    for suite in suites:
        if not pattern.fullmatch(suite) or suite.endswith("TestTest"):
            stray.append((suite, f"expected {stem}Test or {stem}<Aspect>Test"))
    return stray


def main(arguments):
    folders = arguments or ["tests"]
    failures = 0
    checked = 0
    for folder in folders:
        for directory, subdirectories, names in os.walk(os.path.join(SOURCE_ROOT, folder)):
            subdirectories.sort()
            for file_name in sorted(names):
                if not file_name.endswith(".cpp"):
                    continue
                path = os.path.join(directory, file_name)
                checked += 1
                for suite, why in stray_suites(path):
                    failures += 1
                    print(f"{os.path.relpath(path, SOURCE_ROOT)}: suite {suite}: {why}")
    if failures:
        print(f"{failures} suite(s) not named after their file", file=sys.stderr)
        return 1
    print(f"every suite is named after its file ({checked} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
