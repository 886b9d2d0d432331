"""The suite inside real GTK3 applications: installed like a user's copy in the test home's
~/Library/InputManagers and loaded by the loader module, it puts its "Mirabo" submenu into the
host's application menu, opens its about panel and runs its version check against a loopback
web site; applications without a menubar run unharmed. Menus are driven with the keyboard
through xdotool; what the applications show is read through the accessibility bus."""

import os
import sys
import time
import unittest

from harness import E2ETestCase, requires_x
from suite_helpers import (HangingSite, VersionSite, accessibility_missing, accessible_tree,
                           find_node, free_port, install_suite, install_url_recorder, labels,
                           menu_keys, menubar_menus, nodes, read_lines, wait_for, wait_tree,
                           window_pixels)

ACCESSIBILITY_MISSING = accessibility_missing()

# Messages the suite or the loader write when something went wrong inside the host.
TROUBLE = r"mirabo-loader:|Mirabo could not|exception|Event handler replaced"


def first_menu_titles(tree):
    menus = menubar_menus(tree)
    if not menus:
        return []
    return ["---" if c["role"] == "separator" else c["name"] for c in menus[0]["children"]]


def has_mirabo(tree):
    return "Mirabo" in first_menu_titles(tree)


def snippet_titles(tree):
    menus = menubar_menus(tree)
    mirabo = find_node(menus[0], role="menu", name="Mirabo") if menus else None
    snippets = find_node(mirabo, role="menu", name="Text Snippets") if mirabo else None
    return [] if snippets is None else [c["name"] for c in snippets["children"]]


