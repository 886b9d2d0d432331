"""The loader module inside real GTK3 applications, with the test bundle standing in for the
suite: it loads bundles from ~/Library/InputManagers, skips broken ones with one line each,
loads each bundle once, honours the skip list, and leaves its hosts working, also when the
files it reads are hostile (see hostile_plists.py)."""

import os
import plistlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import hostile_plists
from harness import E2ETestCase, build_path, requires_x
from suite_helpers import install_suite, suite_bundle

GREETING = "hello from the test bundle"


def write_bundle(home, name, info=None, objects=None, folder="Broken"):
    """A hand-made bundle: `info` is a dict written as XML, or bytes written as they are;
    `objects` maps file names in Contents/Linux to source paths or bytes."""
    bundle = os.path.join(home, "Library", "InputManagers", folder, name)
    os.makedirs(os.path.join(bundle, "Contents", "Linux"))
    if info is not None:
        data = plistlib.dumps(info) if isinstance(info, dict) else info
        with open(os.path.join(bundle, "Contents", "Info.plist"), "wb") as file:
            file.write(data)
    for file_name, source in (objects or {}).items():
        target = os.path.join(bundle, "Contents", "Linux", file_name)
        if isinstance(source, bytes):
            with open(target, "wb") as file:
                file.write(source)
        else:
            shutil.copyfile(source, target)
    return bundle


