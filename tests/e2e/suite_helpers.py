"""Helpers for the end-to-end tests of the suite itself: the staged bundle installed into a test
home, a loopback web site for the version check, a recorder that stands in for the web
browser, and a reader of the applications' widgets through the accessibility bus.

Standard library only; the accessibility bus is read by the system's Python, which has the
AT-SPI bindings (python3-gi, gir1.2-atspi-2.0), in a child process."""

import contextlib
import http.server
import json
import os
import plistlib
import shutil
import socket
import stat
import subprocess
import tempfile
import threading
import time

from harness import build_path

SYSTEM_PYTHON = "/usr/bin/python3"
TREE_TIMEOUT = 20.0

# The start of a script run by the system's Python that reads a process's text widgets:
# showing_texts(pid, depth) yields the showing accessibles of role "text" of the process with
# that id, depth first, down to the depth.
SHOWING_TEXTS = r"""
import sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def _texts(accessible, limit, depth=0):
    if accessible is None or depth > limit:
        return
    if accessible.get_role_name() == "text":
        yield accessible
    for i in range(accessible.get_child_count()):
        yield from _texts(accessible.get_child_at_index(i), limit, depth + 1)

def showing_texts(pid, limit):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for text in _texts(app, limit):
            if text.get_state_set().contains(Atspi.StateType.SHOWING):
                yield text
"""

# Dumps the accessible tree of the application with the given process id as JSON: each node
# with its role, name, whether it is sensitive, showing and visible, and its children.
_DUMP_TREE = r"""
import json, sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def node(accessible, depth):
    states = accessible.get_state_set()
    result = {
        "role": accessible.get_role_name(),
        "name": (accessible.get_name() or "").strip(),
        "sensitive": states.contains(Atspi.StateType.SENSITIVE),
        "visible": states.contains(Atspi.StateType.VISIBLE),
        "showing": states.contains(Atspi.StateType.SHOWING),
        "children": [],
    }
    text = accessible.get_text_iface() if result["role"] == "text" else None
    if text is not None:
        result["text"] = Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
        component = accessible.get_component_iface()
        if component is not None:
            box = Atspi.Component.get_extents(component, Atspi.CoordType.SCREEN)
            result["extents"] = [box.x, box.y, box.width, box.height]
    if result["role"] in ("menu item", "check menu item", "radio menu item"):
        # GTK's key binding of a menu item reads "mnemonic;path;accelerator".
        action = accessible.get_action_iface()
        if action is not None and Atspi.Action.get_n_actions(action) > 0:
            binding = Atspi.Action.get_key_binding(action, 0) or ""
            result["accelerator"] = binding.split(";")[-1] if ";" in binding else ""
    if depth < 16:
        for i in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(i)
            if child is not None:
                result["children"].append(node(child, depth + 1))
    return result

pid = int(sys.argv[1])
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_process_id() == pid:
        print(json.dumps(node(app, 0)))
        break
else:
    print("null")
"""


def accessibility_missing():
    """Why the accessibility bus cannot be read here, or None when it can."""
    if not os.path.exists(SYSTEM_PYTHON):
        return f"no {SYSTEM_PYTHON}"
    probe = subprocess.run(
        [SYSTEM_PYTHON, "-c", "import gi; gi.require_version('Atspi', '2.0'); "
         "from gi.repository import Atspi"], capture_output=True, timeout=30, check=False)
    if probe.returncode != 0:
        return "no AT-SPI bindings for Python (python3-gi, gir1.2-atspi-2.0)"
    return None


def suite_bundle():
    """The staged Mirabo.bundle: MIRABO_BUNDLE if set, else beside the loader's stage folder."""
    if os.environ.get("MIRABO_BUNDLE"):
        return build_path("MIRABO_BUNDLE")
    stage = os.path.dirname(os.path.dirname(build_path("MIRABO_LOADER")))
    bundle = os.path.join(stage, "Mirabo.bundle")
    if not os.path.exists(os.path.join(bundle, "Contents", "Linux", "Mirabo.so")):
        raise RuntimeError(f"no staged bundle with its shared object at {bundle}")
    return bundle


def install_suite(home, site_url=None, info=None):
    """Copies the staged bundle to ~/Library/InputManagers/Mirabo/Mirabo.bundle, with the
    product's site at site_url if given and the keys of info added to its Info.plist; returns
    the installed bundle's path."""
    target = os.path.join(home, "Library", "InputManagers", "Mirabo", "Mirabo.bundle")
    shutil.copytree(suite_bundle(), target, symlinks=True)
    extra = dict(info or {})
    if site_url is not None:
        extra["MiraboSiteURL"] = site_url
    if extra:
        info_path = os.path.join(target, "Contents", "Info.plist")
        with open(info_path, "rb") as file:
            contents = plistlib.load(file)
        contents.update(extra)
        with open(info_path, "wb") as file:
            plistlib.dump(contents, file)
    return target


def install_url_recorder(home):
    """Makes a recorder the test home's web browser: every URL opened through the desktop's
    default handlers is appended to a file, whose path is returned."""
    record = os.path.join(home, "opened-urls.txt")
    script = os.path.join(home, "record-url")
    with open(script, "w", encoding="utf-8") as file:
        file.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
    os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR)
    applications = os.path.join(home, ".local", "share", "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "mirabo-test-browser.desktop"), "w",
              encoding="utf-8") as file:
        file.write("[Desktop Entry]\nType=Application\nName=Test Browser\n"
                   f"Exec={script} %u\nNoDisplay=true\n"
                   "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;\n")
    handlers = "".join(f"{kind}=mirabo-test-browser.desktop\n" for kind in (
        "x-scheme-handler/http", "x-scheme-handler/https", "text/html"))
    with open(os.path.join(home, ".config", "mimeapps.list"), "w", encoding="utf-8") as file:
        file.write("[Default Applications]\n" + handlers)
    return record


