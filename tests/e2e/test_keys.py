"""Shortcuts, mouse shortcuts and the mnemonic panel inside real GTK3 applications, with the
definitions written to the test home before the host starts: a key written into a host item
is that item's GTK accelerator (shown in the menu and fired by GTK), one taken from another
item no longer fires that item, Command (Super) and function-key shortcuts and the back
button fire their items through the suite, and the mnemonic panel ends however it is left.
Keys and buttons come from xdotool; what the host shows is read through the accessibility
bus."""

import ctypes
import ctypes.util
import os
import plistlib
import re
import unittest

from harness import E2ETestCase, requires_x
from suite_helpers import (accessibility_missing, find_node, install_suite, menu_keys,
                           menubar_menus, nodes, wait_for, wait_tree)

ACCESSIBILITY_MISSING = accessibility_missing()
SETTINGS = ("Library", "Application Support", "Mirabo")
TROUBLE = r"mirabo-loader:|Mirabo could not|exception|Event handler replaced"
F5 = "\U0000f708"  # the platform's character for F5


def process_name(argv0):
    # The kernel's name of the process, which names the per-application files.
    return os.path.basename(argv0)[:15]


def write_definitions(home, process, component, definitions):
    """definitions: (path, trigger, selector)."""
    folder = os.path.join(home, *SETTINGS)
    os.makedirs(folder, exist_ok=True)
    entries = [{"Path": p, "Trigger": t, "Selector": s, "isGlobal": False}
               for p, t, s in definitions]
    with open(os.path.join(folder, f"{process}{component}.plist"), "wb") as file:
        plistlib.dump(entries, file)


