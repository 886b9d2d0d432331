"""The definition editors in real GTK3 applications, used as a user would: opened from the
Mirabo menu, rows added with the Add button, names typed into the table, texts into the text
area, confirmed with OK or left with the window manager's close button. What the user gets
is read back through the accessibility bus (the host's menus, the editor's cells) and from
the definition files."""

import time
import unittest

from editor_helpers import (cells, click, definitions, drag, find, table_rows, type_text,
                            wait_widgets)
from harness import E2ETestCase, requires_x
from menu_helpers import HostMenus, item_path
from suite_helpers import accessibility_missing, install_suite, nodes, wait_for, wait_tree
from test_keys import TROUBLE, process_name, send_window_manager_close, write_definitions

ACCESSIBILITY_MISSING = accessibility_missing()
TWO_LINES = "Dear Ann,\nsee you at nine"


class EditorWindows(HostMenus):
    """Opening an editor from the host's Mirabo menu, as a user does."""

    def open_window(self, session, app, window, item, title):
        """Chooses the menu item and answers the editor's window and its widgets once its OK
        button shows; the editor has the focus."""
        self.choose(session, app, window, item)
        editor = session.wait_window(f"^{title}$", app)
        widgets = wait_widgets(session, app, title, lambda w: find(w, "push button", "OK"))
        self.assertIsNotNone(widgets, f"the editor {title!r} shows no buttons")
        session.focus(editor)
        return editor, widgets


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class SnippetEditorTest(EditorWindows, E2ETestCase):

    def open_editor(self, session, app, window):
        return self.open_window(session, app, window, "Text Snippets…", "Text Snippets")

    def snippet_round_trip(self, argv, name, window_pattern):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            process = process_name(argv[0])
            write_definitions(session.home, process, "TextSnippets", [("kept text", "Kept", "")])
            app = self.start_host(session, argv, name)
            window = session.wait_window(window_pattern, app)

            # Add, name the new row, type two lines, OK.
            editor, widgets = self.open_editor(session, app, window)
            self.assertEqual(cells(widgets)[-1:], ["Kept"])
            click(session, find(widgets, "push button", "Add"))
            widgets = wait_widgets(session, app, "Text Snippets",
                                   lambda w: "Untitled" in cells(w))
            self.assertIsNotNone(widgets, "Add made no row")
            click(session, find(widgets, "table cell", "Untitled"), count=2)
            session.key("ctrl+a")
            type_text(session, "Greeting")
            session.key("Return")
            self.assertIsNotNone(wait_widgets(session, app, "Text Snippets",
                                              lambda w: "Greeting" in cells(w)),
                                 "the typed name did not reach the table")
            click(session, find(widgets, "text"))
            type_text(session, TWO_LINES)
            click(session, find(widgets, "push button", "OK"))

            saved = [("kept text", "Kept"), (TWO_LINES, "Greeting")]
            self.assertIsNotNone(wait_tree(session, app, lambda t: item_path(t, "Greeting")),
                                 "the snippet is not in the Text Snippets menu")
            self.assertEqual([(p, t) for t, p, _ in definitions(session.home, process,
                                                                 "TextSnippets")], saved)

            # Opened again, the text changed, left with the close button: nothing kept.
            editor, widgets = self.open_editor(session, app, window)
            click(session, find(widgets, "table cell", "Greeting"))
            widgets = wait_widgets(session, app, "Text Snippets",
                                   lambda w: find(w, "text") is not None)
            click(session, find(widgets, "text"))
            session.key("ctrl+End")
            type_text(session, " and more")
            send_window_manager_close(session.display, editor)
            self.assertTrue(
                wait_tree(session, app, lambda t: item_path(t, "Greeting")) is not None)
            self.assertEqual([(p, t) for t, p, _ in definitions(session.home, process,
                                                                 "TextSnippets")], saved)
            # The list in the host was reverted too: the editor shows the saved text.
            editor, widgets = self.open_editor(session, app, window)
            click(session, find(widgets, "table cell", "Greeting"))
            tree = wait_tree(session, app, lambda t: any(
                n.get("text") == TWO_LINES for n in nodes(t)))
            self.assertIsNotNone(tree, "the close button did not revert the text")
            self.assertEqual(app.stderr.matching(TROUBLE), [])
            self.assertAlive(app)

    def test_sample_host(self):
        self.snippet_round_trip([self.sample_host()], "sample-host", "^Sample Host$")

    def test_mousepad(self):
        self.snippet_round_trip(["mousepad"], "mousepad", "Mousepad$")



