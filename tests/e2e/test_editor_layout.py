"""How the definition editors are laid out inside a real GTK3 application: their table, text
area and buttons lie side by side, never on top of each other, at the default font and at
twice its size, and an editor made larger gives the room to its table. Read through the
accessibility bus."""

import unittest

from harness import E2ETestCase, requires_x
from layout_helpers import overlapping_pairs, window_widgets
from suite_helpers import accessibility_missing, menu_keys, wait_for
import test_suite_layout as about  # the module, so its tests are not run again from here

ACCESSIBILITY_MISSING = accessibility_missing()

# (menu item, window title, the widgets it shows)
EDITORS = [
    ("Mnemonics\u2026", "Define Mnemonics",
     ["push button", "push button", "push button", "table"]),
    ("Text Snippets\u2026", "Text Snippets",
     ["push button", "push button", "push button", "table", "text"]),
]


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class EditorLayoutTest(E2ETestCase):
    HOSTS = about.SuiteLayoutTest.HOSTS
    FONTS = about.SuiteLayoutTest.FONTS
    start_host = about.SuiteLayoutTest.start_host
    widgets = about.SuiteLayoutTest.widgets
    assertSideBySide = about.SuiteLayoutTest.assertSideBySide

    def open_editor(self, session, tree, window, app, item, title):
        session.focus(window)
        session.key(*menu_keys(tree, ["Sample Host", "Mirabo", item]))
        return session.wait_window(f"^{title}$", app)

    def test_editor_widgets_never_overlap(self):
        host, argv, window_name = self.HOSTS[0]
        for font_name, font in self.FONTS:
            with self.subTest(font=font_name), self.session(dbus=True) as session:
                app, window, tree = self.start_host(session, host, argv(), window_name, font)
                for item, title, roles in EDITORS:
                    editor = self.open_editor(session, tree, window, app, item, title)
                    widgets = self.widgets(session, app, title, len(roles))
                    self.assertEqual(sorted(w["role"] for w in widgets), roles)
                    self.assertSideBySide(session, editor, widgets, f"{title}, {font_name}")
                self.assertEqual(app.stderr.matching(about.COMPLAINTS), [])

    def test_a_larger_editor_grows_its_table(self):
        host, argv, window_name = self.HOSTS[0]
        with self.session(dbus=True) as session:
            app, window, tree = self.start_host(session, host, argv(), window_name, None)
            item, title, roles = EDITORS[0]
            editor = self.open_editor(session, tree, window, app, item, title)

            def table(widgets):
                return next(w for w in widgets if w["role"] == "table")["extents"]

            before = table(self.widgets(session, app, title, len(roles)))
            _, _, width, height = session.geometry(editor)
            session.run(["xdotool", "windowsize", editor, str(width + 120), str(height + 150)])
            grown = {}

            def grew():
                widgets = window_widgets(session, app, title) or []
                if any(w["role"] == "table" for w in widgets):
                    now = table(widgets)
                    if now[2] >= before[2] + 120 and now[3] >= before[3] + 150:
                        grown["widgets"] = widgets
                        return True
                return False

            if not wait_for(grew, 10, interval=0.3):
                session.capture("no-growth")
                self.fail(f"the table stayed at {before} after the editor grew")
            self.assertEqual(overlapping_pairs(grown["widgets"]), [])
            self.assertEqual(app.stderr.matching(about.COMPLAINTS), [])


if __name__ == "__main__":
    unittest.main()
