"""Long snippet lists inside real GTK3 applications: a host started with a thousand-entry
snippets file starts and lists every entry in its Text Snippets menu, whether its menus are
widgets (the sample host) or built from a menu model (mousepad); and a global snippets file
that a second host changed is picked up, whole, when the first becomes active again. The
menus are read through the menu-dump module, which sees the widgets GTK made for them."""

import os
import plistlib
import time
import unittest

from harness import E2ETestCase, requires_x
from suite_helpers import install_suite, wait_for

ENTRIES = 1200
MENU_TIMEOUT = 90.0


def settings_folder(home):
    folder = os.path.join(home, "Library", "Application Support", "Mirabo")
    os.makedirs(folder, exist_ok=True)
    return folder


def write_snippets(path, titles, is_global):
    """A snippets file written as a host writes it: whole, then renamed into place."""
    entries = [{"Path": f"Text of {title}", "Trigger": title, "Selector": "",
                "isGlobal": is_global} for title in titles]
    with open(path + ".new", "wb") as file:
        plistlib.dump(entries, file, fmt=plistlib.FMT_BINARY)
    os.replace(path + ".new", path)


def snippet_entries(app):
    """The entries of the host's Text Snippets menu below its fixed items, or None while the
    menu is not there."""
    for menus in app.menus().values():
        for path, titles in menus.items():
            if path.endswith("Mirabo/Text Snippets"):
                return titles[2:] if titles[:2] == ["Edit Text Snippets\u2026", "---"] else None
    return None


@requires_x
class LongListsTest(E2ETestCase):
    # (host, command line, window name, process name that names its snippets file)
    HOSTS = [
        ("sample-host", lambda: [E2ETestCase.sample_host()], "^Sample Host$", "mirabo-sample-h"),
        ("mousepad", lambda: ["mousepad"], "Mousepad$", "mousepad"),
    ]

    def start_host(self, session, argv, name):
        return session.start(argv, name=name, modules=[self.loader(), self.menu_dump()])

    def wait_entries(self, app, expected):
        found = {}

        def listed():
            found["entries"] = snippet_entries(app)
            return found["entries"] == expected

        wait_for(listed, MENU_TIMEOUT, interval=0.5)
        return found.get("entries")

    def test_hosts_start_with_a_thousand_snippets_and_list_every_one(self):
        # Duplicate and repeated names are entries of their own.
        titles = [f"Snippet {i}" for i in range(ENTRIES)] + ["Snippet 7", "Snippet 7"]
        for host, argv, window_name, process in self.HOSTS:
            with self.subTest(host=host), self.session(dbus=True) as session:
                install_suite(session.home)
                write_snippets(os.path.join(settings_folder(session.home),
                                            f"{process}TextSnippets.plist"), titles, False)
                app = self.start_host(session, argv(), host)
                session.wait_window(window_name, app)
                entries = self.wait_entries(app, titles)
                if entries != titles:
                    session.capture(f"{host}-snippets-missing")
                self.assertEqual(len(entries or []), len(titles))
                self.assertEqual(entries, titles)
                self.assertAlive(app)

    def test_a_global_list_changed_by_another_host_is_picked_up_on_activation(self):
        before = [f"Global {i}" for i in range(ENTRIES)]
        # The other host added entries, removed the first and renamed one in the middle.
        after = before[1:]
        after[500] = "Renamed in the other host"
        after += [f"Added {i}" for i in range(300)]
        with self.session(dbus=True) as session:
            install_suite(session.home)
            path = os.path.join(settings_folder(session.home), "MiraboTextSnippets.plist")
            write_snippets(path, before, True)
            reader = self.start_host(session, ["mousepad"], "mousepad")
            reader_window = session.wait_window("Mousepad$", reader)
            self.assertEqual(self.wait_entries(reader, before), before)
            writer = self.start_host(session, [self.sample_host()], "sample-host")
            writer_window = session.wait_window("^Sample Host$", writer)
            self.assertEqual(self.wait_entries(writer, before), before)

            # The reader goes to the background while the other host saves the global file.
            session.focus(writer_window)
            time.sleep(1.0)
            write_snippets(path, after, True)
            session.focus(reader_window)
            # The global file decides which global entries exist: the removed and the renamed
            # ones go, and what is new to this host follows its own, in the file's order.
            renamed = before[501]
            expected = [t for t in before[1:] if t != renamed]
            expected += ["Renamed in the other host"] + [f"Added {i}" for i in range(300)]
            entries = self.wait_entries(reader, expected)
            if entries != expected:
                session.capture("global-change-not-picked-up")
            self.assertEqual(len(entries or []), len(expected))
            self.assertEqual(entries, expected)

            # Then one more at the end only: the long list stays, the new entry follows it.
            session.focus(writer_window)
            time.sleep(1.0)
            write_snippets(path, after + ["One more"], True)
            session.focus(reader_window)
            expected.append("One more")
            entries = self.wait_entries(reader, expected)
            if entries != expected:
                session.capture("second-global-change-not-picked-up")
            self.assertEqual(entries, expected)
            self.assertAlive(reader)
            self.assertAlive(writer)


if __name__ == "__main__":
    unittest.main()