@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class MnemonicEditorTest(EditorWindows, E2ETestCase):

    def open_editor(self, session, app, window):
        return self.open_window(session, app, window, "Mnemonics…", "Define Mnemonics")

    def test_pick_globe_and_drag_in_the_sample_host_seen_by_another_host(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            argv = [self.sample_host()]
            process = process_name(argv[0])
            write_definitions(session.home, process, "Mnemonics", [("File/New Window", "nw", "")])
            # Another host runs meanwhile; it learns of global definitions when it is activated.
            other = self.start_host(session, ["mousepad"], "mousepad")
            other_window = session.wait_window("Mousepad$", other)
            app = self.start_host(session, argv, "sample-host")
            window = session.wait_window("^Sample Host$", app)

            # Add: an empty row; the mnemonic typed into its trigger cell; Edit/Select All
            # picked from the row's pull-down (the copy of the host's menus).
            editor, widgets = self.open_editor(session, app, window)
            click(session, find(widgets, "push button", "Add"))
            widgets = wait_widgets(session, app, "Define Mnemonics",
                                   lambda w: len(table_rows(w)) == 2)
            self.assertIsNotNone(widgets, "Add made no row")
            globe, item, trigger = table_rows(widgets)[1]
            click(session, trigger, count=2)
            type_text(session, "sa")
            session.key("Return")
            click(session, item)
            time.sleep(0.5)
            # The copy's menus: Sample Host, File, Edit...; Edit holds Copy, Paste, Select All.
            session.key("Down", "Down", "Down", "Right", "Down", "Down", "Return")
            widgets = wait_widgets(session, app, "Define Mnemonics",
                                   lambda w: "Edit/Select All" in cells(w))
            self.assertIsNotNone(widgets, "the pick did not reach the row")

            # The globe of the new row; then the new row dragged above the first.
            click(session, table_rows(widgets)[1][0])
            rows = table_rows(widgets)
            drag(session, rows[1][2], rows[0][2])
            widgets = wait_widgets(session, app, "Define Mnemonics",
                                   lambda w: [r[2]["name"] for r in table_rows(w)] == ["sa", "nw"])
            if widgets is None:
                session.capture("drag")
            self.assertIsNotNone(widgets, "the drag did not reorder the rows")
            click(session, find(widgets, "push button", "OK"))

            expected = [("sa", "Edit/Select All", True), ("nw", "File/New Window", False)]
            self.assertTrue(wait_for(lambda: definitions(session.home, process, "Mnemonics")
                                     == expected, 10),
                            definitions(session.home, process, "Mnemonics"))
            self.assertEqual([(t, p) for t, p, _ in definitions(session.home, "Mirabo",
                                                                "Mnemonics")],
                             [("sa", "Edit/Select All")])

            # The other host, once active, lists the global definition in its editor.
            session.focus(other_window)
            _, widgets = self.open_editor(session, other, other_window)
            self.assertIsNotNone(wait_widgets(session, other, "Define Mnemonics",
                                              lambda w: "sa" in cells(w)),
                                 "the other host does not list the global definition")
            self.assertEqual(other.stderr.matching(TROUBLE), [])

            # The mnemonic panel fires the picked item.
            self.choose(session, app, window, "Mnemonic Panel\u2026")
            session.wait_window("^Mnemonic$", app)
            mark = app.mark("stdout")
            session.key("s", "a")
            app.expect("stdout", r"^ACTION Edit/Select All$", start=mark)
            self.assertEqual(app.stderr.matching(TROUBLE), [])

            # Restarted, the host keeps the order.
            app.stop()
            app = self.start_host(session, argv, "sample-host")
            window = session.wait_window("^Sample Host$", app)
            editor, widgets = self.open_editor(session, app, window)
            self.assertEqual([r[2]["name"] for r in table_rows(widgets)], ["sa", "nw"])
            self.assertAlive(app)


if __name__ == "__main__":
    unittest.main()