def cut_inside_last_loaded_segment(elf):
    """A 64-bit ELF file cut in the middle of its last loaded segment (PT_LOAD), as an
    interrupted copy leaves it: the pages past the cut are mapped by dlopen but not there."""
    phoff, = struct.unpack_from("<Q", elf, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", elf, 0x36)
    end = None
    for i in range(phnum):
        kind, = struct.unpack_from("<I", elf, phoff + i * phentsize)
        offset, = struct.unpack_from("<Q", elf, phoff + i * phentsize + 8)
        filesz, = struct.unpack_from("<Q", elf, phoff + i * phentsize + 32)
        if kind == 1 and filesz > 0:  # PT_LOAD
            end = (offset, offset + filesz)
    start, stop = end
    return elf[:start + (stop - start) // 2]


@requires_x
class LoaderTest(E2ETestCase):
    # (host, command line, window name, process name as the kernel keeps it, first menu, bus)
    HOSTS = [
        ("sample-host", lambda: [E2ETestCase.sample_host()], "^Sample Host$", "mirabo-sample-h",
         "Sample Host", False),
        ("mousepad", lambda: ["mousepad"], "Mousepad$", "mousepad", "File", True),
    ]

    def test_loads_the_bundle_into_hosts(self):
        for host, argv, window_name, process, first_menu, bus in self.HOSTS:
            with self.subTest(host=host), self.session(dbus=bus) as session:
                installed = self.install_bundle(session.home, self.stand_in_bundle())
                app = session.start(argv(), name=host, modules=[self.loader(), self.menu_dump()])

                app.expect("stderr", rf"^TESTBUNDLE loaded in {re.escape(process)}$")
                app.expect("stderr", rf'^TESTBUNDLE bundle {re.escape(installed)} says '
                                     rf'"{GREETING}"$')
                app.expect("stderr", rf"^TESTBUNDLE added Loaded to {re.escape(first_menu)}$")
                window = session.wait_window(window_name, app)
                menus = next(iter(app.menus().values()))
                self.assertEqual(menus[""][0], first_menu)
                self.assertEqual(menus[first_menu][-1], "Loaded")

                # The added item is the last of the first menu: F10 opens that menu, Up wraps
                # round to its last item.
                session.focus(window)
                session.key("F10", "Up", "Return")
                app.expect("stderr", rf"^TESTBUNDLE Loaded activated in {re.escape(process)}$")

                self.assertEqual(len(app.stderr.matching(r"^TESTBUNDLE loaded in")), 1)
                self.assertEqual(app.stderr.matching(r"^mirabo-loader:"), [])
                self.assertAlive(app)

    def test_broken_bundles_are_logged_once_and_skipped(self):
        no_entry = build_path("MIRABO_NO_ENTRY_OBJECT")
        # (bundle, how it is broken, the reason the loader must give)
        cases = [
            ("BadPlist.bundle", dict(info=b"this is not a property list"),
             r"Contents/Info.plist is unreadable: not a property list$"),
            ("ArrayPlist.bundle", dict(info=plistlib.dumps(["CFBundleExecutable"])),
             r"Contents/Info.plist is unreadable: the root is not a dictionary$"),
            ("NoInfo.bundle", dict(), r"cannot read Contents/Info.plist: No such file"),
            ("NoExecutable.bundle", dict(info={"CFBundleIdentifier": "x.no-executable"}),
             r"has no CFBundleExecutable string"),
            ("NumberExecutable.bundle", dict(info={"CFBundleExecutable": 7}),
             r"has no CFBundleExecutable string"),
            ("MissingObject.bundle", dict(info={"CFBundleExecutable": "missing.so"}),
             r"no shared object Contents/Linux/missing.so: No such file"),
            ("HostilePath.bundle", dict(info={"CFBundleExecutable": "../../../evil.so"}),
             r'CFBundleExecutable "../../../evil.so" is not a file name'),
            ("NotAnObject.bundle", dict(info={"CFBundleExecutable": "text.so"},
                                        objects={"text.so": b"not an ELF file\n"}),
             r"Contents/Linux/text.so is not an ELF file, skipped$"),
            ("NoEntry.bundle", dict(info={"CFBundleExecutable": "no-entry.so"},
                                    objects={"no-entry.so": no_entry}),
             r"Contents/Linux/no-entry.so has no entry point mirabo_input_manager_load"),
            # A binary property list is read as well: this one gets as far as the entry point.
            ("BinaryPlist.bundle",
             dict(info=plistlib.dumps({"CFBundleExecutable": "no-entry.so"},
                                      fmt=plistlib.FMT_BINARY),
                  objects={"no-entry.so": no_entry}),
             r"Contents/Linux/no-entry.so has no entry point"),
        ]
        with self.session() as session:
            self.install_bundle(session.home, self.stand_in_bundle())
            for name, parts, _ in cases:
                write_bundle(session.home, name, **parts)
            stray = os.path.join(session.home, "Library", "InputManagers", "Broken",
                                 "Stray.bundle")
            with open(stray, "w", encoding="utf-8") as file:
                file.write("a file, not a folder\n")

            app = session.start([self.sample_host()], modules=[self.loader()])
            app.expect("stdout", r"^READY")
            app.expect("stderr", r"^TESTBUNDLE added Loaded to Sample Host$")

            for name, _, reason in cases:
                with self.subTest(bundle=name):
                    lines = app.stderr.matching(rf"^mirabo-loader: .*/Broken/{re.escape(name)}: ")
                    self.assertEqual(len(lines), 1, f"expected one line for {name}, got {lines}")
                    self.assertRegex(lines[0], reason)
            self.assertEqual(len(app.stderr.matching(r"Stray.bundle: not a bundle folder")), 1)

            window = session.wait_window("^Sample Host$", app)
            session.focus(window)
            session.key("ctrl+a")
            app.expect("stdout", r"^ACTION Edit/Select All$")
            self.assertEqual(len(app.stderr.matching(r"^TESTBUNDLE loaded in")), 1)
            self.assertAlive(app)

    def test_hostile_files_are_skipped_and_the_suite_still_loads(self):
        # Each of these took every GTK application down or hung it before its first window.
        # (bundle, how it is broken, the reason the loader must give)
        suite_object = os.path.join(suite_bundle(), "Contents", "Linux", "Mirabo.so")
        with open(suite_object, "rb") as file:
            truncated = cut_inside_last_loaded_segment(file.read())
        cases = [
            ("NulKey.bundle", dict(info=hostile_plists.nul_key()),
             r"Contents/Info.plist is unreadable: a string holds U\+0000$"),
            ("Nested100000.bundle", dict(info=hostile_plists.nested_arrays(100000)),
             r"cannot read Contents/Info.plist: it is larger than \d+ bytes$"),
            ("Nested30000.bundle", dict(info=hostile_plists.nested_arrays(30000)),
             r"Contents/Info.plist is unreadable: the root is not a dictionary$"),
            # Read without expanding the bomb, so the loader goes on to the missing object.
            ("Bomb.bundle", dict(info=hostile_plists.expansion_bomb("missing.so")),
             r"no shared object Contents/Linux/missing.so"),
            ("PipeInfo.bundle", dict(),
             r"cannot read Contents/Info.plist: it is a named pipe, not a regular file$"),
            ("Truncated.bundle", dict(info={"CFBundleExecutable": "Mirabo.so"},
                                      objects={"Mirabo.so": truncated}),
             r"Contents/Linux/Mirabo.so is cut short: segment \d+ \(loaded\) needs \d+ bytes, "
             r"the file has \d+, skipped$"),
            ("PipeObject.bundle", dict(info={"CFBundleExecutable": "pipe.so"}),
             r"Contents/Linux/pipe.so is a named pipe, not a regular file$"),
        ]
        with self.session() as session:
            # "Broken" sorts before "Mirabo": the broken bundles are met first.
            install_suite(session.home)
            for name, parts, _ in cases:
                write_bundle(session.home, name, **parts)
            broken = os.path.join(session.home, "Library", "InputManagers", "Broken")
            os.mkfifo(os.path.join(broken, "PipeInfo.bundle", "Contents", "Info.plist"))
            os.mkfifo(os.path.join(broken, "PipeObject.bundle", "Contents", "Linux", "pipe.so"))
            config = os.path.join(session.home, ".config", "mirabo")
            os.makedirs(config)
            skip_list = os.path.join(config, "skip-processes")
            os.mkfifo(skip_list)

            app = session.start([self.sample_host()], modules=[self.loader(), self.menu_dump()])
            app.expect("stdout", r"^READY")
            for name, _, reason in cases:
                with self.subTest(bundle=name):
                    lines = app.stderr.matching(rf"^mirabo-loader: .*/Broken/{re.escape(name)}: ")
                    self.assertEqual(len(lines), 1, f"expected one line for {name}, got {lines}")
                    self.assertRegex(lines[0], reason)
            self.assertEqual(app.stderr.matching(
                rf"^mirabo-loader: cannot read {re.escape(skip_list)}: it is a named pipe, not "
                r"a regular file$"), [f"mirabo-loader: cannot read {skip_list}: it is a named "
                                      "pipe, not a regular file"])
            self.assertEqual([line for line in app.stderr.matching(r"^mirabo-loader: ")
                              if "/Broken/" not in line and skip_list not in line], [])

            # The suite beside them loads: its submenu appears in the application menu.
            deadline = time.monotonic() + 20
            while "Mirabo" not in app.menus()["Sample Host"].get("Sample Host", []):
                self.assertLess(time.monotonic(), deadline, "no Mirabo submenu")
                time.sleep(0.2)
            window = session.wait_window("^Sample Host$", app)
            session.focus(window)
            session.key("ctrl+a")
            app.expect("stdout", r"^ACTION Edit/Select All$")
            self.assertAlive(app)

    def test_each_bundle_loads_once_per_process(self):
        with self.session() as session:
            # The loader registered twice under different paths, the bundle installed twice
            # (a copy with the same identifier, and a link to the first).
            second_loader = os.path.join(session.home, "second", "libmirabo-loader.so")
            os.makedirs(os.path.dirname(second_loader))
            shutil.copyfile(self.loader(), second_loader)
            first = self.install_bundle(session.home, self.stand_in_bundle(), folder="A")
            self.install_bundle(session.home, self.stand_in_bundle(), folder="B")
            os.makedirs(os.path.join(session.home, "Library", "InputManagers", "C"))
            os.symlink(first, os.path.join(session.home, "Library", "InputManagers", "C",
                                           "Linked.bundle"))

            app = session.start([self.sample_host()], modules=[self.loader(), second_loader])
            app.expect("stdout", r"^READY")
            app.expect("stderr", r"^TESTBUNDLE added Loaded to Sample Host$")
            self.assertEqual(len(app.stderr.matching(r"^TESTBUNDLE loaded in")), 1)
            self.assertEqual(len(app.stderr.matching(r"already loaded in this process")), 2)
            self.assertAlive(app)

    def test_skip_list_keeps_the_loader_out_of_listed_processes(self):
        # (contents of ~/.config/mirabo/skip-processes, whether the sample host is skipped)
        cases = [
            ("mirabo-sample-host\n", True),  # longer than the kernel keeps: still matches
            ("# mirabo-sample-host\n\n  slack  \n", False),
            ("code\n  mirabo-sample-h\n", True),
            ("mirabo-sample-h\n!mirabo-sample-host\n", False),
            ("!code\n", False),
        ]
        for contents, skipped in cases:
            with self.subTest(contents=contents), self.session() as session:
                self.install_bundle(session.home, self.stand_in_bundle())
                config = os.path.join(session.home, ".config", "mirabo")
                os.makedirs(config)
                with open(os.path.join(config, "skip-processes"), "w", encoding="utf-8") as f:
                    f.write(contents)
                app = session.start([self.sample_host()], modules=[self.loader()])
                # Modules are initialised inside gtk_init, before the main loop reports.
                app.expect("stdout", r"^READY")
                loaded = app.stderr.matching(r"^TESTBUNDLE loaded in")
                self.assertEqual(len(loaded), 0 if skipped else 1)
                self.assertEqual(app.stderr.matching(r"^mirabo-loader:"), [])

    def test_hosts_without_a_menubar_run_unharmed(self):
        with self.subTest(host="gtk3-demo"), self.session() as session:
            self.install_bundle(session.home, self.stand_in_bundle())
            app = session.start(["gtk3-demo"], modules=[self.loader()])
            app.expect("stderr", r"^TESTBUNDLE loaded in gtk3-demo$")
            window = session.wait_window("^Application Class$", app)
            app.expect("stderr", r"^TESTBUNDLE found no menubar in gtk3-demo$")
            # The window follows the selected demo: moving the selection renames it.
            session.focus(window)
            session.key("Down")
            session.wait_window_name(window, "^Assistant$")
            self.assertEqual(app.stderr.matching(r"^mirabo-loader:"), [])
            self.assertAlive(app)

        with self.subTest(host="sample-host --no-menubar"), self.session() as session:
            self.install_bundle(session.home, self.stand_in_bundle())
            app = session.start([self.sample_host(), "--no-menubar"], modules=[self.loader()])
            app.expect("stderr", r"^TESTBUNDLE loaded in mirabo-sample-h$")
            window = session.wait_window("^Sample Host$", app)
            app.expect("stderr", r"^TESTBUNDLE found no menubar in mirabo-sample-h$")
            session.focus(window)
            session.key("shift+F10", "x")
            app.expect("stdout", r"^ACTION Context Menu/Sample Context Action$")
            self.assertAlive(app)


class LoaderModuleTest(unittest.TestCase):
    """The module as a file: what it exports and what it pulls into every GTK application."""

    def test_exports_only_the_module_entry(self):
        output = subprocess.run(["nm", "-D", "--defined-only", build_path("MIRABO_LOADER")],
                                capture_output=True, text=True, timeout=30, check=True).stdout
        self.assertEqual([line.split()[-1] for line in output.splitlines()], ["gtk_module_init"])

    def test_does_nothing_outside_gtk3(self):
        # A process without GTK 3 (here Python, calling the entry as GTK would) loads nothing,
        # even with a bundle installed.
        with tempfile.TemporaryDirectory(prefix="mirabo-no-gtk-") as home:
            E2ETestCase.install_bundle(home, build_path("MIRABO_TEST_BUNDLE"))
            script = ("import ctypes, sys; "
                      "ctypes.CDLL(sys.argv[1]).gtk_module_init(None, None); print('returned')")
            result = subprocess.run(
                [sys.executable, "-c", script, build_path("MIRABO_LOADER")],
                env={"HOME": home, "PATH": os.environ.get("PATH", "")}, capture_output=True,
                text=True, timeout=30, check=True)
        self.assertEqual((result.stdout, result.stderr), ("returned\n", ""))

    def test_does_not_link_gtk(self):
        # GTK is looked up in the host, so the module never brings a GTK of its own along; it
        # reads Info.plist itself, so no property-list library either.
        output = subprocess.run(["readelf", "-d", build_path("MIRABO_LOADER")],
                                capture_output=True, text=True, timeout=30, check=True).stdout
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", output)
        self.assertTrue(any(name.startswith("libglib-2.0") for name in needed), needed)
        self.assertEqual([name for name in needed if "gtk" in name or "gdk" in name], [])
        self.assertEqual([name for name in needed if "plist" in name], [])


if __name__ == "__main__":
    unittest.main()