def send_window_manager_close(display, window):
    """What a window manager's close button sends: WM_DELETE_WINDOW in WM_PROTOCOLS."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 24)]

    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = int(window)
        event.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, int(window), 0, 0, ctypes.byref(event))
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


def menu_item(tree, path):
    """The accessible node of a menu item at a path of titles."""
    node = None
    menus = menubar_menus(tree)
    candidates = menus
    for title in path:
        node = next((c for c in candidates if c.get("name") == title), None)
        if node is None:
            return None
        candidates = node.get("children", [])
    return node


def text_of(tree):
    for n in nodes(tree):
        if n.get("role") == "text" and n.get("text") is not None:
            return n["text"]
    return None


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class KeysTest(E2ETestCase):

    def start_host(self, session, argv, name):
        return session.start(argv, name=name, modules=[self.loader()],
                             extra_env={"NO_AT_BRIDGE": "0"})

    def assertQuiet(self, app):
        self.assertEqual(app.stderr.matching(TROUBLE), [])
        self.assertAlive(app)

    def test_shortcuts_and_mouse_shortcuts_in_the_sample_host(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            argv = [self.sample_host(), "--report-input"]
            process = process_name(argv[0])
            write_definitions(session.home, process, "Shortcuts", [
                ("Edit/Select All", "3a", ""),          # Control + Option (Alt) + A
                ("Edit/Copy", "1v", "win.copy"),        # Control + V, taken from Paste
                ("Sample Host/Hide Others", "8o", ""),  # Command (Super) + O
                ("Sample Host/Show All", "0" + F5, ""),  # F5
                ("Edit/Paste", "0m4", "win.paste"),     # the back button (X button 8)
            ])
            app = self.start_host(session, argv, "sample-host")
            window = session.wait_window("^Sample Host$", app)
            tree = wait_tree(session, app, lambda t: menu_item(t, ["Sample Host", "Mirabo"]))
            self.assertIsNotNone(tree, "no Mirabo submenu")

            # The written accelerators are what the menu shows.
            def accel(t, path):
                item = menu_item(t, path)
                return item.get("accelerator") if item else None
            shown = wait_tree(session, app, lambda t: accel(t, ["Edit", "Select All"]) and
                              accel(t, ["Edit", "Copy"]))
            self.assertIsNotNone(shown, "no accelerators read")
            self.assertRegex(accel(shown, ["Edit", "Select All"]), r"(?i)ctrl|control|primary")
            self.assertRegex(accel(shown, ["Edit", "Select All"]), r"(?i)alt")
            self.assertFalse(accel(shown, ["Edit", "Paste"]), "Paste kept its accelerator")

            session.focus(window)
            mark = app.mark("stdout")
            session.key("ctrl+alt+a")
            app.expect("stdout", r"^ACTION Edit/Select All$", start=mark)
            mark = app.mark("stdout")
            session.key("ctrl+v")
            app.expect("stdout", r"^ACTION Edit/Copy$", start=mark)
            mark = app.mark("stdout")
            session.key("super+o", "F5")
            app.expect("stdout", r"^ACTION Sample Host/Hide Others$", start=mark)
            app.expect("stdout", r"^ACTION Sample Host/Show All$", start=mark)
            session.focus(window)

            # The back button fires Paste; the text view sees neither its press nor release.
            x, y, width, height = session.geometry(window)
            mark = app.mark("stdout")
            session.click(x + width // 2, y + height // 2, button=8)
            app.expect("stdout", r"^ACTION Edit/Paste$", start=mark)
            # A plain click afterwards is reported, so the report would have come by now
            # (elsewhere: xdotool waits for the pointer to move).
            session.click(x + width // 2 + 10, y + height // 2 + 10, button=1)
            app.expect("stdout", r"^BUTTON release 1$", start=mark)
            lines = app.stdout.lines()[mark:]
            self.assertFalse([line for line in lines if re.match(r"^BUTTON \w+ 8$", line)])
            self.assertEqual([line for line in lines if line == "ACTION Edit/Paste"],
                             ["ACTION Edit/Paste"])
            actions = [line for line in app.stdout.lines() if line.startswith("ACTION ")]
            self.assertNotIn("ACTION Edit/Paste", actions[:actions.index("ACTION Edit/Paste")])
            self.assertEqual(actions.count("ACTION Sample Host/Hide Others"), 1)
            self.assertQuiet(app)

    def test_mnemonic_panel_in_the_sample_host(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            argv = [self.sample_host()]
            write_definitions(session.home, process_name(argv[0]), "Mnemonics", [
                ("Edit/Select All", "sa", ""), ("Sample Host/Hide Others", "ho", "")])
            # A broken shortcuts file beside it: wrong types, missing fields, empty triggers
            # and bad codes change no item and never stop the host (Control + A still
            # selects all below).
            with open(os.path.join(session.home, *SETTINGS,
                                   f"{process_name(argv[0])}Shortcuts.plist"), "wb") as file:
                plistlib.dump([{"Path": 7, "Trigger": "1a"}, {"Trigger": "1c"},
                               {"Path": "Edit/Select All", "Trigger": 3},
                               {"Path": "Edit/Select All", "Trigger": "", "Selector": ""},
                               {"Path": "Edit/Select All", "Trigger": "z1", "Selector": ""},
                               "not a definition"], file)
            app = self.start_host(session, argv, "sample-host")
            window = session.wait_window("^Sample Host$", app)
            tree = wait_tree(session, app, lambda t: menu_item(t, ["Sample Host", "Mirabo"]))
            self.assertIsNotNone(tree, "no Mirabo submenu")
            panel_path = ["Sample Host", "Mirabo", "Mnemonic Panel\u2026"]

            def open_panel():
                session.focus(window)
                session.key(*menu_keys(tree, panel_path))
                return session.wait_window("^Mnemonic$", app)

            def panel_closed():
                return wait_tree(session, app, lambda t: find_node(
                    t, role="frame", name="Mnemonic") is None or not find_node(
                    t, role="frame", name="Mnemonic")["showing"])

            def host_answers():
                session.focus(window)
                mark = app.mark("stdout")
                session.key("ctrl+a")
                app.expect("stdout", r"^ACTION Edit/Select All$", start=mark)

            # Typing a mnemonic: the field has the keyboard at once; the panel closes and
            # the item fires.
            open_panel()
            mark = app.mark("stdout")
            session.key("h", "o")
            app.expect("stdout", r"^ACTION Sample Host/Hide Others$", start=mark)
            self.assertIsNotNone(panel_closed(), "the panel stayed open")
            host_answers()

            # Escape: closed, nothing fired.
            open_panel()
            mark = app.mark("stdout")
            session.key("x", "Escape")
            self.assertIsNotNone(panel_closed(), "Escape left the panel open")
            host_answers()
            self.assertEqual([line for line in app.stdout.lines()[mark:]
                              if line.startswith("ACTION ")], ["ACTION Edit/Select All"])

            # The window manager's close button ends the modal run too.
            panel = open_panel()
            mark = app.mark("stdout")
            send_window_manager_close(session.display, panel)
            self.assertIsNotNone(panel_closed(), "closing did not hide the panel")
            host_answers()
            self.assertEqual([line for line in app.stdout.lines()[mark:]
                              if line.startswith("ACTION ")], ["ACTION Edit/Select All"])
            self.assertQuiet(app)

    def test_shortcuts_and_mnemonics_in_mousepad(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            write_definitions(session.home, "mousepad", "Shortcuts", [
                ("Edit/Select All", "1n", ""),   # Control + N, taken from "New"
                ("Edit/Select All", "8k", ""),   # Command (Super) + K
                ("File/New", "0m4", ""),         # the back button (X button 8)
                ("File/New", "0\uf70b", ""),     # F8
            ])
            write_definitions(session.home, "mousepad", "Mnemonics", [("File/New", "nw", "")])
            app = self.start_host(session, ["mousepad"], "mousepad")
            window = session.wait_window("Mousepad$", app)
            tree = wait_tree(session, app, lambda t: text_of(t) is not None)
            self.assertIsNotNone(tree, "no text in mousepad")
            session.focus(window)
            session.key("h", "e", "l", "l", "o")
            self.assertIsNotNone(wait_tree(session, app, lambda t: text_of(t) == "hello"))
            # Control + N now selects all (typing replaces it) and opens no new document.
            session.key("ctrl+n", "Z")
            typed = wait_tree(session, app, lambda t: text_of(t) == "Z")
            self.assertIsNotNone(typed, "Control + N did not select all")
            self.assertEqual(len([n for n in nodes(typed) if n.get("role") == "text"]), 1,
                             "Control + N still opened a new document")

            # The mnemonic panel from the application menu's "Mirabo" submenu.
            session.key("h", "i")
            self.assertIsNotNone(wait_tree(session, app, lambda t: text_of(t) == "Zhi"))
            tree = wait_tree(session, app, lambda t: find_node(t, name="Mnemonic Panel\u2026"))
            self.assertIsNotNone(tree, "no Mnemonic Panel item in mousepad")
            path = None
            for menu in menubar_menus(tree):
                mirabo = find_node(menu, role="menu", name="Mirabo")
                if mirabo is not None:
                    path = [menu["name"], "Mirabo", "Mnemonic Panel\u2026"]
                    break
            self.assertIsNotNone(path)
            session.focus(window)
            session.key(*menu_keys(tree, path))
            session.wait_window("^Mnemonic$", app)
            session.key("n", "w")
            self.assertIsNotNone(wait_tree(session, app, lambda t: find_node(
                t, role="frame", name="Mnemonic") is None or not find_node(
                t, role="frame", name="Mnemonic")["showing"]), "the panel stayed open")
            # "New" fired: a second document, which takes typing.
            session.focus(window)
            session.key("Q")
            final = wait_tree(session, app, lambda t: sorted(
                n.get("text") for n in nodes(t) if n.get("role") == "text") == ["Q", "Zhi"])
            if final is None:
                session.capture("mnemonic")
            self.assertIsNotNone(final, "the mnemonic did not open a document, or the host "
                                 "takes no typing")

            # Escape and the window manager's close button end the panel's run as well.
            for leave in ("escape", "close"):
                session.focus(window)
                session.key(*menu_keys(tree, path))
                panel = session.wait_window("^Mnemonic$", app)
                session.key("x")
                if leave == "escape":
                    session.key("Escape")
                else:
                    send_window_manager_close(session.display, panel)
                self.assertIsNotNone(wait_tree(session, app, lambda t: find_node(
                    t, role="frame", name="Mnemonic") is None or not find_node(
                    t, role="frame", name="Mnemonic")["showing"]), f"{leave}: still open")
                session.focus(window)
                session.key("q")
            self.assertIsNotNone(wait_tree(session, app, lambda t: sorted(
                n.get("text") for n in nodes(t) if n.get("role") == "text") == ["Qqq", "Zhi"]),
                "the host does not take typing after the panel was left")

            # Command (Super) + K selects all through the suite; the back button and F8 open
            # documents.
            session.focus(window)
            session.key("super+k", "Y")
            self.assertIsNotNone(wait_tree(session, app, lambda t: sorted(
                n.get("text") for n in nodes(t) if n.get("role") == "text") == ["Y", "Zhi"]),
                "Super + K did not select all")
            x, y, width, height = session.geometry(window)
            session.click(x + width // 2, y + height // 2, button=8)
            self.assertIsNotNone(wait_tree(session, app, lambda t: len(
                [n for n in nodes(t) if n.get("role") == "text"]) == 3),
                "the back button did not open a document")
            session.focus(window)
            session.key("F8")
            self.assertIsNotNone(wait_tree(session, app, lambda t: len(
                [n for n in nodes(t) if n.get("role") == "text"]) == 4), "F8 did not fire")
            self.assertQuiet(app)


if __name__ == "__main__":
    unittest.main()
