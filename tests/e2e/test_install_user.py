"""scripts/install-user.sh: it puts the bundle and the loader in place, appends the loader to
the gtk-modules setting without disturbing anything else, is idempotent, and --uninstall takes
back exactly what it added. Then a real host loads the bundle through that setting alone."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import E2ETestCase, build_path, requires_x

LOADER = "{home}/.local/lib/mirabo/libmirabo-loader.so"

# (name, settings.ini before, after installing, after uninstalling; None: no file)
SETTINGS_CASES = [
    ("no file", None,
     "[Settings]\ngtk-modules={loader}\n",
     "[Settings]\n"),
    ("other keys", "[Settings]\ngtk-theme-name=Adwaita\n",
     "[Settings]\ngtk-theme-name=Adwaita\ngtk-modules={loader}\n",
     "[Settings]\ngtk-theme-name=Adwaita\n"),
    ("other modules", "[Settings]\ngtk-modules=appmenu-gtk-module\ngtk-theme-name=Adwaita\n",
     "[Settings]\ngtk-modules=appmenu-gtk-module:{loader}\ngtk-theme-name=Adwaita\n",
     "[Settings]\ngtk-modules=appmenu-gtk-module\ngtk-theme-name=Adwaita\n"),
    ("other groups", "# mine\n[Other]\nkey=value\n",
     "# mine\n[Other]\nkey=value\n\n[Settings]\ngtk-modules={loader}\n",
     "# mine\n[Other]\nkey=value\n\n[Settings]\n"),
    ("group ends before another",
     "[Settings]\ngtk-theme-name=Adwaita\n\n[Other]\ngtk-modules=elsewhere\n",
     "[Settings]\ngtk-theme-name=Adwaita\ngtk-modules={loader}\n\n[Other]\ngtk-modules=elsewhere\n",
     "[Settings]\ngtk-theme-name=Adwaita\n\n[Other]\ngtk-modules=elsewhere\n"),
    ("already listed", "[Settings]\ngtk-modules = a:{loader}:b\n",
     "[Settings]\ngtk-modules = a:{loader}:b\n",
     "[Settings]\ngtk-modules=a:b\n"),
    ("listed with a tilde", "[Settings]\ngtk-modules=~/.local/lib/mirabo/libmirabo-loader.so\n",
     "[Settings]\ngtk-modules=~/.local/lib/mirabo/libmirabo-loader.so\n",
     "[Settings]\n"),
    ("no final line break", "[Settings]\ngtk-theme-name=Adwaita",
     "[Settings]\ngtk-theme-name=Adwaita\ngtk-modules={loader}\n",
     "[Settings]\ngtk-theme-name=Adwaita\n"),
    ("commented key", "[Settings]\n#gtk-modules=old\n",
     "[Settings]\n#gtk-modules=old\ngtk-modules={loader}\n",
     "[Settings]\n#gtk-modules=old\n"),
]


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


class InstallUserTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="mirabo-install-home-")
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        self.settings = os.path.join(self.home, ".config", "gtk-3.0", "settings.ini")
        self.loader = LOADER.format(home=self.home)

    def script(self, *arguments, check=True):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home}
        result = subprocess.run(
            [build_path("MIRABO_INSTALL_USER"), *arguments], env=env, capture_output=True,
            text=True, timeout=60, check=False)
        if check:
            self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def install(self):
        return self.script("--bundle", build_path("MIRABO_TEST_BUNDLE"),
                           "--loader", build_path("MIRABO_LOADER"))

    def write_settings(self, text):
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "w", encoding="utf-8") as file:
            file.write(text)

    def test_settings_keep_everything_but_our_entry(self):
        for name, before, installed, uninstalled in SETTINGS_CASES:
            with self.subTest(name):
                if os.path.exists(self.settings):
                    os.unlink(self.settings)
                if before is not None:
                    self.write_settings(before.format(loader=self.loader))
                self.install()
                self.assertEqual(read(self.settings), installed.format(loader=self.loader))
                self.install()
                self.assertEqual(read(self.settings), installed.format(loader=self.loader))
                self.script("--uninstall")
                self.assertEqual(read(self.settings), uninstalled.format(loader=self.loader))

    def test_files_are_put_in_place_and_taken_away(self):
        other = os.path.join(self.home, "Library", "InputManagers", "Other", "Other.bundle")
        os.makedirs(other)
        self.install()
        bundle = os.path.join(self.home, "Library", "InputManagers", "Mirabo", "Mirabo.bundle")
        source = build_path("MIRABO_TEST_BUNDLE")
        for part in ("Contents/Info.plist", "Contents/Linux/test-bundle.so",
                     "Contents/Resources/greeting.txt"):
            with open(os.path.join(source, part), "rb") as a, \
                    open(os.path.join(bundle, part), "rb") as b:
                self.assertEqual(a.read(), b.read(), part)
        with open(build_path("MIRABO_LOADER"), "rb") as a, open(self.loader, "rb") as b:
            self.assertEqual(a.read(), b.read())

        self.script("--uninstall")
        self.assertFalse(os.path.exists(os.path.dirname(bundle)))
        self.assertFalse(os.path.exists(os.path.dirname(self.loader)))
        self.assertTrue(os.path.isdir(other))
        self.script("--uninstall")  # Nothing left to remove is not an error.

    def test_a_linked_settings_file_stays_a_link(self):
        dotfiles = os.path.join(self.home, "dotfiles")
        os.makedirs(dotfiles)
        target = os.path.join(dotfiles, "settings.ini")
        with open(target, "w", encoding="utf-8") as file:
            file.write("[Settings]\ngtk-theme-name=Adwaita\n")
        os.makedirs(os.path.dirname(self.settings))
        os.symlink(target, self.settings)
        self.install()
        self.assertTrue(os.path.islink(self.settings))
        self.assertEqual(read(target),
                         f"[Settings]\ngtk-theme-name=Adwaita\ngtk-modules={self.loader}\n")

    def test_missing_build_products_change_nothing(self):
        self.write_settings("[Settings]\n")
        result = self.script("--bundle", os.path.join(self.home, "nowhere.bundle"),
                             "--loader", build_path("MIRABO_LOADER"), check=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no bundle at", result.stderr)
        self.assertEqual(read(self.settings), "[Settings]\n")
        self.assertFalse(os.path.exists(os.path.join(self.home, "Library")))


@requires_x
class InstalledLoaderTest(E2ETestCase):
    def test_hosts_load_the_bundle_through_the_setting(self):
        with self.session() as session:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": session.home,
                   "XDG_CONFIG_HOME": os.path.join(session.home, ".config")}
            for arguments, loaded in (
                    (["--bundle", self.stand_in_bundle(), "--loader", self.loader()], 1),
                    (["--uninstall"], 0)):
                subprocess.run([build_path("MIRABO_INSTALL_USER"), *arguments], env=env,
                               capture_output=True, timeout=60, check=True)
                # No GTK3_MODULES: only the setting can bring the loader in.
                app = session.start([self.sample_host()])
                app.expect("stdout", r"^READY")
                if loaded:
                    app.expect("stderr", r"^TESTBUNDLE added Loaded to Sample Host$")
                self.assertEqual(len(app.stderr.matching(r"^TESTBUNDLE loaded in")), loaded)
                app.stop()


if __name__ == "__main__":
    unittest.main()
