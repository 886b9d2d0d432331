"""Long snippet lists inside real GTK3 applications: a host started with a thousand-entry
snippets file starts and shows the list in groups of at most a hundred entries, titled by
their first and last entries, whether its menus are widgets (the sample host) or built from a
menu model (mousepad); a group is filled when the user opens it, and an entry chosen there
inserts its text. A global snippets file that a second host changed is picked up, whole, when
the first becomes active again. The menus are read through the menu-dump module, which sees
the widgets GTK made for them (a group not opened yet shows none), and driven with the
keyboard along the accessibility tree."""

import os
import time
import unittest

from harness import E2ETestCase, requires_x
from snippet_helpers import (settings_folder, shown_entries, snippets_menu, submenu_path,
                             write_snippets)
from suite_helpers import (accessibility_missing, install_suite, menu_keys, nodes, wait_for,
                           wait_tree)

ACCESSIBILITY_MISSING = accessibility_missing()
ENTRIES = 1200
MENU_TIMEOUT = 90.0
DASH = " \u2013 "

# The 1,202 entries "Snippet 0" ... "Snippet 1199", "Snippet 7", "Snippet 7" in 13 groups.
GROUPS_OF_1202 = [
    "Snippet 0 \u2013 Snippet 91", "Snippet 92 \u2013 Snippet 183",
    "Snippet 184 \u2013 Snippet 276", "Snippet 277 \u2013 Snippet 368",
    "Snippet 369 \u2013 Snippet 461", "Snippet 462 \u2013 Snippet 553",
    "Snippet 554 \u2013 Snippet 646", "Snippet 647 \u2013 Snippet 738",
    "Snippet 739 \u2013 Snippet 831", "Snippet 832 \u2013 Snippet 923",
    "Snippet 924 \u2013 Snippet 1016", "Snippet 1017 \u2013 Snippet 1108",
    "Snippet 1109 \u2013 Snippet 7",
]


def groups_show(groups, entries):
    """Whether the group titles show the entries in order, each group at most 100 of them and
    at most 100 groups: every title is "first – last" of the next run of entries."""
    if len(groups) > 100 or len(entries) <= 100:
        return False
    at = 0
    for title in groups:
        first, sep, last = title.partition(DASH)
        if not sep or at >= len(entries) or entries[at] != first:
            return False
        end = next((i for i in range(at, min(at + 100, len(entries)))
                    if entries[i] == last), None)
        if end is None:
            return False
        at = end + 1
    return at == len(entries)


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class LongListsTest(E2ETestCase):
    # (host, command line, window name, process name that names its snippets file)
    HOSTS = [
        ("sample-host", lambda: [E2ETestCase.sample_host()], "^Sample Host$", "mirabo-sample-h"),
        ("mousepad", lambda: ["mousepad"], "Mousepad$", "mousepad"),
    ]

    def start_host(self, session, argv, name):
        return session.start(argv, name=name, modules=[self.loader(), self.menu_dump()],
                             extra_env={"NO_AT_BRIDGE": "0"})

    def wait_value(self, fetch, expected, timeout=MENU_TIMEOUT):
        found = {}

        def matches():
            found["value"] = fetch()
            return found["value"] == expected

        wait_for(matches, timeout, interval=0.5)
        return found.get("value")

    def open_group(self, session, app, window, group):
        """Opens the group's submenu with the keyboard, as a user does: down the menubar to
        the group, then Right into it. The menus stay open."""
        tree = wait_tree(session, app, lambda t: submenu_path(t, group))
        self.assertIsNotNone(tree, f"no group {group!r} in the accessible menus")
        session.focus(window)
        keys = menu_keys(tree, submenu_path(tree, group))
        session.key(*keys[:-1], "Right")

    def test_hosts_start_with_a_thousand_snippets_and_show_them_in_groups(self):
        # Duplicate and repeated names are entries of their own.
        titles = [f"Snippet {i}" for i in range(ENTRIES)] + ["Snippet 7", "Snippet 7"]
        group, in_group = GROUPS_OF_1202[7], titles[647:739]
        for host, argv, window_name, process in self.HOSTS:
            with self.subTest(host=host), self.session(dbus=True) as session:
                install_suite(session.home)
                write_snippets(os.path.join(settings_folder(session.home),
                                            f"{process}TextSnippets.plist"), titles, False)
                app = self.start_host(session, argv(), host)
                window = session.wait_window(window_name, app)
                shown = self.wait_value(lambda: shown_entries(app), GROUPS_OF_1202)
                if shown != GROUPS_OF_1202:
                    session.capture(f"{host}-groups-missing")
                self.assertEqual(shown, GROUPS_OF_1202)
                # No group was filled before it was opened.
                menu = snippets_menu(app)
                self.assertEqual({p: menu.get("/" + p) for p in GROUPS_OF_1202},
                                 {p: [] for p in GROUPS_OF_1202})

                # The user opens a group: it lists its entries; Snippet 700 is chosen.
                self.open_group(session, app, window, group)
                listed = self.wait_value(lambda: (snippets_menu(app) or {}).get("/" + group),
                                         in_group, timeout=20)
                if listed != in_group:
                    session.capture(f"{host}-group-not-filled")
                self.assertEqual(listed, in_group)
                session.key(*["Down"] * in_group.index("Snippet 700"), "Return")
                inserted = wait_tree(session, app, lambda t: any(
                    "Text of Snippet 700" in (n.get("text") or "") for n in nodes(t)))
                if inserted is None:
                    session.capture(f"{host}-snippet-not-inserted")
                self.assertIsNotNone(inserted, "the chosen entry inserted nothing")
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
            self.assertTrue(wait_for(lambda: groups_show(shown_entries(reader) or [], before),
                                     MENU_TIMEOUT, interval=0.5), shown_entries(reader))
            writer = self.start_host(session, [self.sample_host()], "sample-host")
            writer_window = session.wait_window("^Sample Host$", writer)
            self.assertTrue(wait_for(lambda: groups_show(shown_entries(writer) or [], before),
                                     MENU_TIMEOUT, interval=0.5), shown_entries(writer))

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
            picked = wait_for(lambda: groups_show(shown_entries(reader) or [], expected),
                              MENU_TIMEOUT, interval=0.5)
            if not picked:
                session.capture("global-change-not-picked-up")
            self.assertTrue(picked, shown_entries(reader))
            # The group that holds the renamed entry lists exactly its part of the list.
            group = next(g for g in shown_entries(reader)
                         if expected.index(g.split(DASH)[0]) <= expected.index(
                             "Renamed in the other host") <= expected.index(g.split(DASH)[1]))
            first, last = (expected.index(t) for t in group.split(DASH))
            self.open_group(session, reader, reader_window, group)
            listed = self.wait_value(lambda: (snippets_menu(reader) or {}).get("/" + group),
                                     expected[first:last + 1], timeout=20)
            if listed != expected[first:last + 1]:
                session.capture("changed-group-not-filled")
            self.assertEqual(listed, expected[first:last + 1])
            session.key("Escape", "Escape", "Escape", "Escape")

            # Then one more at the end only: the long list stays, the new entry follows it.
            session.focus(writer_window)
            time.sleep(1.0)
            write_snippets(path, after + ["One more"], True)
            session.focus(reader_window)
            expected.append("One more")
            picked = wait_for(lambda: groups_show(shown_entries(reader) or [], expected),
                              MENU_TIMEOUT, interval=0.5)
            if not picked:
                session.capture("second-global-change-not-picked-up")
            self.assertTrue(picked, shown_entries(reader))
            self.assertAlive(reader)
            self.assertAlive(writer)


if __name__ == "__main__":
    unittest.main()
