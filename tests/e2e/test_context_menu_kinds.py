"""Which menu choices the toolkit takes for a view's context menu, in a GTK program
(fixtures/context_menus) that shows every kind of menu a host has. The user opens each menu
as usual (a click, the menubar's F10, a right click, Shift+F10, the Menu key) and chooses its
item with the keyboard; the program reports the toolkit's answer at the moment GTK activates
the item.

Only the text view's menu counts, however it was opened, also when its item is one the
program lends from a menu of its own attached to the window (and takes back as the menu
closes, before GTK activates the item). The combo box's list, the menu button's menu, the
menubar's menu and a pop-up attached to the window never count."""

import time
import unittest

from harness import E2ETestCase, build_path, requires_x
from test_table_view import middle

# Long enough for a menu to show after the input that opens it (a text view's menu waits for
# the clipboard's answer first).
MENU_DELAY = 0.8


@requires_x
class ContextMenuKindsTest(E2ETestCase):

    def start(self, session):
        app = session.start([build_path("MIRABO_CONTEXT_MENUS_APP")])
        window = session.wait_window("^Context Menus$", app=app)
        areas = {}
        for name in ("text", "combo", "menubutton", "ownbutton"):
            m = app.expect("stdout", rf"^AREA {name} (-?\d+) (-?\d+) (\d+) (\d+)$")
            areas[name] = tuple(int(v) for v in m.groups())
        app.expect("stdout", r"^READY$")
        session.focus(window)
        return app, window, areas

    def test_only_a_views_context_menu_counts_however_it_was_opened(self):
        with self.session() as session:
            app, window, areas = self.start(session)

            def point(name, button=1):
                # Away first: a synchronous move to where the pointer already is never ends.
                session.run(["xdotool", "mousemove", "0", "0"])
                session.click(*middle(areas[name]), button=button)

            def click(name, button=1):
                return lambda: point(name, button)

            def keys(*pressed):
                def press():
                    point("text")  # the text view has the keyboard
                    session.key(*pressed)
                return press

            # The window's own pop-up comes first: a menu attached to the window that shows
            # just after a view asked for its context menu is taken for the view's.
            rows = [
                ("a pop-up attached to the window", click("ownbutton"), "Own Item", "0"),
                ("the menubar's menu", lambda: session.key("F10"), "Menubar Item", "0"),
                ("the combo box's list", click("combo"), "Other Combo Item", "0"),
                ("the menu button's menu", click("menubutton"), "Button Item", "0"),
                ("the view's, lent items, Shift+F10", keys("shift+F10"), "Lent Item", "1"),
                ("the view's, lent items, right click", click("text", 3), "Lent Item", "1"),
                ("the view's, lent items, Menu key", keys("Menu"), "Lent Item", "1"),
            ]
            for name, open_menu, title, counted in rows:
                with self.subTest(name):
                    session.focus(window)
                    mark = app.mark("stdout")
                    open_menu()
                    time.sleep(MENU_DELAY)
                    session.key("Down", "Return")
                    m = app.expect("stdout", r"^CHOSE (.*) ([01])$", start=mark)
                    if m.groups() != (title, counted):
                        session.capture(name.replace(" ", "-").replace(",", ""))
                    self.assertEqual(m.groups(), (title, counted))
                    time.sleep(0.3)
            self.assertAlive(app)


if __name__ == "__main__":
    unittest.main()
