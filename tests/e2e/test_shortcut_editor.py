"""The shortcut editor in real GTK3 applications, used as a user would: opened from the Mirabo
menu, a row selected, keys pressed to record its shortcut, OK; the keys pressed in the
document then fire the item. A Control shortcut acts as the host's own accelerator, a Command
(Super) one through the suite. Recording a key another item already has asks through a sheet
whether to take it anyway; the question is read through the accessibility bus and answered
both ways.

Keys and clicks go through xdotool; the editor's cells, the sheet and the document's text are
read through the accessibility bus."""

import re
import time
import unittest

from editor_helpers import (click, definitions, find, row_with, wait_widgets, window_shown,
                            window_with_widget)
from harness import E2ETestCase, requires_x
from suite_helpers import accessibility_missing, install_suite, wait_for, wait_tree
from test_editors import EditorWindows
from test_keys import TROUBLE, menu_item, process_name, text_of, write_definitions

ACCESSIBILITY_MISSING = accessibility_missing()
TITLE = "Define Menu Shortcuts"
SELECT_ALL = "Edit/Select All"
COPY = "Edit/Copy"
QUESTION = re.compile(r"already in use for 'Edit/Select All'")


def visible_windows(session):
    """The ids of the viewable windows with a name on the display."""
    result = session.run(["xdotool", "search", "--onlyvisible", "--name", ".*"], check=False)
    return result.stdout.decode().split()


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class ShortcutEditorTest(EditorWindows, E2ETestCase):

    def open_editor(self, session, app, window):
        return self.open_window(session, app, window, "Shortcuts\u2026", TITLE)

    def shown_key(self, widgets, path):
        """What the row of the item shows in its shortcut cell."""
        return row_with(widgets, path)[-1]["name"]

    def record(self, session, app, widgets, path, keys):
        """Selects the item's row by its shortcut cell and presses the keys; answers the
        widgets once the cell shows something else."""
        before = self.shown_key(widgets, path)
        click(session, row_with(widgets, path)[-1])
        session.key(keys)
        changed = wait_widgets(session, app, TITLE,
                               lambda w: row_with(w, path) and self.shown_key(w, path) != before)
        if changed is None:
            session.capture("not-recorded")
        self.assertIsNotNone(changed, f"{keys} was not recorded for {path}")
        return changed

    def saved(self, session, process):
        return {p: t for t, p, _ in definitions(session.home, process, "Shortcuts")}

    def confirm(self, session, process, widgets, expected):
        """OK, then the files hold the expected triggers (path: trigger)."""
        click(session, find(widgets, "push button", "OK"))
        if not wait_for(lambda: all(self.saved(session, process).get(p) == t
                                    for p, t in expected.items()), 10):
            self.fail(f"saved {self.saved(session, process)}, expected {expected}")
        self.assertTrue(wait_for(lambda: not window_shown(session, f"^{TITLE}$"), 10))

    def sheet_widgets(self, session, app):
        """The widgets of the sheet (a window without a title); None when none shows."""
        return window_with_widget(session, app, "push button", "Use anyway")

    def ask_duplicate(self, session, app, editor, widgets, keys="ctrl+alt+k"):
        """The keys, which Select All has, pressed in the Copy row: the sheet shows, asks the
        question (read on the accessibility bus) and has the keyboard."""
        before = set(visible_windows(session))
        session.focus(editor)  # no window manager gives it back when a sheet goes
        # Away first: a synchronous move to where the pointer already is never ends.
        session.run(["xdotool", "mousemove", "0", "0"])
        click(session, row_with(widgets, COPY)[-1])
        mark = app.mark("stdout")
        session.key(keys)
        shown = wait_for(lambda: set(visible_windows(session)) - before, 20)
        question = wait_for(lambda: (lambda w: w and any(
            x["role"] == "label" and QUESTION.search(x["name"]) for x in w))(
                self.sheet_widgets(session, app)), 20)
        if not shown or not question:
            session.capture("no-question")
        self.assertTrue(shown, "no sheet")
        self.assertTrue(question, "the sheet does not ask the duplicate question")
        session.focus(sorted(shown)[0])
        # The host kept its hands off the key while the editor recorded it.
        self.assertEqual([line for line in app.stdout.lines()[mark:]
                          if line.startswith("ACTION ")], [])
        return sorted(shown)[0]

    def round_trip(self, argv, name, window_pattern, fires):
        """fires(session, app, window, keys, path) checks that the keys fire the item."""
        with self.session(dbus=True) as session:
            install_suite(session.home)
            process = process_name(argv[0])
            write_definitions(session.home, process, "Shortcuts",
                              [(SELECT_ALL, "3j", ""), (COPY, "3l", "")])
            app = self.start_host(session, argv, name)
            window = session.wait_window(window_pattern, app)

            # A Control shortcut: the host's own accelerator from then on.
            _, widgets = self.open_editor(session, app, window)
            widgets = self.record(session, app, widgets, SELECT_ALL, "ctrl+alt+k")
            self.confirm(session, process, widgets, {SELECT_ALL: "3k", COPY: "3l"})
            fires(session, app, window, "ctrl+alt+k", SELECT_ALL)

            # A key another item has: the sheet asks; cancelled (Escape) the row stays as it
            # was.
            editor, widgets = self.open_editor(session, app, window)
            copy_key = self.shown_key(widgets, COPY)
            sheet = self.ask_duplicate(session, app, editor, widgets)
            session.key("Escape")
            self.assertTrue(wait_for(lambda: sheet not in visible_windows(session), 10),
                            "the sheet stayed after Escape")
            widgets = wait_widgets(session, app, TITLE, lambda w: row_with(w, COPY))
            self.assertEqual(self.shown_key(widgets, COPY), copy_key)

            # Asked again in the same editor and answered "Use anyway" (the sheet's default
            # button, so Return): the row takes the key.
            self.ask_duplicate(session, app, editor, widgets)
            session.key("Return")
            widgets = wait_widgets(session, app, TITLE,
                                   lambda w: self.shown_key(w, COPY) != copy_key)
            self.assertIsNotNone(widgets, "Use anyway did not store the key")
            # ... and the row that had it gives it up, as the question said.
            self.assertEqual(self.shown_key(widgets, SELECT_ALL), "")
            self.confirm(session, process, widgets, {COPY: "3k"})
            self.assertNotEqual(self.saved(session, process).get(SELECT_ALL), "3k")
            if fires.observes_copy:
                fires(session, app, window, "ctrl+alt+k", COPY)

            # A Command (Super) shortcut, which the suite fires itself.
            _, widgets = self.open_editor(session, app, window)
            widgets = self.record(session, app, widgets, SELECT_ALL, "super+k")
            self.confirm(session, process, widgets, {SELECT_ALL: "8k", COPY: "3k"})
            fires(session, app, window, "super+k", SELECT_ALL)
            self.assertEqual(app.stderr.matching(TROUBLE), [])
            self.assertAlive(app)

    def test_a_key_the_host_gave_its_item_leaves_that_item_on_ok(self):
        """Ctrl+A, the sample host's own accelerator of Select All, taken for Copy with "Use
        anyway": after OK the key fires Copy alone."""
        with self.session(dbus=True) as session:
            install_suite(session.home)
            argv = [self.sample_host()]
            process = process_name(argv[0])
            write_definitions(session.home, process, "Shortcuts", [(COPY, "3l", "")])
            app = self.start_host(session, argv, "sample-host")
            window = session.wait_window("^Sample Host$", app)
            editor, widgets = self.open_editor(session, app, window)
            copy_key = self.shown_key(widgets, COPY)
            self.ask_duplicate(session, app, editor, widgets, "ctrl+a")
            session.key("Return")
            widgets = wait_widgets(session, app, TITLE,
                                   lambda w: self.shown_key(w, COPY) != copy_key)
            self.assertIsNotNone(widgets, "Use anyway did not store the key")
            self.confirm(session, process, widgets, {COPY: "1a"})

            # The menu shows the key at Copy and no longer at Select All.
            def accel(tree, path):
                item = menu_item(tree, path.split("/"))
                return item.get("accelerator") if item else None
            shown = wait_tree(session, app, lambda t: accel(t, COPY) and
                              re.search(r"(?i)a$", accel(t, COPY)))
            self.assertIsNotNone(shown, "Copy does not show the key")
            self.assertFalse(accel(shown, SELECT_ALL), "Select All kept its accelerator")
            session.focus(window)
            mark = app.mark("stdout")
            session.key("ctrl+a")
            app.expect("stdout", rf"^ACTION {COPY}$", start=mark)
            time.sleep(0.5)  # a second item fired by the same key would report by then
            self.assertEqual([line for line in app.stdout.lines()[mark:]
                              if line.startswith("ACTION ")], [f"ACTION {COPY}"])
            self.assertEqual(app.stderr.matching(TROUBLE), [])
            self.assertAlive(app)

    def test_sample_host(self):
        def fires(session, app, window, keys, path):
            session.focus(window)
            mark = app.mark("stdout")
            session.key(keys)
            app.expect("stdout", rf"^ACTION {path}$", start=mark)
        fires.observes_copy = True
        self.round_trip([self.sample_host()], "sample-host", "^Sample Host$", fires)

    def test_mousepad(self):
        def fires(session, app, window, keys, path):
            # Select All is what mousepad shows: a typed character replaces everything.
            self.assertEqual(path, SELECT_ALL)
            session.focus(window)
            session.key("h", "i")
            self.assertIsNotNone(wait_tree(session, app, lambda t: (text_of(t) or "")
                                           .endswith("hi")), "mousepad takes no typing")
            session.key(keys, "Z")
            if wait_tree(session, app, lambda t: text_of(t) == "Z") is None:
                session.capture("not-selected")
                self.fail(f"{keys} did not select all")
        fires.observes_copy = False
        self.round_trip(["mousepad"], "mousepad", "Mousepad$", fires)


if __name__ == "__main__":
    unittest.main()