# What GTK, Pango or GLib print when they are handed text that is not UTF-8.
UTF8_WARNINGS = r"Gtk-WARNING|Gtk-CRITICAL|Pango-WARNING|GLib-CRITICAL|[Ii]nvalid UTF-8"


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class SuiteCoreTest(E2ETestCase):
    # (host, command line, window name, expected application menu around "Mirabo" or None)
    HOSTS = [
        ("sample-host", lambda: [E2ETestCase.sample_host()], "^Sample Host$",
         ["About Sample Host", "---", "Preferences\u2026", "---", "Services", "---", "Mirabo",
          "---", "Hide Sample Host", "Hide Others", "Show All", "---", "Quit Sample Host"]),
        ("mousepad", lambda: ["mousepad"], "Mousepad$", None),
    ]

    def start_host(self, session, argv, name):
        # The accessibility bridge is on, so the test can read the host's widgets.
        return session.start(argv, name=name, modules=[self.loader()],
                             extra_env={"NO_AT_BRIDGE": "0"})

    def choose(self, session, app, window, tree, path):
        session.focus(window)
        session.key(*menu_keys(tree, path))

    def assertQuiet(self, app):
        self.assertEqual(app.stderr.matching(TROUBLE), [])
        self.assertAlive(app)

    def test_submenu_about_panel_and_version_check(self):
        for host, argv, window_name, expected_menu in self.HOSTS:
            with self.subTest(host=host), self.session(dbus=True) as session:
                port = free_port()
                site = f"http://127.0.0.1:{port}"
                install_suite(session.home, site_url=site)
                opened = install_url_recorder(session.home)
                app = self.start_host(session, argv(), host)
                window = session.wait_window(window_name, app)

                # The submenu in the application menu (the first menu of the menubar).
                tree = wait_tree(session, app, has_mirabo)
                if tree is None:
                    session.capture("no-submenu")
                    self.fail(f"no Mirabo submenu in {host}'s first menu")
                if expected_menu is not None:
                    self.assertEqual(first_menu_titles(tree), expected_menu)
                app_menu = menubar_menus(tree)[0]["name"]
                mirabo = find_node(menubar_menus(tree)[0], role="menu", name="Mirabo")
                self.assertIn("About Mirabo", [c["name"] for c in mirabo["children"]])

                # The about panel reads the version.
                self.choose(session, app, window, tree, [app_menu, "Mirabo", "About Mirabo"])
                panel = session.wait_window("^About Mirabo$", app)
                about = wait_tree(session, app, lambda t: "Version 1.04" in labels(
                    find_node(t, role="frame", name="About Mirabo")))
                os.makedirs(session.artifacts, exist_ok=True)
                session.screenshot(os.path.join(
                    session.artifacts, f"{session.test_id}-{host}-about.png"))
                self.assertIsNotNone(about, "the about panel does not read Version 1.04")
                # Its icon cycles through the hues: the panel's pixels keep changing.
                first = window_pixels(session, panel)
                self.assertTrue(wait_for(lambda: window_pixels(session, panel) != first, 5.0),
                                "the about panel's icon does not animate")

                # No site: the version check says so in an alert, which Return dismisses.
                check = [app_menu, "Mirabo", "Check for Updates\u2026"]
                self.choose(session, app, window, tree, check)
                alert = wait_tree(session, app,
                                  lambda t: "Can not connect to Mirabo site!" in labels(t))
                self.assertIsNotNone(alert, "no alert after a failed version check")
                session.key("Return")
                self.assertIsNotNone(wait_tree(
                    session, app, lambda t: "Can not connect to Mirabo site!" not in labels(t)))

                # A newer version on the site: its update page goes to the browser.
                update = f"{site}/update.html"
                newer = {"VersionMajor": 1, "VersionMinor": 5, "UpdateURL": update}
                with VersionSite(port, newer) as server:
                    self.choose(session, app, window, tree, check)
                    urls = wait_for(lambda: read_lines(opened), 15)
                    self.assertEqual(urls, [update])
                    self.assertEqual(server.requests, ["/MiraboVersion.plist"])
                self.assertQuiet(app)

    def show_answering(self, session, app, window, host, text):
        """Types into the host and waits until it shows it answered: the sample host performs
        Select All and says so, mousepad shows the typed text in its document (read through
        the accessibility bus). Answers the seconds it took."""
        session.focus(window)
        typed = time.monotonic()
        if host == "sample-host":
            mark = app.mark("stdout")
            session.key("ctrl+a")
            app.expect("stdout", r"^ACTION Edit/Select All$", start=mark)
        else:
            session.key(*text)
            self.assertIsNotNone(wait_tree(session, app, lambda t: any(
                text in n.get("text", "") for n in nodes(t))), f"{host} did not show {text!r}")
        return time.monotonic() - typed

    def test_a_hanging_version_site_leaves_the_host_answering(self):
        # The check's time limit, set through the bundle's Info.plist: long enough for the
        # host to show it answers meanwhile, short enough for a test.
        limit = 10.0
        for host, argv, window_name, _ in self.HOSTS:
            with self.subTest(host=host), self.session(dbus=True) as session, \
                    HangingSite() as site:
                install_suite(session.home, site_url=site.url,
                              info={"MiraboVersionCheckSeconds": limit})
                # A global snippet from a hand-edited Latin-1 file: its trigger is no UTF-8.
                folder = os.path.join(session.home, "Library", "Application Support", "Mirabo")
                os.makedirs(folder, exist_ok=True)
                with open(os.path.join(folder, "MiraboTextSnippets.plist"), "wb") as file:
                    file.write(b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">'
                               b"<array><dict><key>Path</key><string>Caf\xe9 au lait</string>"
                               b"<key>Trigger</key><string>caf\xe9</string><key>Selector</key>"
                               b"<string></string><key>isGlobal</key><true/></dict></array>"
                               b"</plist>\n")
                app = self.start_host(session, argv(), host)
                window = session.wait_window(window_name, app)
                tree = wait_tree(session, app, has_mirabo)
                self.assertIsNotNone(tree, f"no Mirabo submenu in {host}")
                self.assertIn("caf\ufffd", snippet_titles(tree))
                # For comparison: the host's answer before any check.
                idle = self.show_answering(session, app, window, host, "before")

                chosen = time.monotonic()
                app_menu = menubar_menus(tree)[0]["name"]
                self.choose(session, app, window, tree,
                            [app_menu, "Mirabo", "Check for Updates\u2026"])
                self.assertTrue(wait_for(lambda: site.accepted, 5.0),
                                "the check never connected")
                # While the check waits, the host answers typing, and its widgets can be read
                # through the accessibility bus, with no alert yet.
                during = self.show_answering(session, app, window, host, "during")
                answered = time.monotonic()
                tree = accessible_tree(session, app)
                read = time.monotonic()
                self.assertIsNotNone(tree, f"{host} did not answer on the accessibility bus")
                self.assertNotIn("Can not connect to Mirabo site!", labels(tree))
                self.assertLess(read - chosen, limit, f"{host} was too slow to tell anything")

                alert = wait_tree(session, app,
                                  lambda t: "Can not connect to Mirabo site!" in labels(t),
                                  timeout=limit + 20)
                shown = time.monotonic()
                self.assertIsNotNone(alert, "no alert after the check's time limit")
                self.assertGreater(shown - chosen, limit - 1.0, "the alert came before the limit")
                print(f"hanging version site, {host}: answered typing in {1000 * during:.0f} ms "
                      f"(before the check: {1000 * idle:.0f} ms) and the accessibility bus in "
                      f"{1000 * (read - answered):.0f} ms while the check waited; alert "
                      f"{shown - chosen:.1f} s after the choice (limit {limit:.0f} s)",
                      file=sys.stderr)
                session.key("Return")
                self.assertEqual(site.accepted, 1)
                self.assertEqual(app.stderr.matching(UTF8_WARNINGS), [])
                self.assertQuiet(app)

    def test_quitting_while_the_version_check_waits(self):
        # The download's thread is still waiting on the server when the host ends: the host
        # quits at once and cleanly, and nothing of the check runs after it.
        with self.session(dbus=True) as session, HangingSite() as site:
            install_suite(session.home, site_url=site.url,
                          info={"MiraboVersionCheckSeconds": 30})
            app = self.start_host(session, [self.sample_host()], "sample-host")
            window = session.wait_window("^Sample Host$", app)
            tree = wait_tree(session, app, has_mirabo)
            self.assertIsNotNone(tree, "no Mirabo submenu")
            self.choose(session, app, window, tree,
                        ["Sample Host", "Mirabo", "Check for Updates\u2026"])
            self.assertTrue(wait_for(lambda: site.accepted, 5.0), "the check never connected")
            session.focus(window)
            session.key("ctrl+q")
            app.expect("stdout", "^ACTION Sample Host/Quit Sample Host$")
            self.assertEqual(app.wait_exit(), 0)
            self.assertEqual(app.stderr.matching(TROUBLE), [])

    def test_mnemonic_panel_runs_modally_inside_the_host(self):
        # The panel's modal run is a loop of the suite inside the host's main loop: the panel
        # must show and take typing, and the host must answer as before once it ends.
        with self.session(dbus=True) as session:
            install_suite(session.home)
            app = self.start_host(session, [self.sample_host()], "sample-host")
            window = session.wait_window("^Sample Host$", app)
            tree = wait_tree(session, app, has_mirabo)
            self.assertIsNotNone(tree, "no Mirabo submenu")
            self.choose(session, app, window, tree,
                        ["Sample Host", "Mirabo", "Mnemonic Panel\u2026"])
            session.wait_window("^Mnemonic$", app)
            session.key("a", "b")
            typed = wait_tree(session, app, lambda t: any(
                n.get("text") == "ab" for n in nodes(find_node(t, role="frame", name="Mnemonic"))))
            self.assertIsNotNone(typed, "the panel's field does not show the typed text")
            # Tab to "Define…", which ends the run.
            session.key("Tab", "Return")
            self.assertIsNotNone(wait_tree(
                session, app, lambda t: find_node(t, role="frame", name="Mnemonic") is None or
                not find_node(t, role="frame", name="Mnemonic")["showing"]))
            mark = app.mark("stdout")
            session.focus(window)
            session.key("ctrl+a")
            app.expect("stdout", r"^ACTION Edit/Select All$", start=mark)
            self.assertQuiet(app)

    def test_hosts_without_a_menubar_run_unharmed(self):
        # (host, command line, window name, keys and the line they must print, or None)
        cases = [
            ("no-menubar", lambda: [self.sample_host(), "--no-menubar"], "^Sample Host$",
             (["shift+F10", "x"], r"^ACTION Context Menu/Sample Context Action$")),
            ("gtk3-demo", lambda: ["gtk3-demo"], "^Application Class$|GTK.* Demo", None),
        ]
        for host, argv, window_name, interaction in cases:
            with self.subTest(host=host), self.session(dbus=True) as session:
                install_suite(session.home)
                app = self.start_host(session, argv(), host)
                window = session.wait_window(window_name, app)
                # The suite gives up waiting for a menubar after a few seconds; the host
                # must still be there and answering afterwards.
                self.assertIsNone(wait_for(lambda: not app.alive(), 4.0))
                if interaction is not None:
                    keys, line = interaction
                    session.focus(window)
                    mark = app.mark("stdout")
                    session.key(*keys)
                    app.expect("stdout", line, start=mark)
                tree = wait_tree(session, app, lambda t: find_node(t, role="frame"))
                self.assertIsNotNone(tree, f"{host} shows no window on the accessibility bus")
                self.assertIsNone(find_node(tree, name="Mirabo"))
                self.assertQuiet(app)


if __name__ == "__main__":
    unittest.main()
