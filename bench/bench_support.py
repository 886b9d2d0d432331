"""What the whole-process benchmarks share: the built pieces they run (the probe modules
among them, built by CMake in <build>/bench/probes), and the homes they start hosts in."""

import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))


class Built:
    """The loader, the bundle and the sample host of a build folder; exits with a hint when
    one is missing."""

    def __init__(self, build):
        build = os.path.abspath(build)
        self.build = build
        self.loader = os.path.join(build, "stage", "lib", "libmirabo-loader.so")
        self.bundle = os.path.join(build, "stage", "Mirabo.bundle")
        self.sample_host = os.path.join(build, "samples", "host", "mirabo-sample-host")
        for path in (self.loader, os.path.join(self.bundle, "Contents", "Linux", "Mirabo.so"),
                     self.sample_host):
            if not os.path.exists(path):
                sys.exit(f"missing {path}: build the project first (cmake --build {build})")

    def probe(self, name):
        """The probe module built from bench/<name>.c."""
        path = os.path.join(self.build, "bench", "probes", f"{name}-probe.so")
        if not os.path.exists(path):
            sys.exit(f"missing {path}: build the probes first "
                     f"(cmake --build {self.build} --target bench-probes)")
        return path

    def install(self, home):
        """Installs the suite in a home as a user would have it."""
        shutil.copytree(self.bundle, os.path.join(home, "Library", "InputManagers", "Mirabo",
                                                  "Mirabo.bundle"), symlinks=True)


def make_home(folder, name):
    """A fresh home folder with the usual XDG folders."""
    home = os.path.join(folder, name)
    for sub in (".config", ".local/share", ".cache"):
        os.makedirs(os.path.join(home, sub))
    return home


def homes_with_and_without_suite(folder, built):
    """Two fresh homes: "bare" with nothing installed, "installed" with the suite."""
    homes = {name: make_home(folder, name) for name in ("bare", "installed")}
    built.install(homes["installed"])
    return homes


def run_probed(session, argv, modules, home, marker, extra=None, timeout=60):
    """Runs a host with the modules until it ends, and answers the fields of the first line
    of its error output that starts with the marker, and the monotonic microsecond at which
    it was spawned. A probe module ends the process once it has reported."""
    lines, start = run_probed_lines(session, argv, modules, home, marker, extra, timeout)
    return lines[0], start


def run_probed_lines(session, argv, modules, home, marker, extra=None, timeout=60):
    """Like run_probed, but answers the fields of every line that starts with the marker."""
    env = session.env(modules=modules, extra={"HOME": home, "NO_AT_BRIDGE": "1", **(extra or {})})
    start = time.monotonic_ns() // 1000
    process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=home)
    try:
        _, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise RuntimeError(f"{argv[0]} did not finish within {timeout} s")
    lines = [line.split() for line in err.decode("utf-8", "replace").splitlines()
             if line.startswith(marker)]
    if lines:
        return lines, start
    raise RuntimeError(f"{argv[0]} exited without a probe report:\n" +
                       err.decode("utf-8", "replace")[-2000:])


def choose_and_wait(session, fake, app, window, keys, pattern, timeout):
    """Walks the menus to the item (all keys but the last), then presses the last one as a
    real key press and waits for the probe's line matching pattern. Answers the match (None
    when none came within timeout) and the monotonic time of the press in seconds."""
    session.focus(window)
    session.key(*keys[:-1])
    time.sleep(0.3)  # the menu is open and drawn before the measured press
    mark = app.mark("stderr")
    pressed = time.monotonic()
    fake.key("Return", True)
    fake.key("Return", False)
    return app.stderr.wait_for(pattern, timeout, mark), pressed
