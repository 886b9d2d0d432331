"""Helpers for the gesture tests and the gesture latency measurement: the suite's settings
for gestures written into a test home, gestures made with the X test extension, and the
popup windows of an application.

Standard library only (the X libraries are reached through ctypes)."""

import ctypes
import ctypes.util
import os
import plistlib
import time

SETTINGS = ("Library", "Application Support", "Mirabo")

# The stored modifier bits of the preferences file.
STORED_CONTROL = 2
STORED_OPTION = 4


def write_gesture_settings(home, definitions, draws_feedback=False, timeout_ms=500, size=15,
                           makes_key=False):
    """Preferences with two gesture slots (the right button without modifiers, and Control +
    Option alone) and nothing else, and the global gesture definitions: (trigger, path)."""
    folder = os.path.join(home, *SETTINGS)
    os.makedirs(folder, exist_ok=True)
    prefs = {}
    for slot in range(10):
        prefs[f"modifiers{slot}"] = 0
        prefs[f"mouseButton{slot}"] = -1
        prefs[f"isEnabled{slot}"] = False
    prefs.update({"mouseButton0": 1, "isEnabled0": True,
                  "modifiers1": STORED_CONTROL | STORED_OPTION, "isEnabled1": True,
                  "gestureSize": size, "gestureTimeout": timeout_ms,
                  "makeGestureWindowKey": makes_key, "drawsFeedback": draws_feedback,
                  "flavor": 0.0})
    with open(os.path.join(folder, "MiraboDefaults.plist"), "wb") as file:
        plistlib.dump(prefs, file)
    entries = [{"Path": path, "Trigger": trigger, "Selector": "", "isGlobal": True}
               for trigger, path in definitions]
    with open(os.path.join(folder, "MiraboGestures.plist"), "wb") as file:
        plistlib.dump(entries, file)


class FakeInput:
    """Pointer and keyboard input through the X test extension, in this process, so that the
    moment an event was sent is known on the monotonic clock (the one GLib's
    g_get_monotonic_time reads). Every call waits until the X server has taken the event."""

    def __init__(self, display):
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self._xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XFlush.argtypes = [ctypes.c_void_p]
        self._x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self._x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self._x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self._x11.XStringToKeysym.restype = ctypes.c_ulong
        self._xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                    ctypes.c_int, ctypes.c_ulong]
        self._xtst.XTestFakeRelativeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int,
                                                            ctypes.c_int, ctypes.c_ulong]
        self._xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                    ctypes.c_ulong]
        self._xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                 ctypes.c_ulong]
        self._dpy = self._x11.XOpenDisplay(display.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open display {display}")

    def close(self):
        if self._dpy:
            self._x11.XCloseDisplay(self._dpy)
            self._dpy = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _sync(self):
        self._x11.XSync(self._dpy, 0)
        return time.monotonic()

    def move(self, x, y):
        self._xtst.XTestFakeMotionEvent(self._dpy, -1, int(x), int(y), 0)
        return self._sync()

    def move_relative(self, dx, dy):
        """Moves the pointer by (dx, dy), which reaches clients as raw motion too."""
        self._xtst.XTestFakeRelativeMotionEvent(self._dpy, int(dx), int(dy), 0)
        return self._sync()

    def button(self, number, down):
        """Presses or releases the button; answers the monotonic time just before the request
        left, so that a latency measured from it includes the X server's share."""
        sent = time.monotonic()
        self._xtst.XTestFakeButtonEvent(self._dpy, number, 1 if down else 0, 0)
        self._sync()
        return sent

    def key(self, name, down):
        code = self._x11.XKeysymToKeycode(self._dpy, self._x11.XStringToKeysym(name.encode()))
        self._xtst.XTestFakeKeyEvent(self._dpy, code, 1 if down else 0, 0)
        return self._sync()

    def stroke(self, start, steps, pause=0.02):
        """Moves from start by each (dx, dy) in turn, with a pause after each move."""
        x, y = start
        for dx, dy in steps:
            x, y = x + dx, y + dy
            self.move(x, y)
            time.sleep(pause)
        return x, y


def visible_popups(session, app=None):
    """Ids of the viewable override-redirect windows on the screen: menus and other popups,
    which no window manager manages (there is none here, and the hosts' own windows are
    ordinary ones)."""
    del app  # every popup on the test's own display belongs to the host under test
    result = session.run(["xwininfo", "-root", "-children"], check=False)
    popups = []
    for line in result.stdout.decode(errors="replace").splitlines():
        line = line.strip()
        if not line.startswith("0x"):
            continue
        window = line.split()[0]
        attrs = session.run(["xwininfo", "-id", window], check=False).stdout.decode(
            errors="replace")
        if "Map State: IsViewable" in attrs and "Override Redirect State: yes" in attrs:
            popups.append(window)
    return popups
