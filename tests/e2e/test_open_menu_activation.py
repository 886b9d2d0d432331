"""A global snippets file changed by another host is read in the background when mousepad
becomes active again, and merged on the main thread a moment later. A user who makes mousepad
active by opening one of its menus at once has that merge, and the rebuilt Text Snippets menu,
land while the menu is open: here the first menubar menu, then the Text Snippets menu itself.
Mousepad goes on answering, the menu closes and opens again, and the added snippet is in the
menu and, chosen there, types its text into the document."""

import os
import time
import unittest

from gesture_helpers import visible_popups
from harness import E2ETestCase, requires_x
from menu_helpers import item_path
from snippet_helpers import (settings_folder, shown_entries, submenu_path, text_of,
                             write_snippets)
from suite_helpers import accessibility_missing, install_suite, menu_keys, wait_for, wait_tree

ACCESSIBILITY_MISSING = accessibility_missing()
MENU_TIMEOUT = 60.0
# Fewer than a group's worth (100), so every entry, the added ones too, stands in the Text
# Snippets menu itself and is chosen there.
BEFORE = [f"Global {i}" for i in range(80)]


def click_first_menu(session, window, tree):
    """A click on the menubar's first title, at the window's top left: one menu open."""
    x, y, _, _ = session.geometry(window)
    return ["mousemove", "--sync", str(x + 20), str(y + 12), "click", "1"], 1


def keys_into_snippets_menu(session, window, tree):
    """Down the menubar into the Text Snippets menu, which stays open with the menus above it.
    Typed without pauses, as one gesture: the toolkit handles the keys before anything the
    activation started."""
    path = submenu_path(tree, "Text Snippets")
    return ["key", "--delay", "0", *menu_keys(tree, path)[:-1], "Right"], len(path)


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class OpenMenuActivationTest(E2ETestCase):
    # (what is open while the merge lands, the xdotool commands that open it in the instant
    # mousepad becomes active, snippet the other host adds)
    ROUNDS = [
        ("first-menu", click_first_menu, "Added while File is open"),
        ("snippets-menu", keys_into_snippets_menu, "Added while Snippets is open"),
    ]

    def start_host(self, session, argv, name, window_name):
        app = session.start(argv, name=name, modules=[self.loader(), self.menu_dump()],
                            extra_env={"NO_AT_BRIDGE": "0"})
        return app, session.wait_window(window_name, app)

    def wait_entries(self, session, app, expected, reason):
        shown = wait_for(lambda: shown_entries(app) == expected, MENU_TIMEOUT, interval=0.3)
        if not shown:
            session.capture(reason)
        self.assertTrue(shown, shown_entries(app))

    def test_a_global_change_lands_while_the_activating_menu_is_open(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            path = os.path.join(settings_folder(session.home), "MiraboTextSnippets.plist")
            titles = list(BEFORE)
            write_snippets(path, titles, True)
            mousepad, mousepad_window = self.start_host(session, ["mousepad"], "mousepad",
                                                        "Mousepad$")
            self.wait_entries(session, mousepad, titles, "snippets-missing")
            other, other_window = self.start_host(
                session, [self.sample_host(), "--report-focus"], "sample-host", "^Sample Host$")

            for name, gesture, added in self.ROUNDS:
                with self.subTest(open=name):
                    tree = wait_tree(session, mousepad, lambda t: submenu_path(t, "Text Snippets"))
                    self.assertIsNotNone(tree, "no Text Snippets menu on the accessibility bus")

                    # From mousepad, the other host takes the focus and saves the global file
                    # with one entry more, dated later than the one mousepad read.
                    if other.stdout.matching(r"^FOCUS ")[-1:] == ["FOCUS in Sample Host"]:
                        mark = other.mark("stdout")
                        session.focus(mousepad_window)
                        other.expect("stdout", r"^FOCUS out Sample Host$", start=mark)
                    mark = other.mark("stdout")
                    session.focus(other_window)
                    other.expect("stdout", r"^FOCUS in Sample Host$", start=mark)
                    time.sleep(1.0)
                    titles.append(added)
                    write_snippets(path, titles, True)
                    later = time.time() + 2
                    os.utime(path, (later, later))

                    # Mousepad becomes active and has its menu opened by the same gesture: the
                    # focus and the menu's events go out in one command, so they reach mousepad
                    # before the reading it starts can land.
                    commands, menus = gesture(session, mousepad_window, tree)
                    session.run(["xdotool", "windowfocus", mousepad_window, *commands])
                    opened = wait_for(lambda: len(visible_popups(session)) == menus, 10)
                    if not opened:
                        session.capture(f"{name}-menus-not-opened")
                    self.assertTrue(opened, f"{len(visible_popups(session))} menus open, "
                                    f"not {menus}")
                    # The merge lands and rebuilds the menu while it stays open; mousepad
                    # answers all along (the menu dump is answered by its main loop).
                    self.wait_entries(session, mousepad, titles, f"{name}-change-not-merged")
                    self.assertEqual(len(visible_popups(session)), menus,
                                     "the open menus closed by themselves")
                    self.assertAlive(mousepad)

                    # The open menus close and the first one opens again and closes.
                    closed = wait_for(lambda: not visible_popups(session)
                                      or session.key("Escape"), 10, interval=0.3)
                    if not closed:
                        session.capture(f"{name}-menu-stuck-open")
                    self.assertTrue(closed, "the menu did not close")
                    session.focus(mousepad_window)
                    session.key("F10")
                    self.assertTrue(wait_for(lambda: visible_popups(session), 10),
                                    "the menu did not open again")
                    session.key("Escape")
                    self.assertTrue(wait_for(lambda: not visible_popups(session), 10),
                                    "the reopened menu did not close")

                    # The added snippet, chosen from the rebuilt menu, types its text.
                    tree = wait_tree(session, mousepad, lambda t: item_path(t, added))
                    self.assertIsNotNone(tree, f"no {added!r} on the accessibility bus")
                    session.focus(mousepad_window)
                    session.key("ctrl+a")
                    session.key(*menu_keys(tree, item_path(tree, added)))
                    inserted = wait_tree(session, mousepad,
                                         lambda t: text_of(t) == f"Text of {added}")
                    if inserted is None:
                        session.capture(f"{name}-snippet-not-inserted")
                    self.assertIsNotNone(inserted, "the added snippet typed nothing")
            self.assertAlive(mousepad)
            self.assertAlive(other)


if __name__ == "__main__":
    unittest.main()
