"""MiraboHelper, the installer users run, driven through its real windows: installing from
nothing into a scratch home (agree to the disclaimer, choose a device, finish) puts the suite,
the loader, the settings and the preset in place and appends the loader to gtk-modules, so a
mousepad started afterwards has the "Mirabo" submenu; deleting moves the suite to the
freedesktop trash and takes out exactly its gtk-modules entry. Updating while a mousepad runs
leaves that mousepad working; an update onto a read-only folder (a read-only bind mount) ends
in the failure panel with the previous bundle intact. Buttons are found through the
accessibility bus (with their places on screen) and clicked with xdotool."""

import json
import os
import plistlib
import shutil
import subprocess
import unittest

from harness import E2ETestCase, build_path, requires_x
from suite_helpers import (SYSTEM_PYTHON, accessibility_missing, install_suite, menubar_menus,
                           wait_for, wait_tree)

ACCESSIBILITY_MISSING = accessibility_missing()
STEP_TIMEOUT = 20.0

# The showing buttons (push, radio, check) and labels of an application's windows, with their
# places on screen.
_DUMP_CONTROLS = r"""
import json, sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def walk(accessible, depth, out):
    states = accessible.get_state_set()
    role = accessible.get_role_name()
    if role in ("push button", "radio button", "check box", "label") and \
            states.contains(Atspi.StateType.SHOWING):
        box = accessible.get_extents(Atspi.CoordType.SCREEN)
        out.append({"role": role, "name": (accessible.get_name() or "").strip(),
                    "sensitive": states.contains(Atspi.StateType.SENSITIVE),
                    "x": box.x + box.width // 2, "y": box.y + box.height // 2})
    if depth < 16:
        for i in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(i)
            if child is not None:
                walk(child, depth + 1, out)

pid = int(sys.argv[1])
desktop = Atspi.get_desktop(0)
out = []
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_process_id() == pid:
        walk(app, 0, out)
print(json.dumps(out))
"""

