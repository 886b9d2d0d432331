"""The host-menu mirror of the GTK backend inside real applications. A probe module stands in
for the suite (fixtures/menu_mirror_probe): it mirrors the host's menus, prints the mirrored
tree and, as an independent view, the GTK widgets' own tree, inserts a stand-in "Mirabo"
submenu where the suite puts it, and performs and changes items on command.

Checked here: the mirrored tree of widget menus, model-built menus (with their action names)
and menus that exist only as application models; the place of the submenu; performing
mirrored items, also from GTK (keyboard, accelerators), exactly once; changes made by the
host at run time reaching the mirror, and changes made by the suite reaching GTK; hosts
without menus running unharmed."""

import os
import re
import signal
import time
import unittest

from harness import LINE_TIMEOUT, E2ETestCase, build_path, requires_x

# The sample host's menus as the mirror shows them: titles, [action], <key equivalent>, marks.
SAMPLE_TREE = """\
Sample Host
  About Sample Host [app.about]
  ---
  Preferences\u2026 [app.preferences] <ctrl+,>
  ---
  Services
  ---
  Hide Sample Host <ctrl+h>
  Hide Others
  Show All
  ---
  Quit Sample Host [app.quit] <ctrl+q>
File
  New Window [app.new-window] <ctrl+n>
  Close Window [win.close] <ctrl+w>
Edit
  Copy [win.copy] <ctrl+c>
  Paste [win.paste] <ctrl+v>
  Select All <ctrl+a>
Recent
Model
  Model Action [app.model-action]
  Open / Close [app.open-close]
  ---
  Color
    Red [app.color::red] (on)
    Blue [app.color::blue]
  Nested
    Window Action [win.window-action]
  ---
  Disabled Item [app.disabled-item] (disabled)
""".splitlines()

# The stand-in for the suite's submenu, as the probe builds it.
STAND_IN = """\
Mirabo
  Gestures\u2026 [manageGestures:]
  ---
  Text Snippets
    Edit Text Snippets\u2026 [manageTextSnippets:]
    ---
  ---
  About Mirabo [runAbout:]
""".splitlines()

# The probe application's menus, the same whether a GtkApplicationWindow shows them as its
# own menubar or no widget shows them at all.
PROBE_APP_TREE = """\
Probe App
  About Probe App [app.about]
  ---
  Quit [app.quit]
File
  New [app.new] <ctrl+n>
  ---
  Close [win.close]
Edit
  Copy [win.copy] <ctrl+c>
  Paste [win.paste]
""".splitlines()


def indented(lines, depth):
    return ["  " * depth + line for line in lines]


def titles_only(lines):
    """A tree without actions, key equivalents and states: what the GTK view shows too."""
    result = []
    for line in lines:
        line = re.sub(r" \[[^\]]*\]", "", line)
        line = re.sub(r" <[^>]*>", "", line)
        result.append(line.replace(" (on)", ""))
    return result


def submenu_lines(tree, title, depth=0):
    """The lines of the submenu under the item with the title at the depth (re-indented)."""
    prefix = "  " * depth
    for index, line in enumerate(tree):
        if re.sub(r" \(\w+\)$", "", titles_only([line])[0]) == prefix + title:
            block = []
            for below in tree[index + 1:]:
                if not below.startswith(prefix + "  "):
                    break
                block.append(below[len(prefix) + 2:])
            return block
    return None


