"""End-to-end harness: real GTK3 applications under Xvfb, driven with xdotool.

A Session owns everything a test starts: an Xvfb server on a free display, optionally a
private session D-Bus, a fresh home folder, and the applications. Leaving the session stops
them all, also when the test failed (then a screenshot and the applications' output are
saved first). Every wait has a deadline; nothing waits unbounded. Children are started under
`setpriv --pdeathsig KILL`, so they die with the test process even if it is killed outright.

Paths of the build's products come from environment variables set by tests/e2e/CMakeLists.txt.
Standard library only.
"""

import contextlib
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest

X_TOOLS = ("Xvfb", "xdotool", "xdpyinfo")

STARTUP_TIMEOUT = 20.0  # seconds: a loaded machine can be slow to start GTK applications
LINE_TIMEOUT = 10.0
COMMAND_TIMEOUT = 10.0


def missing_x_tools():
    return [tool for tool in X_TOOLS if shutil.which(tool) is None]


def requires_x(test_class):
    """Skips a test class when the X tools are missing (the project's script installs them)."""
    missing = missing_x_tools()
    return unittest.skipIf(bool(missing), "not installed: " + ", ".join(missing))(test_class)


def build_path(variable):
    """A path of the build's products, passed by CMake through the environment."""
    value = os.environ.get(variable)
    if not value:
        raise RuntimeError(f"{variable} is not set: run the end-to-end tests through ctest")
    if not os.path.exists(value):
        raise RuntimeError(f"{variable} names a missing path: {value}")
    return value


def _guarded(argv):
    """The command line run so that the child is killed when this process dies."""
    if shutil.which("setpriv"):
        return ["setpriv", "--pdeathsig", "KILL", "--", *argv]
    return list(argv)


def _stop_process(process, timeout=5.0):
    """Terminates a process group started with start_new_session, then kills it if needed."""
    if process is None or process.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, timeout), (signal.SIGKILL, timeout)):
        with contextlib.suppress(ProcessLookupError, PermissionError):
            os.killpg(process.pid, sig)
        try:
            process.wait(timeout=wait)
            return
        except subprocess.TimeoutExpired:
            continue