EXISTING_MODULE = "mirabo-test-other-module"


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class InstallerTest(E2ETestCase):
    def controls(self, session, app):
        result = session.run([SYSTEM_PYTHON, "-c", _DUMP_CONTROLS, str(app.pid)], check=False,
                             timeout=30, env=session.env())
        try:
            return json.loads(result.stdout.decode("utf-8", "replace") or "[]")
        except json.JSONDecodeError:
            return []

    def click_button(self, session, app, name):
        """Waits for a showing, enabled button (push, radio or check) with that name and clicks
        its middle."""
        found = {}

        def present():
            for control in self.controls(session, app):
                if control["role"] != "label" and control["name"] == name and \
                        control["sensitive"]:
                    found["button"] = control
                    return True
            return False

        if not wait_for(present, STEP_TIMEOUT, interval=0.2):
            session.capture("missing-" + name.replace(" ", "-"))
            self.fail(f"no enabled button {name!r}; showing: "
                      f"{[c['name'] for c in self.controls(session, app)]}")
        # Away first: a move with --sync to where the pointer already is never ends, and the
        # guide's Continue stays in one place from step to step.
        session.run(["xdotool", "mousemove", "0", "0"])
        session.click(found["button"]["x"], found["button"]["y"])

    def wait_label(self, session, app, text):
        ok = wait_for(lambda: any(text in c["name"] for c in self.controls(session, app)
                                  if c["role"] == "label"), STEP_TIMEOUT, interval=0.2)
        self.assertTrue(ok, f"no label with {text!r}")

    def transient_parents(self, session, app):
        """The windows that the application's visible windows are transient for (a sheet's
        window names its parent with WM_TRANSIENT_FOR), as X window ids."""
        found = session.run(["xdotool", "search", "--onlyvisible", "--all", "--pid",
                             str(app.pid), "--name", ".*"], check=False)
        parents = set()
        for window in found.stdout.split():
            prop = session.run(["xprop", "-id", window.decode(), "WM_TRANSIENT_FOR"],
                               check=False).stdout.decode("utf-8", "replace")
            if "window id #" in prop:
                parents.add(int(prop.rsplit("#", 1)[1].split()[0], 16))
        return parents

    def start_helper(self, session):
        return session.start([build_path("MIRABO_HELPER")], name="MiraboHelper",
                             extra_env={"NO_AT_BRIDGE": "0"})

    def start_mousepad(self, session):
        # Without the server a new mousepad is a process of its own, even while another runs.
        app = session.start(["mousepad", "--disable-server"], name="mousepad",
                            extra_env={"NO_AT_BRIDGE": "0"})
        session.wait_window("Mousepad$", app)
        return app

    def mirabo_in_menu(self, session, app, timeout=8.0):
        tree = wait_tree(session, app, lambda t: len(menubar_menus(t)) > 0)
        self.assertIsNotNone(tree, "mousepad's menus never showed on the accessibility bus")
        return wait_tree(session, app, lambda t: any(
            c["name"] == "Mirabo" for c in menubar_menus(t)[0]["children"]),
            timeout=timeout) is not None

    def has_mirabo_menu(self, session):
        """Starts mousepad with nothing but the user's settings and answers whether its first
        menu has the "Mirabo" submenu (waiting for it when expected)."""
        app = self.start_mousepad(session)
        found = self.mirabo_in_menu(session, app)
        app.stop()
        return found

    def run_update(self, session, outcome):
        helper = self.start_helper(session)
        session.wait_window("^Mirabo Helper$", helper)
        self.click_button(session, helper, "Update")
        self.click_button(session, helper, "Continue")
        self.click_button(session, helper, "Agree")
        self.click_button(session, helper, "Update")
        self.wait_label(session, helper, outcome)
        self.click_button(session, helper, "OK" if "succeeded" in outcome else "Abort")
        self.assertEqual(helper.wait_exit(), 0)

    def test_install_from_nothing_then_delete(self):
        with self.session(dbus=True) as session:
            home = session.home
            settings = os.path.join(home, ".config", "gtk-3.0", "settings.ini")
            os.makedirs(os.path.dirname(settings), exist_ok=True)
            with open(settings, "w", encoding="utf-8") as file:
                file.write(f"[Settings]\ngtk-modules={EXISTING_MODULE}\n")
            loader = os.path.join(home, ".local", "lib", "mirabo", "libmirabo-loader.so")
            bundle = os.path.join(home, "Library", "InputManagers", "Mirabo", "Mirabo.bundle")
            support = os.path.join(home, "Library", "Application Support", "Mirabo")

            # Install: chooser, welcome, disclaimer (Agree), device, finish.
            helper = self.start_helper(session)
            session.wait_window("^Mirabo Helper$", helper)
            self.wait_label(session, helper, "Version 1.04")
            self.click_button(session, helper, "Install")
            self.wait_label(session, helper, "Welcome to Mirabo")
            guide = int(session.wait_window("^Mirabo Helper$", helper))
            self.click_button(session, helper, "Continue")
            self.wait_label(session, helper, "Disclaimer")
            self.click_button(session, helper, "Continue")
            # The disclaimer is a sheet of the guide window, not a free-standing panel.
            self.assertTrue(wait_for(lambda: guide in self.transient_parents(session, helper),
                                     STEP_TIMEOUT, interval=0.2),
                            "the disclaimer is not a sheet of the guide window")
            self.click_button(session, helper, "Agree")
            self.click_button(session, helper, "A mouse with side buttons")
            self.click_button(session, helper, "Install")
            self.wait_label(session, helper, "Mirabo installation succeeded!")
            self.click_button(session, helper, "OK")
            self.assertEqual(helper.wait_exit(), 0)

            self.assertTrue(os.path.isfile(os.path.join(bundle, "Contents", "Linux",
                                                        "Mirabo.so")))
            self.assertTrue(os.path.isfile(loader))
            self.assertIn("Mouse with side buttons",
                          read(os.path.join(support, "MiraboDefaults.plist")))
            self.assertEqual(read(settings),
                             f"[Settings]\ngtk-modules={EXISTING_MODULE}:{loader}\n")
            self.assertTrue(self.has_mirabo_menu(session), "no Mirabo submenu after installing")

            # Delete: the suite goes to the trash and its module entry goes.
            helper = self.start_helper(session)
            session.wait_window("^Mirabo Helper$", helper)
            self.click_button(session, helper, "Delete")
            self.click_button(session, helper, "Delete")  # the guide's last step
            self.wait_label(session, helper, "moved to the trash")
            self.click_button(session, helper, "OK")
            self.assertEqual(helper.wait_exit(), 0)

            trash = os.path.join(home, ".local", "share", "Trash")
            self.assertTrue(os.path.isfile(os.path.join(
                trash, "files", "Mirabo", "Mirabo.bundle", "Contents", "Info.plist")))
            self.assertTrue(os.path.isfile(os.path.join(trash, "info", "Mirabo.trashinfo")))
            self.assertFalse(os.path.exists(bundle))
            self.assertEqual(read(settings), f"[Settings]\ngtk-modules={EXISTING_MODULE}\n")
            self.assertTrue(os.path.isdir(support), "the settings stay unless asked for")
            self.assertFalse(self.has_mirabo_menu(session), "Mirabo still loaded after deleting")

    def test_update_while_running_and_a_read_only_target(self):
        with self.session(dbus=True) as session:
            home = session.home
            # An older installation, as an earlier helper left it.
            bundle = install_suite(home, info={"CFBundleShortVersionString": "66689"})
            info = os.path.join(bundle, "Contents", "Info.plist")
            loader = os.path.join(home, ".local", "lib", "mirabo", "libmirabo-loader.so")
            os.makedirs(os.path.dirname(loader))
            shutil.copy(self.loader(), loader)
            settings = os.path.join(home, ".config", "gtk-3.0", "settings.ini")
            os.makedirs(os.path.dirname(settings), exist_ok=True)
            with open(settings, "w", encoding="utf-8") as file:
                file.write(f"[Settings]\ngtk-modules={loader}\n")

            running = self.start_mousepad(session)
            self.assertTrue(self.mirabo_in_menu(session, running))

            self.run_update(session, "Mirabo update succeeded!")
            with open(info, "rb") as file:
                self.assertEqual(plistlib.load(file)["CFBundleShortVersionString"], "66815")
            # The running mousepad keeps the shared objects it has loaded and goes on working.
            self.assertAlive(running)
            self.assertTrue(self.mirabo_in_menu(session, running, timeout=2.0))
            self.assertTrue(self.has_mirabo_menu(session), "no Mirabo submenu after updating")
            self.assertEqual(read(settings), f"[Settings]\ngtk-modules={loader}\n")

            # An update onto a folder that cannot be written fails and leaves the bundle.
            with open(info, "rb") as file:
                contents = plistlib.load(file)
            contents["CFBundleShortVersionString"] = "66689"
            with open(info, "wb") as file:
                plistlib.dump(contents, file)
            managers = os.path.dirname(os.path.dirname(bundle))
            if subprocess.run(["mount", "--bind", managers, managers],
                              capture_output=True, check=False).returncode != 0:
                self.skipTest("cannot mount here to make a read-only target")
            self.addCleanup(subprocess.run, ["umount", "-l", managers], check=False,
                            capture_output=True)
            subprocess.run(["mount", "-o", "remount,ro,bind", managers], check=True)

            self.run_update(session, "Mirabo update failed!")
            subprocess.run(["umount", managers], check=True)
            with open(info, "rb") as file:
                self.assertEqual(plistlib.load(file)["CFBundleShortVersionString"], "66689")
            self.assertTrue(os.path.isfile(os.path.join(bundle, "Contents", "Linux",
                                                        "Mirabo.so")))
            self.assertEqual(sorted(os.listdir(managers)), ["Mirabo"])


if __name__ == "__main__":
    unittest.main()