@requires_x
class MenuMirrorTest(E2ETestCase):

    @staticmethod
    def probe():
        return build_path("MIRABO_MENU_PROBE")

    @staticmethod
    def probe_app():
        return build_path("MIRABO_MENU_PROBE_APP")

    def start(self, session, argv, name, script):
        commands = os.path.join(session.home, "probe-commands")
        app = session.start(argv, name=name, modules=[self.probe()],
                            extra_env={"MIRABO_PROBE_SCRIPT": script,
                                       "MIRABO_PROBE_COMMANDS": commands})
        app.commands_file = commands
        app.expect("stderr", r"^PROBE ready$", timeout=30)
        return app

    def command(self, app, *commands):
        """Runs commands in the probe; answers the stderr mark from before they ran."""
        mark = app.mark("stderr")
        with open(app.commands_file, "w", encoding="utf-8") as file:
            file.write(";".join(commands))
        os.kill(app.pid, signal.SIGUSR1)
        app.expect("stderr", r"^PROBE commands done$", start=mark)
        return mark

    @staticmethod
    def block(app, kind="tree", start=0, occurrence=0):
        """The lines of the probe's nth tree (or gtk-tree) printed from the mark on."""
        lines = app.stderr.lines()[start:]
        found = -1
        for index, line in enumerate(lines):
            if line == f"PROBE {kind} begin":
                found += 1
                if found == occurrence:
                    body = []
                    for below in lines[index + 1:]:
                        if below == f"PROBE {kind} end":
                            return body
                        body.append(below[len("PROBE | "):] if kind == "tree"
                                    else below[len("PROBE gtk| "):])
        raise AssertionError(f"no {kind} number {occurrence} in the probe's output")

    def assertQuiet(self, app):
        """Neither GTK nor GLib complained about anything the mirror did."""
        self.assertEqual(app.stderr.matching(r"-(CRITICAL|WARNING) \*\*"), [])

    def assertActions(self, app, start, expected):
        """The host's ACTION lines from the mark on are exactly these (standard output is read
        apart from standard error, so the lines are waited for first)."""
        def performed():
            return [line for line in app.stdout.lines()[start:] if line.startswith("ACTION ")]

        deadline = time.monotonic() + LINE_TIMEOUT
        while len(performed()) < len(expected) and time.monotonic() < deadline:
            time.sleep(0.05)
        # Anything performed twice would have arrived together with the rest.
        time.sleep(0.2)
        self.assertEqual(performed(), [f"ACTION {path}" for path in expected])

    # ----------------------------------------------------------------- the sample host

    def test_sample_host_mirror_submenu_and_performing(self):
        with self.session() as session:
            app = self.start(session, [self.sample_host()], "sample-host",
                             "tree;insert;tree;gtk-tree")
            window = session.wait_window("^Sample Host$", app)
            before = self.block(app, occurrence=0)
            self.assertEqual(before, SAMPLE_TREE)

            # "Mirabo" goes between a new separator and the separator above the Hide items.
            after = self.block(app, occurrence=1)
            app_menu = SAMPLE_TREE[:6] + ["  ---"] + indented(STAND_IN, 1) + SAMPLE_TREE[6:]
            self.assertEqual(after, app_menu)
            self.assertIn("PROBE inserted at 5 6", app.stderr.lines())
            # GTK shows what the mirror says, the suite's submenu included.
            self.assertEqual(self.block(app, "gtk-tree"), titles_only(after))

            # Performing mirrored items through the toolkit runs the real items, once each:
            # widget items with and without actions, model-built items, the suite's own.
            out = app.mark("stdout")
            mark = self.command(app, "perform Edit|Copy", "perform Sample Host|Hide Others",
                                "perform Model|Model Action", "perform Model|Color|Blue",
                                "perform Model|Nested|Window Action",
                                "perform Model|Disabled Item",
                                "perform Sample Host|Mirabo|About Mirabo", "tree")
            self.assertActions(app, out, ["Edit/Copy", "Sample Host/Hide Others",
                                          "Model/Model Action", "Model/Color/Blue",
                                          "Model/Nested/Window Action"])
            self.assertIn("PROBE action runAbout: About Mirabo", app.stderr.lines()[mark:])
            tree = self.block(app, start=mark)
            self.assertEqual(submenu_lines(tree, "Color", 1),
                             ["Red [app.color::red]", "Blue [app.color::blue] (on)"])

            # Choosing an item in GTK goes through the toolkit's performance too.
            out = app.mark("stdout")
            mark = app.mark("stderr")
            session.focus(window)
            session.key("F10", "Right", "Right", "Down", "Return")
            app.expect("stdout", r"^ACTION Edit/Copy$", start=out)
            app.expect("stderr", r"^PROBE perform Edit\|Copy$", start=mark)
            mark = self.command(app, "gtk-activate Sample Host|Mirabo|Gestures\u2026")
            self.assertIn("PROBE perform Sample Host|Mirabo|Gestures\u2026",
                          app.stderr.lines()[mark:])
            self.assertIn("PROBE action manageGestures: Gestures\u2026", app.stderr.lines()[mark:])
            self.assertActions(app, out, ["Edit/Copy"])
            self.assertQuiet(app)
            self.assertAlive(app)

    def test_sample_host_changes_reach_both_sides(self):
        with self.session() as session:
            app = self.start(session, [self.sample_host()], "sample-host", "insert")
            window = session.wait_window("^Sample Host$", app)

            # A menu that fills itself when shown fills itself when the suite updates it.
            out = app.mark("stdout")
            mark = self.command(app, "update Recent", "tree")
            app.expect("stdout", r"^FILLED Recent$", start=out)
            self.assertEqual(submenu_lines(self.block(app, start=mark), "Recent"),
                             ["Document 1", "Document 2", "Document 3"])

            # The host changes its menus: the mirror follows and says so.
            mark = self.command(app, "gtk-label File|New Window|Open _Another Window",
                                "gtk-sensitive Edit|Select All 0", "gtk-append Edit|Extra",
                                "gtk-destroy File|Close Window", "tree")
            notes = [line for line in app.stderr.lines()[mark:] if line.startswith("PROBE notify")]
            self.assertEqual(notes, ["PROBE notify change File 0 Open Another Window",
                                     "PROBE notify add Edit 3 Extra",
                                     "PROBE notify remove File 1"])
            tree = self.block(app, start=mark)
            self.assertEqual(submenu_lines(tree, "File"),
                             ["Open Another Window [app.new-window] <ctrl+n>"])
            self.assertEqual(submenu_lines(tree, "Edit"),
                             ["Copy [win.copy] <ctrl+c>", "Paste [win.paste] <ctrl+v>",
                              "Select All <ctrl+a> (disabled)", "Extra"])
            mark = self.command(app, "perform Edit|Extra")
            self.assertIn("PROBE gtk activated Extra", app.stderr.lines()[mark:])

            # The suite changes its own items and the host's: GTK shows it.
            mark = self.command(app, "snippet Hello", "snippet World", "unsnippet",
                                "retitle Sample Host|Mirabo|Gestures\u2026|Gestures Editor",
                                "key Edit|Copy 40000 k", "key Model|Model Action 40000 m",
                                "key Sample Host|Mirabo|About Mirabo 140000 m",
                                "dance Edit|Paste", "tree", "gtk-tree")
            tree = self.block(app, start=mark)
            mirabo = submenu_lines(tree, "Mirabo", 1)
            self.assertEqual(mirabo[0], "Gestures Editor [manageGestures:]")
            self.assertEqual(submenu_lines(mirabo, "Text Snippets")[2:], ["Hello [insertSnippet:]"])
            self.assertEqual(mirabo[-1], "About Mirabo [runAbout:] <ctrl+cmd+m>")
            self.assertEqual(submenu_lines(tree, "Edit")[:2],
                             ["Copy [win.copy] <ctrl+k>", "Paste [win.paste] <ctrl+v>"])
            self.assertEqual(submenu_lines(tree, "Model")[0],
                             "Model Action [app.model-action] <ctrl+m>")
            self.assertEqual(self.block(app, "gtk-tree", start=mark), titles_only(tree))

            # The keys written into GTK work: the host's items (a widget item and one built from
            # a model) and the suite's.
            out = app.mark("stdout")
            mark = app.mark("stderr")
            session.focus(window)
            session.key("ctrl+k")
            app.expect("stdout", r"^ACTION Edit/Copy$", start=out)
            session.key("ctrl+m")
            app.expect("stdout", r"^ACTION Model/Model Action$", start=out)
            session.key("ctrl+super+m")
            app.expect("stderr", r"^PROBE action runAbout: About Mirabo$", start=mark)
            self.assertIn("PROBE perform Edit|Copy", app.stderr.lines()[mark:])
            self.assertIn("PROBE perform Model|Model Action", app.stderr.lines()[mark:])
            self.assertActions(app, out, ["Edit/Copy", "Model/Model Action"])
            self.assertQuiet(app)
            self.assertAlive(app)

    def test_sample_host_windows_each_with_a_menubar(self):
        with self.session() as session:
            app = self.start(session, [self.sample_host(), "--windows", "3", "--report-focus"],
                             "sample-host", "insert;tree")
            inserted = self.block(app)
            first = session.wait_window("^Sample Host$", app)
            second = session.wait_window("^Sample Host 2$", app)
            session.wait_window("^Sample Host 3$", app)

            # A mirrored item performs in the active window: there, through its own menubar.
            # The probe's commands come outside the X connection, so they could overtake the
            # focus change: wait until the host has seen it, as a user's own input would.
            session.focus(second)
            self.wait_active(app, "Sample Host 2")
            self.command(app, "perform File|Close Window")
            self.wait_gone(session, app, "^Sample Host 2$")
            session.wait_window("^Sample Host$", app)

            # When the mirrored window goes, the next window's menubar takes its place, with
            # the suite's items put back.
            session.focus(first)
            self.wait_active(app, "Sample Host")
            mark = self.command(app, "perform File|Close Window")
            self.wait_gone(session, app, "^Sample Host$")
            # The mirror takes the next menubar from an idle callback once GTK has destroyed
            # the window; the probe's commands may come first.
            deadline = time.monotonic() + LINE_TIMEOUT
            while self.block(app, start=self.command(app, "tree")) != inserted and \
                    time.monotonic() < deadline:
                time.sleep(0.05)
            mark = self.command(app, "tree", "gtk-tree",
                                "gtk-activate Sample Host|Mirabo|About Mirabo")
            self.assertEqual(self.block(app, start=mark), inserted)
            self.assertEqual(self.block(app, "gtk-tree", start=mark), titles_only(inserted))
            self.assertIn("PROBE action runAbout: About Mirabo", app.stderr.lines()[mark:])
            self.assertQuiet(app)
            self.assertAlive(app)

    @staticmethod
    def wait_active(app, title, timeout=LINE_TIMEOUT):
        """Waits until the sample host (run with --report-focus) last reported the window
        named `title` as becoming active. xdotool's --sync only sees the focus reach the X
        server; the host learns of it when it reads its events."""
        wanted = f"FOCUS in {title}"
        deadline = time.monotonic() + timeout
        while True:
            reports = [line for line in app.stdout.lines() if line.startswith("FOCUS ")]
            if reports and reports[-1] == wanted:
                return
            if time.monotonic() > deadline:
                app.session.capture("no-focus")
                raise AssertionError(f"the host never made {title!r} active; its focus reports: "
                                     f"{reports[-6:]}")
            time.sleep(0.02)

    @staticmethod
    def wait_gone(session, app, name_pattern, timeout=LINE_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = session.run(["xdotool", "search", "--onlyvisible", "--all", "--pid",
                                 str(app.pid), "--name", name_pattern], check=False)
            if not found.stdout.split():
                return
            time.sleep(0.1)
        raise AssertionError(f"a window named {name_pattern!r} is still there")

    # ----------------------------------------------------------------- mousepad

    def test_mousepad_model_built_menus(self):
        with self.session(dbus=True) as session:
            app = self.start(session, ["mousepad"], "mousepad", "tree;insert;tree;gtk-tree")
            session.wait_window("Mousepad$", app)
            before = self.block(app, occurrence=0)
            # Items built from the application's model, with the actions read from the model,
            # also those mousepad replaced by widgets of its own; titles with "/" stay whole.
            for line in ["File", "  New [win.file.new] <ctrl+n>",
                         "  Save As... [win.file.save-as] <ctrl+S>",
                         "  Duplicate Line / Selection [win.edit.duplicate-line-selection]",
                         "  Delete Line [win.edit.delete-line] <ctrl+shift+U+F728>",
                         "  Contents [win.help.contents] <U+F704>",
                         "  Word Wrap [app.preferences.view.word-wrap]",
                         "    2 [win.document.tab.tab-size(2)]",
                         "  About [win.help.about]"]:
                self.assertIn(line, before)

            # In the File menu (the first one) "Mirabo" goes between a new separator and the
            # second separator from the bottom, above "Detach Tab".
            file_before = submenu_lines(before, "File")
            file_after = submenu_lines(self.block(app, occurrence=1), "File")
            detach = file_before.index(next(l for l in file_before if l.startswith("Detach Tab")))
            self.assertEqual(file_after, file_before[:detach - 1] + ["---"] + STAND_IN +
                             file_before[detach - 1:])
            # GTK shows the same; a section cannot end in a separator, so the stand-in's
            # "Text Snippets" shows none at its end.
            gtk_file = submenu_lines(self.block(app, "gtk-tree"), "File")
            expected = titles_only(file_after)
            expected.remove("    ---")
            self.assertEqual(gtk_file, expected)

            # Menus mousepad fills when they are shown fill themselves when the suite updates
            # the menus, and the mirror follows.
            self.assertNotIn("  Untitled 1 [win.document.go-to-tab(0)] <alt+1>",
                             submenu_lines(before, "Document"))
            mark = self.command(app, "update-all", "tree")
            self.assertIn("Untitled 1 [win.document.go-to-tab(0)] <alt+1>",
                          submenu_lines(self.block(app, start=mark), "Document"))

            # The suite's items perform from GTK; the host's model changes reach the mirror.
            mark = self.command(app, "gtk-activate File|Mirabo|Gestures\u2026",
                                "snippet Hello",
                                "gtk-activate File|Mirabo|Text Snippets|Hello",
                                "model-append Probe Row|win.file.new", "tree")
            later = app.stderr.lines()[mark:]
            self.assertIn("PROBE action manageGestures: Gestures\u2026", later)
            self.assertIn("PROBE action insertSnippet: Hello", later)
            file_now = [line for line in submenu_lines(self.block(app, start=mark), "File")
                        if not line.startswith(" ")]
            # The row shows the accelerator the application has for its action.
            self.assertEqual(file_now[:4], file_before[:3] + ["Probe Row [win.file.new] <ctrl+n>"])
            self.assertQuiet(app)
            self.assertAlive(app)

    # ----------------------------------------------------------------- application models

    def test_application_models_with_and_without_a_menubar_widget(self):
        for flags in ([], ["--no-menubar-widget"]):
            with self.subTest(flags=flags), self.session() as session:
                app = self.start(session, [self.probe_app(), *flags], "probe-app",
                                 "tree;insert;tree")
                session.wait_window("^Probe App$", app)
                self.assertEqual(self.block(app, occurrence=0), PROBE_APP_TREE)
                # Fewer than two separators: "Mirabo" goes to index 2 without a separator.
                self.assertEqual(self.block(app, occurrence=1),
                                 PROBE_APP_TREE[:3] + indented(STAND_IN, 1) + PROBE_APP_TREE[3:])

                out = app.mark("stdout")
                mark = self.command(app, "perform File|New", "perform Edit|Copy",
                                    "perform Probe App|Mirabo|About Mirabo",
                                    "model-append Again|app.new", "perform File|Again", "tree")
                self.assertActions(app, out, ["new", "copy", "new"])
                self.assertIn("PROBE action runAbout: About Mirabo", app.stderr.lines()[mark:])
                self.assertEqual(submenu_lines(self.block(app, start=mark), "File"),
                                 ["New [app.new] <ctrl+n>", "Again [app.new] <ctrl+n>", "---",
                                  "Close [win.close]"])
                self.assertQuiet(app)
                self.assertAlive(app)

    # ----------------------------------------------------------------- header bars

    def test_header_bar_primary_menu_and_actions(self):
        """No menubar and no menubar models: the primary menu (the header bar's button with the
        primary-menu icon, not the larger menu beside it) is the application menu, the
        actions no menu shows come under "Actions", and a host that rebuilds its primary menu
        gets the suite's submenu back once, at its place."""
        with self.session() as session:
            app = self.start(session, [self.probe_app(), "--header-bar"], "probe-app",
                             "tree;insert;tree")
            session.wait_window("^Probe App$", app)
            primary = """\
Probe App
  New [app.new] <ctrl+n>
  Close [win.close]
  ---
  About Probe App [app.about]
  ---
  Quit [app.quit]
""".splitlines()
            actions = """\
Actions
  Copy [win.copy] <ctrl+c>
  Paste [win.paste]
  Rebuild Primary [app.rebuild-primary]
  Swap Primary [app.swap-primary]
""".splitlines()
            self.assertEqual(self.block(app, occurrence=0), primary + actions)
            # Two separators from the bottom: "Mirabo" between a new separator and About's.
            with_suite = primary[:4] + indented(STAND_IN, 1) + ["  ---"] + primary[4:] + actions
            self.assertEqual(self.block(app, occurrence=1), with_suite)

            out = app.mark("stdout")
            mark = self.command(app, "perform Actions|Paste", "perform Probe App|New",
                                "perform Probe App|Mirabo|About Mirabo")
            self.assertActions(app, out, ["paste", "new"])
            self.assertIn("PROBE action runAbout: About Mirabo", app.stderr.lines()[mark:])

            # An action that comes later comes into the Actions menu, and performs.
            self.command(app, "app-add-action late-arrival")
            deadline = time.monotonic() + LINE_TIMEOUT
            while True:
                mark = self.command(app, "tree")
                listed = submenu_lines(self.block(app, start=mark), "Actions")
                if "Late Arrival [app.late-arrival]" in listed or time.monotonic() > deadline:
                    break
                time.sleep(0.1)
            self.assertEqual(listed, ["Copy [win.copy] <ctrl+c>", "Paste [win.paste]",
                                      "Late Arrival [app.late-arrival]",
                                      "Rebuild Primary [app.rebuild-primary]",
                                      "Swap Primary [app.swap-primary]"])
            mark = self.command(app, "perform Actions|Late Arrival")
            self.assertIn("PROBE app action late-arrival", app.stderr.lines()[mark:])
            actions = actions[:3] + ["  Late Arrival [app.late-arrival]"] + actions[3:]
            with_suite = primary[:4] + indented(STAND_IN, 1) + ["  ---"] + primary[4:] + actions

            # The host empties its primary menu and fills it again, twice, then gives its
            # button a new menu, twice.
            rebuilds = ["rebuild-primary", "rebuild-primary", "swap-primary", "swap-primary"]
            out = app.mark("stdout")
            for action in rebuilds:
                self.command(app, "app-action " + action)
            # Standard output comes apart from the commands' answers: all of it, before the
            # next mark.
            self.assertActions(app, out, rebuilds)
            out = app.mark("stdout")
            expected_rows = ["0 ---", "0 _New", "0 _Close", "0 ---", "0 Mirabo", "0 ---",
                             "0 _About Probe App", "0 ---", "0 _Quit"]

            def views():
                """The mirror's tree, and the rows of the primary menu as GTK has them (the
                smaller menu's rows come first: it is packed at the start)."""
                mark = self.command(app, "tree", "menu-button-rows")
                rows = [line[len("PROBE row "):] for line in app.stderr.lines()[mark:]
                        if line.startswith("PROBE row 0 ")]
                return self.block(app, start=mark), rows[rows.index("0 ---"):]

            deadline = time.monotonic() + LINE_TIMEOUT
            tree, rows = views()
            while (tree, rows) != (with_suite, expected_rows) and time.monotonic() < deadline:
                time.sleep(0.1)
                tree, rows = views()
            # The submenu once, where the mirror says, in the menu GTK shows.
            self.assertEqual(tree, with_suite)
            self.assertEqual(rows, expected_rows)
            mark = self.command(app, "perform Probe App|Mirabo|About Mirabo",
                                "perform Probe App|Close")
            self.assertIn("PROBE action runAbout: About Mirabo", app.stderr.lines()[mark:])
            self.assertActions(app, out, ["close"])
            # GTK 3's popover menus keep the pages of submenus nested in a removed row or
            # section and warn when a submenu of the same title comes again (the host's
            # rebuild took the suite's section away); anything else is the mirror's doing.
            complaints = [line for line in app.stderr.matching(r"-(CRITICAL|WARNING) \*\*")
                          if "Duplicate child name in GtkStack" not in line]
            self.assertEqual(complaints, [])
            self.assertAlive(app)

    def wait_tree(self, app, done):
        """The mirror's tree once done(tree) holds, or the last one seen when time runs out."""
        deadline = time.monotonic() + LINE_TIMEOUT
        while True:
            mark = self.command(app, "tree")
            tree = self.block(app, start=mark)
            if done(tree) or time.monotonic() > deadline:
                return tree
            time.sleep(0.1)

    def test_header_bar_actions_menu_comes_with_the_first_unshown_action(self):
        """An application whose primary menu shows every action it has at start-up has no
        "Actions" menu; the first action no menu shows brings it, once, and it goes with the
        last one."""
        with self.session() as session:
            app = self.start(session, [self.probe_app(), "--header-bar", "--late-actions"],
                             "probe-app", "tree;insert;tree")
            session.wait_window("^Probe App$", app)
            primary = """\
Probe App
  New [app.new] <ctrl+n>
  Close [win.close]
  ---
  About Probe App [app.about]
  ---
  Quit [app.quit]
""".splitlines()
            self.assertEqual(self.block(app, occurrence=0), primary)
            with_suite = primary[:4] + indented(STAND_IN, 1) + ["  ---"] + primary[4:]
            self.assertEqual(self.block(app, occurrence=1), with_suite)

            self.command(app, "app-add-action late-arrival", "app-add-action later-still")
            both = with_suite + ["Actions", "  Late Arrival [app.late-arrival]",
                                 "  Later Still [app.later-still]"]
            self.assertEqual(self.wait_tree(app, lambda tree: tree == both), both)
            mark = self.command(app, "perform Actions|Later Still")
            self.assertIn("PROBE app action later-still", app.stderr.lines()[mark:])

            self.command(app, "app-remove-action late-arrival")
            one = with_suite + ["Actions", "  Later Still [app.later-still]"]
            self.assertEqual(self.wait_tree(app, lambda tree: tree == one), one)
            # The last one goes: so does the menu; the next one brings it back, once.
            self.command(app, "app-remove-action later-still")
            self.assertEqual(self.wait_tree(app, lambda tree: tree == with_suite), with_suite)
            self.command(app, "app-add-action late-arrival")
            again = with_suite + ["Actions", "  Late Arrival [app.late-arrival]"]
            self.assertEqual(self.wait_tree(app, lambda tree: tree == again), again)
            mark = self.command(app, "perform Probe App|Mirabo|About Mirabo")
            self.assertIn("PROBE action runAbout: About Mirabo", app.stderr.lines()[mark:])
            self.assertQuiet(app)
            self.assertAlive(app)

    def test_header_bar_windows_each_with_a_primary_menu(self):
        """Two windows, each with a primary menu of its own: the main menu is the active
        window's, the suite's submenu moves with it (shown once, in one menu), and the actions
        menu holds what that window's menu leaves out."""
        with self.session() as session:
            app = self.start(session, [self.probe_app(), "--header-bar", "--late-actions",
                                       "--two-windows"], "probe-app", "insert")
            first = session.wait_window("^Probe App$", app)
            second = session.wait_window("^Probe App 2$", app)
            host_rows = ["New [app.new] <ctrl+n>", "Close [win.close]", "---",
                         "About Probe App [app.about]", "---", "Quit [app.quit]"]
            second_only = "Second Only [app.second-only]"

            def primary_rows(tree):
                """The primary menu's own rows (the suite's submenu and its separator left
                out), the number of "Mirabo" rows in it, and the actions menu."""
                rows = submenu_lines(tree, "Probe App") or []
                own = [row for row in rows if not row.startswith("  ")]
                mirabo = own.count("Mirabo")
                index = own.index("Mirabo") if mirabo else -1
                if mirabo and index + 1 < len(own) and own[index + 1] == "---":
                    del own[index + 1]
                elif mirabo and own[index - 1] == "---":
                    del own[index - 1]
                own = [row for row in own if row != "Mirabo"]
                return own, mirabo, submenu_lines(tree, "Actions")

            def gtk_mirabo_rows():
                mark = self.command(app, "menu-button-rows")
                return [line for line in app.stderr.lines()[mark:]
                        if line == "PROBE row 0 Mirabo"]

            for window, rows, actions in (
                    (first, host_rows, [second_only]),
                    (second, host_rows + ["---", second_only], None),
                    (first, host_rows, [second_only])):
                with self.subTest(window=window):
                    session.focus(window)
                    expected = (rows, 1, actions)
                    tree = self.wait_tree(app, lambda tree: primary_rows(tree) == expected)
                    self.assertEqual(primary_rows(tree), expected)
                    self.assertEqual(len(gtk_mirabo_rows()), 1)
                    out = app.mark("stdout")
                    mark = self.command(app, "perform Probe App|Mirabo|About Mirabo",
                                        "perform Probe App|New")
                    self.assertIn("PROBE action runAbout: About Mirabo",
                                  app.stderr.lines()[mark:])
                    self.assertActions(app, out, ["new"])
            out = app.mark("stdout")
            self.command(app, "perform Actions|Second Only")
            self.assertActions(app, out, ["second-only"])
            complaints = [line for line in app.stderr.matching(r"-(CRITICAL|WARNING) \*\*")
                          if "Duplicate child name in GtkStack" not in line]
            self.assertEqual(complaints, [])
            self.assertAlive(app)

    # ----------------------------------------------------------------- no menus

    def test_hosts_without_menus_run_unharmed(self):
        hosts = [
            ("no-menubar", lambda: [self.sample_host(), "--no-menubar"], "^Sample Host$"),
            ("gtk3-demo", lambda: ["gtk3-demo"], "^Application Class$|GTK.* Demo"),
        ]
        for name, argv, window_name in hosts:
            with self.subTest(host=name), self.session() as session:
                commands = os.path.join(session.home, "probe-commands")
                app = session.start(argv(), name=name, modules=[self.probe()],
                                    extra_env={"MIRABO_PROBE_COMMANDS": commands})
                session.wait_window(window_name, app)
                app.expect("stderr", r"^PROBE no menu$", timeout=30)
                self.assertQuiet(app)
                self.assertAlive(app)


if __name__ == "__main__":
    unittest.main()
