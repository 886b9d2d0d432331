"""Hostile files in the settings folder: each property list in tests/fixtures/plist that once
crashed, hung or blew up a reader, and things that are not files at all (a named pipe, a link
to a device), put in place of the preferences and of every definition file. The suite, loaded
into the sample host and into mousepad, logs each as unreadable and still puts its "Mirabo"
submenu into the host's menus; the host keeps running.

The bundle's Info.plist is left out: the loader reads it before the suite does and skips a
bundle whose Info.plist it cannot read, so no submenu could appear. The suite's own reading
of such an Info.plist is covered by the bundle tests (BundleTest)."""

import os
import re
import unittest

from harness import E2ETestCase, requires_x
from suite_helpers import install_suite, wait_for

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "plist")
SETTINGS = ("Library", "Application Support", "Mirabo")
FILES = ["MiraboDefaults.plist"] + [
    f"Mirabo{component}.plist"
    for component in ("Gestures", "Shortcuts", "Mnemonics", "TextSnippets", "Scripts")]


# Fixtures that are read after mending, with the line that says so.
MENDED = {
    "not-utf8.xml": r"Read .*MiraboDefaults\.plist with ill-formed UTF-8 read as U\+FFFD",
}


def copy_of(fixture):
    def place(path):
        with open(os.path.join(FIXTURES, fixture), "rb") as source, open(path, "wb") as target:
            target.write(source.read())
    return place


def hostile_cases():
    """(name, a function putting the hostile thing at a path)."""
    cases = [(name, copy_of(name)) for name in sorted(os.listdir(FIXTURES))
             if not name.startswith("good.")]
    cases.append(("named pipe", os.mkfifo))
    cases.append(("link to /dev/zero", lambda path: os.symlink("/dev/zero", path)))
    return cases


def has_mirabo(app):
    return any("Mirabo" in items for window in app.menus().values() for items in window.values())


@requires_x
class HostileSettingsTest(E2ETestCase):
    # (host, command line, window name, whether it needs a session bus)
    HOSTS = [
        ("sample-host", lambda: [E2ETestCase.sample_host()], "^Sample Host$", False),
        ("mousepad", lambda: ["mousepad"], "Mousepad$", True),
    ]

    def test_hosts_start_with_the_submenu_whatever_the_settings_files_hold(self):
        cases = hostile_cases()
        self.assertGreater(len(cases), 10)
        for host, argv, window_name, bus in self.HOSTS:
            with self.subTest(host=host), self.session(dbus=bus) as session:
                install_suite(session.home)
                folder = os.path.join(session.home, *SETTINGS)
                os.makedirs(folder, exist_ok=True)
                for name, place in cases:
                    for file_name in FILES:
                        path = os.path.join(folder, file_name)
                        if os.path.lexists(path):
                            os.remove(path)
                        place(path)
                    app = session.start(argv(), name=f"{host}-{name}",
                                        modules=[self.loader(), self.menu_dump()])
                    session.wait_window(window_name, app)
                    if not wait_for(lambda: has_mirabo(app), 20):
                        session.capture(f"no-submenu-{name}")
                        self.fail(f"no Mirabo submenu in {host} with {name}")
                    # The preferences file was refused with a reason, not taken for empty;
                    # a file that could be mended says so.
                    refused = app.stderr.wait_for(MENDED.get(
                        name, r"Not a readable property list: .*MiraboDefaults\.plist \(.+\)"))
                    self.assertIsNotNone(refused, f"{host} with {name}: nothing logged")
                    self.assertEqual(app.stderr.matching(r"Assertion|mirabo-loader:"), [])
                    self.assertAlive(app)
                    app.stop()


if __name__ == "__main__":
    unittest.main()
