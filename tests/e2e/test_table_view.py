"""End-to-end: the toolkit's table view as a real GtkTreeView.

A GTK program (fixtures/table_window) shows a suite window with a table of five rows (a text
column, a check-box column and a pull-down column, rows that can be dragged) and a text view. The table's rows are
read through the accessibility bus; clicks, double clicks, typing, a middle click, a function
key and a row drag made with xdotool reach the toolkit table, its data source and the hooks
of its subclass, as the program reports on standard output.
"""

import time
import unittest

from harness import E2ETestCase, build_path, requires_x
from suite_helpers import accessibility_missing, nodes, wait_for, wait_tree, window_pixels

ACCESSIBILITY_MISSING = accessibility_missing()
SCREEN_WIDTH = 1280


def middle(area):
    x, y, w, h = area
    return x + w // 2, y + h // 2


@requires_x
class TableViewTest(E2ETestCase):

    def start(self, session):
        app = session.start([build_path("MIRABO_TABLE_APP")], extra_env={"NO_AT_BRIDGE": "0"})
        window = session.wait_window("^Table Window$", app=app)
        areas = {}
        for kind in ("ROW", "FLAG", "PICK", "STAR"):
            for i in range(5):
                m = app.expect("stdout", rf"^{kind} {i} (-?\d+) (-?\d+) (\d+) (\d+)$")
                areas[(kind, i)] = tuple(int(v) for v in m.groups())
        m = app.expect("stdout", r"^TEXTVIEW (-?\d+) (-?\d+) (\d+) (\d+)$")
        areas["TEXTVIEW"] = tuple(int(v) for v in m.groups())
        app.expect("stdout", r"^READY$")
        session.focus(window)
        return app, window, areas

    @unittest.skipIf(ACCESSIBILITY_MISSING, ACCESSIBILITY_MISSING or "")
    def test_rows_and_cells_are_readable_on_the_accessibility_bus(self):
        with self.session(dbus=True) as session:
            app, _, _ = self.start(session)

            def cells(tree):
                return [n["name"] for n in nodes(tree) if n["role"] == "table cell"]

            tree = wait_tree(session, app, lambda t: "E" in cells(t))
            self.assertIsNotNone(tree, "no table cells on the accessibility bus")
            names = [n for n in cells(tree) if n in ("A", "B", "C", "D", "E")]
            self.assertEqual(names, ["A", "B", "C", "D", "E"])
            headers = [n["name"] for n in nodes(tree) if n["role"] in ("table column header",
                                                                         "push button")]
            self.assertIn("Name", headers)

    def test_user_input_reaches_the_table_its_data_source_and_its_hooks(self):
        with self.session() as session:
            app, window, areas = self.start(session)

            # A click selects; a double click asks editColumn, then GTK edits in place.
            session.click(*middle(areas[("ROW", 1)]))
            app.expect("stdout", r"^SELECTION 1$")
            x, y = middle(areas[("ROW", 2)])
            session.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click",
                         "--repeat", "2", "--delay", "80", "1"])
            app.expect("stdout", r"^EDIT 0 2$")
            session.run(["xdotool", "type", "--delay", "60", "Zed"])
            session.key("Return")
            app.expect("stdout", r"^SET name 2 Zed$")

            # The check box of row 3.
            session.click(*middle(areas[("FLAG", 3)]))
            app.expect("stdout", r"^SET flag 3 1$")

            # A check box shown by images: its picture is drawn by the cell (red when on).
            session.click(*middle(areas[("STAR", 1)]))
            app.expect("stdout", r"^SET star 1 1$")
            sx, sy = middle(areas[("STAR", 1)])

            def red():
                data = window_pixels(session)
                offset = (sy * SCREEN_WIDTH + sx) * 3
                r, g, b = data[offset:offset + 3]
                return r > 200 and g < 60 and b < 60
            self.assertTrue(wait_for(red, 5.0), "the on image is not shown")

            # The pull-down of row 0 pops up its menu; Edit/Copy chosen by keyboard sends the
            # item's action, and the cell's value (Copy's index) goes to the data source.
            session.click(*middle(areas[("PICK", 0)]))
            time.sleep(0.5)
            session.key("Down", "Right", "Return")
            app.expect("stdout", r"^PICKED Copy$")
            app.expect("stdout", r"^SET pick 0 0$")

            # Keys: a plain key reaches keyDown; F5 is a key equivalent the table takes.
            session.key("x")
            app.expect("stdout", r"^KEY 0078$")
            session.key("F5")
            app.expect("stdout", r"^EQUIV F708$")

            # A middle click reaches otherMouseDown.
            session.click(*middle(areas[("ROW", 0)]), button=2)
            app.expect("stdout", r"^OTHER 2$")

            # B dragged into the gap above E: the data source moves it.
            session.click(*middle(areas[("ROW", 1)]))
            bx, by = middle(areas[("ROW", 1)])
            ex, ey, _, _ = areas[("ROW", 4)]
            # One xdotool command per step: a chained command with sleeps stalls while the drag
            # holds the pointer.
            time.sleep(0.6)  # longer than a double click, so the press starts a drag
            # The pointer is there already (a --sync move to where it is would wait for ever).
            session.run(["xdotool", "mousedown", "1"])
            for step in range(1, 9):
                session.run(["xdotool", "mousemove", str(bx),
                             str(by + (ey + 2 - by) * step // 8)])
                time.sleep(0.1)
            session.run(["xdotool", "mouseup", "1"])
            app.expect("stdout", r"^ORDER A,Zed,D,B,E$")

            # The text view tells its delegate of every change.
            session.click(*middle(areas["TEXTVIEW"]))
            session.run(["xdotool", "type", "--delay", "60", "hi"])
            session.key("Return")
            session.run(["xdotool", "type", "--delay", "60", "yo"])
            app.expect("stdout", r"^TEXT hi\\nyo$")

            # F2 in the table begins a sheet; Return picks its default button.
            session.click(*middle(areas[("ROW", 0)]))
            session.key("F2")
            app.expect("stdout", r"^EQUIV F705$")
            session.wait_window("", app=app)
            session.key("Return")
            app.expect("stdout", r"^SHEET 1000$")
            self.assertAlive(app)


if __name__ == "__main__":
    unittest.main()