class OutputLines:
    """The lines of one output stream of a child, collected by a reader thread."""

    def __init__(self, stream, name):
        self.name = name
        self._lines = []
        self._closed = False
        self._condition = threading.Condition()
        self._thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            with self._condition:
                self._lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self._condition.notify_all()
        stream.close()
        with self._condition:
            self._closed = True
            self._condition.notify_all()

    def lines(self):
        with self._condition:
            return list(self._lines)

    def matching(self, pattern):
        regex = re.compile(pattern)
        return [line for line in self.lines() if regex.search(line)]

    def wait_for(self, pattern, timeout=LINE_TIMEOUT, start=0):
        """The first line from index `start` on that matches; None after the deadline."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self._condition:
            index = start
            while True:
                while index < len(self._lines):
                    match = regex.search(self._lines[index])
                    if match:
                        return match
                    index += 1
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self._closed:
                    return None
                self._condition.wait(remaining)

    def count(self):
        with self._condition:
            return len(self._lines)

    def join(self, timeout):
        self._thread.join(timeout)


class App:
    """An application started in a session, with its standard output and error as lines."""

    def __init__(self, session, name, argv, env):
        self.session = session
        self.name = name
        self.argv = argv
        self.process = subprocess.Popen(
            _guarded(argv), env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, start_new_session=True, cwd=session.home)
        self.stdout = OutputLines(self.process.stdout, "stdout")
        self.stderr = OutputLines(self.process.stderr, "stderr")

    @property
    def pid(self):
        return self.process.pid

    def alive(self):
        return self.process.poll() is None

    def expect(self, stream, pattern, timeout=LINE_TIMEOUT, start=0):
        """Waits for a matching line; fails the test with the output so far if none comes."""
        lines = getattr(self, stream)
        match = lines.wait_for(pattern, timeout, start)
        if match is None:
            self.session.capture(f"no-{stream}-line")
            state = "running" if self.alive() else f"exited with {self.process.returncode}"
            raise AssertionError(
                f"{self.name} ({state}) printed no line matching {pattern!r} on {stream} "
                f"within {timeout:g} s; {stream} so far:\n" + "\n".join(lines.lines()[-40:]))
        return match

    def mark(self, stream):
        """An index for expect(start=...): only lines printed after this call count."""
        return getattr(self, stream).count()

    def menus(self, timeout=LINE_TIMEOUT):
        """The menubars of the application's windows as {window title: {menu path: [item
        titles]}} ("---" for separators, "" for the menubar's own path), read by the menu-dump
        module. That module must be in the application's GTK3_MODULES and the application
        past its start (before, SIGUSR1 would end it)."""
        mark = self.mark("stderr")
        os.kill(self.pid, signal.SIGUSR1)
        self.expect("stderr", r"^MENUDUMP done$", timeout, start=mark)
        windows = {}
        current = None
        for line in self.stderr.lines()[mark:]:
            if line == "MENUDUMP done":
                break
            fields = line.split("\t")
            if fields[0] == "MENUBAR" and len(fields) == 2:
                current = windows.setdefault(fields[1], {})
            elif fields[0] == "MENU" and len(fields) >= 2 and current is not None:
                current[fields[1]] = fields[2:]
        return windows

    def wait_exit(self, timeout=LINE_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        _stop_process(self.process)
        self.stdout.join(2.0)
        self.stderr.join(2.0)

    def save_output(self, folder, prefix):
        for stream in (self.stdout, self.stderr):
            path = os.path.join(folder, f"{prefix}-{self.name}.{stream.name}")
            with open(path, "w", encoding="utf-8") as file:
                file.write("\n".join(stream.lines()) + "\n")


class Session:
    """Xvfb, an optional private D-Bus, a fresh home folder and the applications of one test."""

    def __init__(self, test_id, dbus=False, artifacts=None):
        self.test_id = re.sub(r"[^A-Za-z0-9_.-]+", "_", test_id)
        self.want_dbus = dbus
        self.artifacts = artifacts or os.environ.get("MIRABO_E2E_ARTIFACTS") or os.path.join(
            tempfile.gettempdir(), "mirabo-e2e-artifacts")
        self.display = None
        self.home = None
        self.apps = []
        self._xvfb = None
        self._dbus = None
        self._bus_address = None
        self._captured = False

    # Life cycle -------------------------------------------------------------------------

    def __enter__(self):
        try:
            self.home = tempfile.mkdtemp(prefix="mirabo-e2e-home-")
            for folder in (".config", ".local/share", ".cache", "runtime"):
                os.makedirs(os.path.join(self.home, folder), mode=0o700, exist_ok=True)
            self._start_xvfb()
            if self.want_dbus:
                self._start_dbus()
        except BaseException:
            self._cleanup()
            raise
        return self

    def __exit__(self, kind, value, traceback):
        if kind is not None:
            self.capture("failure")
        self._cleanup()
        return False

    def _cleanup(self):
        for app in reversed(self.apps):
            app.stop()
        _stop_process(self._dbus)
        _stop_process(self._xvfb)
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)

    def _start_xvfb(self):
        # -displayfd lets the server pick a free display number and report it once it accepts
        # connections, so parallel tests never race for the same number.
        read_end, write_end = os.pipe()
        try:
            self._xvfb = subprocess.Popen(
                _guarded(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp", "-noreset"]),
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, start_new_session=True)
            os.close(write_end)
            write_end = None
            number = self._read_line(read_end, STARTUP_TIMEOUT)
        finally:
            if write_end is not None:
                os.close(write_end)
            os.close(read_end)
        if not number.isdigit():
            raise RuntimeError(f"Xvfb did not report a display (got {number!r})")
        self.display = ":" + number
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while self.run(["xdpyinfo"], check=False).returncode != 0:
            if time.monotonic() > deadline or self._xvfb.poll() is not None:
                raise RuntimeError(f"Xvfb on {self.display} does not answer")
            time.sleep(0.05)

    @staticmethod
    def _read_line(fd, timeout):
        data = b""
        deadline = time.monotonic() + timeout
        while not data.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                break
            ready, _, _ = select.select([fd], [], [], remaining)
            if not ready:
                break
            chunk = os.read(fd, 64)
            if not chunk:
                break
            data += chunk
        return data.decode("ascii", "replace").strip()

    def _start_dbus(self):
        read_end, write_end = os.pipe()
        try:
            self._dbus = subprocess.Popen(
                _guarded(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                          f"--print-address={write_end}"]),
                pass_fds=(write_end,), env=self._base_env(), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
            os.close(write_end)
            write_end = None
            self._bus_address = self._read_line(read_end, STARTUP_TIMEOUT)
        finally:
            if write_end is not None:
                os.close(write_end)
            os.close(read_end)
        if not self._bus_address:
            raise RuntimeError("dbus-daemon did not report an address")

    # Environment and applications --------------------------------------------------------

    def _base_env(self):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            # Keep the applications away from the desktop's services: no accessibility bridge,
            # settings in memory, no GVfs daemons.
            "NO_AT_BRIDGE": "1",
            "GSETTINGS_BACKEND": "memory",
            "GIO_USE_VFS": "local",
            "GIO_USE_VOLUME_MONITOR": "unix",
        }
        if self.display:
            env["DISPLAY"] = self.display
        # Without a bus of our own, point at none: GLib would otherwise autolaunch a daemon
        # that outlives the test.
        env["DBUS_SESSION_BUS_ADDRESS"] = self._bus_address or (
            "unix:path=" + os.path.join(self.home, "runtime", "no-bus"))
        return env

    def env(self, modules=None, extra=None):
        env = self._base_env()
        if modules:
            env["GTK3_MODULES"] = ":".join(modules)
        env.update(extra or {})
        return env

    def start(self, argv, name=None, modules=None, extra_env=None):
        """Starts an application in this session; GTK3_MODULES is set to `modules` if given."""
        app = App(self, name or os.path.basename(argv[0]), list(argv),
                  self.env(modules, extra_env))
        self.apps.append(app)
        return app

    def run(self, argv, check=True, timeout=COMMAND_TIMEOUT, env=None):
        """Runs a short command against this session's display, with a deadline. xdotool
        warns about harmless things on stderr, so only the exit status decides."""
        result = subprocess.run(
            argv, env=env or self._base_env(), stdin=subprocess.DEVNULL, capture_output=True,
            timeout=timeout, check=False)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}): "
                                 f"{result.stderr.decode(errors='replace').strip()}")
        return result

    # Driving with xdotool ----------------------------------------------------------------

    def wait_window(self, name_pattern, app=None, timeout=STARTUP_TIMEOUT):
        """The id of a visible window whose name matches; fails after the deadline."""
        argv = ["xdotool", "search", "--sync", "--onlyvisible"]
        if app is not None:
            argv += ["--all", "--pid", str(app.pid)]  # without --all either would do
        argv += ["--name", name_pattern]
        try:
            result = self.run(argv, check=False, timeout=timeout)
        except subprocess.TimeoutExpired:
            result = None
        if result is None or result.returncode != 0 or not result.stdout.split():
            self.capture("missing-window")
            raise AssertionError(f"no visible window named {name_pattern!r} within {timeout:g} s")
        return result.stdout.split()[0].decode()

    def window_name(self, window):
        return self.run(["xdotool", "getwindowname", window]).stdout.decode().strip()

    def wait_window_name(self, window, pattern, timeout=LINE_TIMEOUT):
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        name = self.window_name(window)
        while not regex.search(name):
            if time.monotonic() > deadline:
                self.capture("window-name")
                raise AssertionError(f"window {window} is named {name!r}, never {pattern!r}")
            time.sleep(0.05)
            name = self.window_name(window)
        return name

    def geometry(self, window):
        """(x, y, width, height) of a window, from xdotool getwindowgeometry --shell."""
        text = self.run(["xdotool", "getwindowgeometry", "--shell", window]).stdout.decode()
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def focus(self, window):
        """Gives a window the keyboard focus; there is no window manager to do it."""
        self.run(["xdotool", "windowfocus", "--sync", window])

    def key(self, *keys, delay_ms=60):
        """Presses keys in order on the focused window ("F10", "ctrl+q", "alt+e")."""
        self.run(["xdotool", "key", "--delay", str(delay_ms), *keys])

    def click(self, x, y, button=1):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)])

    # Evidence ----------------------------------------------------------------------------

    def screenshot(self, path):
        if self.display is None or shutil.which("import") is None:
            return False
        with contextlib.suppress(subprocess.TimeoutExpired):
            return self.run(["import", "-window", "root", path], check=False,
                            timeout=COMMAND_TIMEOUT).returncode == 0
        return False

    def capture(self, reason):
        """Saves a screenshot and every application's output, once per session."""
        if self._captured:
            return
        self._captured = True
        os.makedirs(self.artifacts, exist_ok=True)
        prefix = f"{self.test_id}-{reason}"
        self.screenshot(os.path.join(self.artifacts, prefix + ".png"))
        for app in self.apps:
            app.save_output(self.artifacts, prefix)


class E2ETestCase(unittest.TestCase):
    """Base of the end-to-end tests: sessions named after the test, paths of the build."""

    def session(self, dbus=False):
        return Session(self.id(), dbus=dbus)

    @staticmethod
    def loader():
        return build_path("MIRABO_LOADER")

    @staticmethod
    def sample_host():
        return build_path("MIRABO_SAMPLE_HOST")

    @staticmethod
    def menu_dump():
        return build_path("MIRABO_MENU_DUMP")

    @staticmethod
    def stand_in_bundle():
        return build_path("MIRABO_TEST_BUNDLE")

    @staticmethod
    def install_bundle(home, bundle, folder="Tests", name=None):
        """Copies a bundle folder to ~/Library/InputManagers/<folder>/<name>; returns it."""
        target = os.path.join(home, "Library", "InputManagers", folder,
                              name or os.path.basename(bundle))
        shutil.copytree(bundle, target, symlinks=True)
        return target

    def assertAlive(self, app):
        self.assertTrue(app.alive(), f"{app.name} exited with {app.process.returncode}; "
                        "stderr:\n" + "\n".join(app.stderr.lines()[-40:]))
