"""Text snippets and scripts inside real GTK3 applications: a snippet chosen from the Text
Snippets menu arrives whole at the cursor of the focused text view or entry, replacing the
selection, and one Undo takes all of it back, without touching the clipboard; a "#!" script chosen from the
Scripts menu runs as its own process. Menus are driven with xdotool, the host's text is read
through the accessibility bus."""

import os
import unittest

from harness import E2ETestCase, requires_x
from menu_helpers import HostMenus
from suite_helpers import (accessibility_missing, accessible_tree, install_suite, labels, nodes,
                           wait_for, wait_tree)
from test_keys import TROUBLE, process_name, write_definitions

ACCESSIBILITY_MISSING = accessibility_missing()
SNIPPET = "Dear Ünal,\n\tthe café opens at 9 — ✓ 👍\nregards"
ONE_LINE = "one line — café ✓ 👍"


def texts(tree):
    return [n.get("text") for n in nodes(tree) if n.get("role") == "text"]


def text_of(tree):
    found = texts(tree)
    return found[0] if found else None


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class SnippetsTest(HostMenus, E2ETestCase):

    def test_snippet_replaces_the_selection_in_mousepad_as_one_undo_step(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            write_definitions(session.home, "mousepad", "TextSnippets",
                              [(SNIPPET, "Letter", "")])
            app = self.start_host(session, ["mousepad"], "mousepad")
            window = session.wait_window("Mousepad$", app)
            self.assertIsNotNone(wait_tree(session, app, lambda t: text_of(t) is not None))
            session.focus(window)
            # "CLIP" goes to the clipboard and stays selected.
            session.key("C", "L", "I", "P", "ctrl+a", "ctrl+c")
            self.choose(session, app, window, "Letter")
            inserted = wait_tree(session, app, lambda t: text_of(t) == SNIPPET)
            if inserted is None:
                session.capture("snippet")
            self.assertIsNotNone(inserted, "the snippet did not replace the selection")
            session.focus(window)
            # One Undo takes the whole snippet back; as after typing over a selection, mousepad
            # (GtkSourceView) gives the replaced selection back with a second one.
            session.key("ctrl+z")
            undone = wait_tree(session, app, lambda t: text_of(t) == "", timeout=5)
            if undone is None:
                self.fail(f"one Undo did not take the whole snippet back: "
                          f"{text_of(accessible_tree(session, app))!r}")
            session.key("ctrl+z")
            self.assertIsNotNone(wait_tree(session, app, lambda t: text_of(t) == "CLIP"),
                                 "the replaced selection did not come back")
            # The clipboard still holds what the user copied.
            session.key("ctrl+End", "ctrl+v")
            self.assertIsNotNone(wait_tree(session, app, lambda t: text_of(t) == "CLIPCLIP"),
                                 "the clipboard changed")
            self.assertEqual(app.stderr.matching(TROUBLE), [])
            self.assertAlive(app)

    def test_snippets_and_a_script_in_the_sample_host(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            argv = [self.sample_host(), "--entry", "--lines", "2"]
            process = process_name(argv[0])
            marker = os.path.join(session.home, "script-ran")
            shell_marker = os.path.join(session.home, "shell-ran")
            doomed = os.path.join(session.home, "old café.txt")
            with open(doomed, "w") as file:
                file.write("old")
            write_definitions(session.home, process, "TextSnippets",
                              [(SNIPPET, "Letter", ""), (ONE_LINE, "Line", "")])
            write_definitions(session.home, process, "Scripts", [
                (f"#!/bin/sh\nprintf '%s' \"$0\" > '{marker}'\n", "Mark", ""),
                (f"do shell script \"printf done > \" & quoted form of \"{shell_marker}\"",
                 "Shell", ""),
                ("display dialog \"Hello from a script\"", "Dialog", ""),
                ("tell application \"Finder\"\n"
                 f"  set thePath to POSIX file \"{doomed}\"\n"
                 "  move thePath to trash\nend tell", "Trash", "")])
            app = self.start_host(session, argv, "sample-host")
            window = session.wait_window("^Sample Host$", app)
            start = wait_tree(session, app, lambda t: len(texts(t)) == 2)
            self.assertIsNotNone(start, "no entry and text view")
            body = [t for t in texts(start) if t][0]

            # The entry has the focus: the one-line snippet arrives whole.
            self.choose(session, app, window, "Line")
            self.assertIsNotNone(wait_tree(session, app, lambda t: ONE_LINE in texts(t)),
                                 "the entry did not get the snippet")

            # In the text view, the snippet replaces the selected first line.
            session.focus(window)
            session.key("Tab", "ctrl+Home", "shift+End")
            self.choose(session, app, window, "Letter")
            expected = SNIPPET + body[body.index("\n"):]
            if wait_tree(session, app, lambda t: expected in texts(t)) is None:
                session.capture("snippet")
                self.fail(f"text view: {texts(accessible_tree(session, app))}")

            # A "#!" script runs as its own process, from a private file that is gone after.
            self.choose(session, app, window, "Mark")
            self.assertTrue(wait_for(lambda: os.path.exists(marker), 10), "the script did not run")
            with open(marker) as file:
                script = file.read()
            self.assertIn("/_miraboScript_", script)
            self.assertTrue(wait_for(lambda: not os.path.exists(script), 10))

            # Script stand-in texts run inside the host: a shell command, and a dialog.
            self.choose(session, app, window, "Shell")
            self.assertTrue(wait_for(lambda: os.path.exists(shell_marker), 10),
                            "do shell script did not run")
            with open(shell_marker) as file:
                self.assertEqual(file.read(), "done")
            self.choose(session, app, window, "Dialog")
            shown = wait_tree(session, app, lambda t: "Hello from a script" in labels(t))
            if shown is None:
                session.capture("dialog")
            self.assertIsNotNone(shown, "no dialog")
            session.key("Return")
            self.assertIsNotNone(wait_tree(
                session, app, lambda t: "Hello from a script" not in labels(t)),
                "the dialog stayed open")

            # The Finder's trash is the freedesktop trash.
            self.choose(session, app, window, "Trash")
            trashed = os.path.join(session.home, ".local", "share", "Trash", "files",
                                   "old café.txt")
            self.assertTrue(wait_for(lambda: os.path.exists(trashed), 10), "not in the trash")
            self.assertFalse(os.path.exists(doomed))
            self.assertEqual(app.stderr.matching(TROUBLE), [])
            self.assertAlive(app)


if __name__ == "__main__":
    unittest.main()