def read_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as file:
        return [line.rstrip("\n") for line in file]


def window_pixels(session, window="root"):
    """A window's pixels (the root window's by default) as raw 8-bit RGB bytes, row by row,
    read through ImageMagick."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "window.rgb")
        session.run(["import", "-window", str(window), "-depth", "8", "rgb:" + path])
        with open(path, "rb") as file:
            return file.read()


def wait_for(condition, timeout, interval=0.1):
    """The first true value of condition() within the timeout, else None."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def wait_value(fetch, predicate, timeout, interval=0.3):
    """The first value of fetch() that is not empty and for which predicate(value) holds,
    polled until the timeout; None after it. For reading a tree or widget list until it shows
    what a step expects."""
    found = {}

    def check():
        value = fetch()
        if value and predicate(value):
            found["value"] = value
            return True
        return False

    wait_for(check, timeout, interval)
    return found.get("value")


def free_port():
    """A loopback port on which nothing listens (for "no server")."""
    with contextlib.closing(socket.socket(socket.AF_INET, socket.SOCK_STREAM)) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class VersionSite:
    """The product's web site on the loopback interface, serving /MiraboVersion.plist."""

    def __init__(self, port, version_file):
        self.requests = []
        body = plistlib.dumps(version_file)
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802 (the standard library's name)
                site.requests.append(self.path)
                if self.path != "/MiraboVersion.plist":
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/xml")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(5)
        return False


class HangingSite:
    """A web site on the loopback interface that accepts every connection, reads what it is
    sent and never answers: a server that hangs. Connections stay open until the end."""

    def __init__(self):
        self._listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(8)
        self._listener.settimeout(0.2)
        self.url = f"http://127.0.0.1:{self._listener.getsockname()[1]}"
        self.accepted = 0
        self._connections = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        while not self._stop.is_set():
            try:
                connection, _ = self._listener.accept()
            except OSError:
                continue
            self._connections.append(connection)
            self.accepted += 1

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(5)
        for connection in self._connections:
            connection.close()
        self._listener.close()
        return False


# Accessibility ---------------------------------------------------------------------------

def accessible_tree(session, app):
    """The application's accessible tree as nested dicts, or None if it is not on the bus."""
    result = session.run([SYSTEM_PYTHON, "-c", _DUMP_TREE, str(app.pid)], check=False,
                         timeout=30, env=session.env())
    text = result.stdout.decode("utf-8", "replace").strip()
    try:
        return json.loads(text) if text else None
    except json.JSONDecodeError:
        return None


def nodes(tree):
    """Every node of a tree, depth first."""
    if not tree:
        return
    yield tree
    for child in tree["children"]:
        yield from nodes(child)


def find_node(tree, role=None, name=None):
    for n in nodes(tree):
        if (role is None or n["role"] == role) and (name is None or n["name"] == name):
            return n
    return None


def wait_tree(session, app, predicate, timeout=TREE_TIMEOUT):
    """The first tree for which predicate(tree) is true; None after the timeout."""
    return wait_value(lambda: accessible_tree(session, app), predicate, timeout)


def menubar_menus(tree):
    bar = find_node(tree, role="menu bar")
    return [] if bar is None else [c for c in bar["children"] if c["role"] == "menu"]


def menu_path(tree, matches):
    """The titles from a menubar menu down to the first node for which matches(node, trail)
    holds (trail: the titles above it), depth first; None when there is none."""
    def walk(menu, trail):
        for child in menu.get("children", []):
            here = trail + [child["name"]]
            if matches(child, trail):
                return here
            found = walk(child, here)
            if found:
                return found
        return None
    for menu in menubar_menus(tree):
        found = walk(menu, [menu["name"]])
        if found:
            return found
    return None


def _selectable(item):
    return item["role"] != "separator" and item["sensitive"] and item["visible"]


def menu_keys(tree, path):
    """The keys that open the menubar's menus along path (titles from the top-level menu down)
    and activate the last item: F10, Right to the top-level menu, then Down to each item and
    Right into each submenu, Return at the end. Keyboard navigation skips separators and
    disabled items, so they are not counted."""
    menus = menubar_menus(tree)
    titles = [m["name"] for m in menus]
    if path[0] not in titles:
        raise AssertionError(f"no menu {path[0]!r} in the menubar: {titles}")
    keys = ["F10"] + ["Right"] * titles.index(path[0])
    menu = menus[titles.index(path[0])]
    for depth, title in enumerate(path[1:]):
        items = [c for c in menu["children"] if _selectable(c)]
        names = [c["name"] for c in items]
        if title not in names:
            raise AssertionError(f"no item {title!r} in menu {menu['name']!r}: {names}")
        index = names.index(title)
        # A menu opened from the menubar has nothing selected; one opened with Right has its
        # first item selected already.
        keys += ["Down"] * (index + 1 if depth == 0 else index)
        menu = items[index]
        if depth < len(path) - 2:
            keys.append("Right")
    keys.append("Return")
    return keys


def labels(tree):
    return [n["name"] for n in nodes(tree) if n["role"] == "label"]
