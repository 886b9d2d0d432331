"""How suite windows are laid out inside real GTK3 applications: the about panel, opened from
the "Mirabo" submenu as a user would, shows its widgets side by side and never on top of
each other, at the default font and at twice its size, and a larger panel gives its room
to the widget that expands. Where the widgets are is read through the accessibility bus."""

import os
import unittest

from harness import E2ETestCase, requires_x
from layout_helpers import overlapping_pairs, window_widgets
from suite_helpers import (accessibility_missing, find_node, install_suite, menu_keys,
                           menubar_menus, wait_for, wait_tree)

ACCESSIBILITY_MISSING = accessibility_missing()

DESCRIPTION = "Mouse gestures"

# What GTK and GLib print when widgets are misused (a child added twice, a widget destroyed
# while still held, a bad size).
COMPLAINTS = r"Gtk-CRITICAL|Gtk-WARNING|GLib-CRITICAL|GLib-GObject-(CRITICAL|WARNING)"


def has_mirabo(tree):
    menus = menubar_menus(tree)
    return bool(menus) and find_node(menus[0], role="menu", name="Mirabo") is not None


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class SuiteLayoutTest(E2ETestCase):
    HOSTS = [
        ("sample-host", lambda: [E2ETestCase.sample_host()], "^Sample Host$"),
        ("mousepad", lambda: ["mousepad"], "Mousepad$"),
    ]
    # The default font of GTK without settings, and twice its size.
    FONTS = [("default font", None), ("double font", "Sans 20")]

    def open_about_panel(self, session, host, argv, window_name, font):
        app, window, tree = self.start_host(session, host, argv, window_name, font)
        app_menu = menubar_menus(tree)[0]["name"]
        session.focus(window)
        session.key(*menu_keys(tree, [app_menu, "Mirabo", "About Mirabo"]))
        panel = session.wait_window("^About Mirabo$", app)
        return app, panel

    def start_host(self, session, host, argv, window_name, font):
        if font is not None:
            settings = os.path.join(session.home, ".config", "gtk-3.0")
            os.makedirs(settings, exist_ok=True)
            with open(os.path.join(settings, "settings.ini"), "w", encoding="utf-8") as file:
                file.write(f"[Settings]\ngtk-font-name = {font}\n")
        install_suite(session.home)
        app = session.start(argv, name=host, modules=[self.loader()],
                            extra_env={"NO_AT_BRIDGE": "0"})
        window = session.wait_window(window_name, app)
        tree = wait_tree(session, app, has_mirabo)
        self.assertIsNotNone(tree, f"no Mirabo submenu in {host}")
        return app, window, tree

    def widgets(self, session, app, title="About Mirabo", count=4):
        found = {}

        def complete():
            widgets = window_widgets(session, app, title) or []
            # Each widget with room of its own (the about panel: the icon and three texts).
            if len(widgets) >= count and all(w["extents"][2] > 0 and w["extents"][3] > 0
                                             for w in widgets):
                found["widgets"] = widgets
                return True
            return False

        wait_for(complete, 20, interval=0.3)
        self.assertIn("widgets", found, f"the widgets of {title} are not on the bus")
        return found["widgets"]

    def assertSideBySide(self, session, window, widgets, what):
        pairs = overlapping_pairs(widgets)
        if pairs:
            session.capture("overlap")
        self.assertEqual(pairs, [], f"{what}: widgets overlap")
        x, y, width, height = session.geometry(window)
        for w in widgets:
            wx, wy, ww, wh = w["extents"]
            self.assertTrue(x <= wx and wx + ww <= x + width and y <= wy and wy + wh <= y + height,
                            f"{what}: {w} lies outside the window {x, y, width, height}")

    def description(self, widgets):
        matching = [w for w in widgets if w["name"].startswith(DESCRIPTION)]
        self.assertEqual(len(matching), 1, f"no single description among {widgets}")
        return matching[0]

    def test_about_panel_widgets_never_overlap(self):
        for host, argv, window_name in self.HOSTS:
            heights = {}
            for font_name, font in self.FONTS:
                with self.subTest(host=host, font=font_name), \
                        self.session(dbus=True) as session:
                    app, panel = self.open_about_panel(session, host, argv(), window_name, font)
                    widgets = self.widgets(session, app)
                    roles = sorted(w["role"] for w in widgets)
                    self.assertEqual(roles, ["label", "label", "label", "push button"])
                    self.assertSideBySide(session, panel, widgets, f"{host}, {font_name}")
                    heights[font_name] = self.description(widgets)["extents"][3]
                    self.assertEqual(app.stderr.matching(COMPLAINTS), [])
            # The larger font really was in use: the description's three lines grew.
            if len(heights) == 2:
                self.assertGreater(heights["double font"], 1.5 * heights["default font"])

    def test_mnemonic_panel_widgets_never_overlap(self):
        host, argv, window_name = self.HOSTS[0]
        for font_name, font in self.FONTS:
            with self.subTest(font=font_name), self.session(dbus=True) as session:
                app, window, tree = self.start_host(session, host, argv(), window_name, font)
                session.focus(window)
                session.key(*menu_keys(tree, ["Sample Host", "Mirabo", "Mnemonic Panel\u2026"]))
                panel = session.wait_window("^Mnemonic$", app)
                widgets = self.widgets(session, app, "Mnemonic", 3)
                self.assertEqual(sorted(w["role"] for w in widgets),
                                 ["label", "push button", "text"])
                self.assertSideBySide(session, panel, widgets, font_name)
                session.focus(panel)
                session.key("Escape")
                self.assertEqual(app.stderr.matching(COMPLAINTS), [])

    def test_a_larger_panel_grows_its_expanding_child(self):
        host, argv, window_name = self.HOSTS[0]
        with self.session(dbus=True) as session:
            app, panel = self.open_about_panel(session, host, argv(), window_name, None)
            before = self.description(self.widgets(session, app))["extents"]
            _, _, width, height = session.geometry(panel)
            session.run(["xdotool", "windowsize", panel, str(width + 120), str(height + 150)])
            grown = {}

            def grew():
                widgets = window_widgets(session, app, "About Mirabo") or []
                matching = [w for w in widgets if w["name"].startswith(DESCRIPTION)]
                if matching and matching[0]["extents"][3] >= before[3] + 150 and \
                        matching[0]["extents"][2] >= before[2] + 120:
                    grown["widgets"] = widgets
                    return True
                return False

            if not wait_for(grew, 10, interval=0.3):
                session.capture("no-growth")
                self.fail(f"the description stayed at {before} after the panel grew")
            self.assertEqual(overlapping_pairs(grown["widgets"]), [])
            self.assertEqual(app.stderr.matching(COMPLAINTS), [])


if __name__ == "__main__":
    unittest.main()
