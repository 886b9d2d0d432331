"""The sample host itself, without any module: the later end-to-end tests rely on its menus
reporting exactly the item that was performed, so its kinds of items are checked here through
the keyboard (menubar mnemonics, F10, accelerators and the context menu key)."""

import unittest

from harness import E2ETestCase, requires_x


@requires_x
class SampleHostTest(E2ETestCase):
    # (keys, the line the host must print). Rows run in order in one host.
    MENU_CASES = [
        # Widget items bound to "app" actions, plain widget items, accelerators.
        (["F10", "Down", "Return"], "ACTION Sample Host/About Sample Host"),
        (["ctrl+comma"], "ACTION Sample Host/Preferences\u2026"),
        (["alt+s", "o"], "ACTION Sample Host/Hide Others"),
        (["alt+s", "l"], "ACTION Sample Host/Show All"),
        (["alt+e", "c"], "ACTION Edit/Copy"),
        (["ctrl+v"], "ACTION Edit/Paste"),
        (["alt+e", "a"], "ACTION Edit/Select All"),
        # The menu filled when it opens.
        (["alt+r", "2"], "ACTION Recent/Document 2"),
        # Items built from a menu model, with "app" and "win" actions and a "/" in a title.
        (["alt+m", "m"], "ACTION Model/Model Action"),
        (["alt+m", "o"], "ACTION Model/Open / Close"),
        (["alt+m", "c", "b"], "ACTION Model/Color/Blue"),
        (["alt+m", "n", "w"], "ACTION Model/Nested/Window Action"),
        # The text view's context menu: its own items and the one the host adds.
        (["shift+F10", "x"], "ACTION Context Menu/Sample Context Action"),
        (["shift+F10", "a"], "ACTION Context Menu/Select All"),
    ]

    def test_menus_have_the_expected_shape(self):
        with self.session() as session:
            app = session.start([self.sample_host()], modules=[self.menu_dump()])
            window = session.wait_window("^Sample Host$", app)
            app.expect("stdout", r"^READY")
            menus = app.menus()["Sample Host"]
            self.assertEqual(menus[""], ["Sample Host", "File", "Edit", "Recent", "Model"])
            self.assertEqual(menus["Sample Host"], [
                "About Sample Host", "---", "Preferences\u2026", "---", "Services", "---",
                "Hide Sample Host", "Hide Others", "Show All", "---", "Quit Sample Host"])
            self.assertEqual(menus["Sample Host/Services"], [])
            self.assertEqual(menus["Edit"], ["Copy", "Paste", "Select All"])
            self.assertEqual(menus["Model"], [
                "Model Action", "Open / Close", "---", "Color", "Nested", "---", "Disabled Item"])
            self.assertEqual(menus["Model/Color"], ["Red", "Blue"])
            self.assertEqual(menus["Model/Nested"], ["Window Action"])
            # Filled when it opens, not before.
            self.assertEqual(menus["Recent"], [])
            session.focus(window)
            session.key("alt+r")
            app.expect("stdout", r"^FILLED Recent$")
            self.assertEqual(app.menus()["Sample Host"]["Recent"],
                             ["Document 1", "Document 2", "Document 3"])

    def test_menu_items_report_their_paths(self):
        with self.session() as session:
            app = session.start([self.sample_host(), "--title", "Menus", "--lines", "500"])
            window = session.wait_window("^Menus$", app)
            app.expect("stdout", r"^READY")
            session.focus(window)
            for keys, line in self.MENU_CASES:
                with self.subTest(keys=keys):
                    mark = app.mark("stdout")
                    session.key(*keys)
                    app.expect("stdout", "^" + line + "$", start=mark)
            self.assertEqual(len(app.stdout.matching(r"^FILLED Recent$")), 1)

            # A disabled item does nothing: the next item's line is the next line.
            mark = app.mark("stdout")
            session.key("alt+m", "d", "Escape", "Escape", "alt+m", "m")
            app.expect("stdout", "^ACTION Model/Model Action$", start=mark)
            self.assertEqual(app.stdout.lines()[mark:], ["ACTION Model/Model Action"])
            self.assertAlive(app)

    def test_windows_open_close_and_quit(self):
        with self.session() as session:
            app = session.start([self.sample_host(), "--windows", "2"])
            first = session.wait_window("^Sample Host$", app)
            session.wait_window("^Sample Host 2$", app)
            session.focus(first)
            session.key("ctrl+n")
            app.expect("stdout", "^ACTION File/New Window$")
            app.expect("stdout", "^WINDOW Sample Host 3$")
            third = session.wait_window("^Sample Host 3$", app)

            session.focus(third)
            session.key("alt+f", "c")
            app.expect("stdout", "^ACTION File/Close Window$")
            session.focus(first)
            session.key("ctrl+q")
            app.expect("stdout", "^ACTION Sample Host/Quit Sample Host$")
            self.assertEqual(app.wait_exit(), 0)

    def test_host_without_menubar_has_only_the_context_menu(self):
        with self.session() as session:
            app = session.start([self.sample_host(), "--no-menubar"])
            window = session.wait_window("^Sample Host$", app)
            session.focus(window)
            session.key("F10", "ctrl+q", "shift+F10", "x")
            app.expect("stdout", "^ACTION Context Menu/Sample Context Action$")
            self.assertEqual(app.stdout.matching("^ACTION"),
                             ["ACTION Context Menu/Sample Context Action"])

    def test_bad_options_are_refused(self):
        for argv in (["--lines", "many"], ["--windows", "0"], ["--title"], ["--frobnicate"]):
            with self.subTest(argv=argv), self.session() as session:
                app = session.start([self.sample_host(), *argv])
                self.assertEqual(app.wait_exit(), 2)
                app.expect("stderr", "^usage: mirabo-sample-host")


if __name__ == "__main__":
    unittest.main()
