"""What the whole-process benchmarks share: the built pieces they run, the probe modules they
compile, and the homes they start hosts in."""

import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))


class Built:
    """The loader, the bundle and the sample host of a build folder; exits with a hint when
    one is missing."""

    def __init__(self, build):
        build = os.path.abspath(build)
        self.loader = os.path.join(build, "stage", "lib", "libmirabo-loader.so")
        self.bundle = os.path.join(build, "stage", "Mirabo.bundle")
        self.sample_host = os.path.join(build, "samples", "host", "mirabo-sample-host")
        for path in (self.loader, os.path.join(self.bundle, "Contents", "Linux", "Mirabo.so"),
                     self.sample_host):
            if not os.path.exists(path):
                sys.exit(f"missing {path}: build the project first (cmake --build {build})")

    def install(self, home):
        """Installs the suite in a home as a user would have it."""
        shutil.copytree(self.bundle, os.path.join(home, "Library", "InputManagers", "Mirabo",
                                                  "Mirabo.bundle"), symlinks=True)


def compile_probe(folder, source):
    """Compiles a probe GTK module from bench/<source> into the folder; answers its path."""
    probe = os.path.join(folder, os.path.splitext(source)[0] + "-probe.so")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "gtk+-3.0"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", probe,
                    os.path.join(ROOT, "bench", source), *flags], check=True)
    return probe


def make_home(folder, name):
    """A fresh home folder with the usual XDG folders."""
    home = os.path.join(folder, name)
    for sub in (".config", ".local/share", ".cache"):
        os.makedirs(os.path.join(home, sub))
    return home
