"""Every interface file the project ships (the suite's panels and the installer's window) is
a GtkBuilder file that GTK's own tools accept: `gtk-builder-tool validate` builds it with
GTK's builder (classes, properties and signals checked against GTK's types) under Xvfb."""

import glob
import os
import shutil
import unittest

from harness import E2ETestCase, requires_x

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
# Every .ui file below resources/, wherever a new one is put.
UI_FILES = sorted(glob.glob(os.path.join(RESOURCES, "**", "*.ui"), recursive=True))


@requires_x
@unittest.skipIf(shutil.which("gtk-builder-tool") is None, "no gtk-builder-tool (libgtk-3-bin)")
class InterfaceFilesTest(E2ETestCase):
    def test_gtk_validates_every_file(self):
        names = [os.path.relpath(f, RESOURCES) for f in UI_FILES]
        for shipped in ("ui/Preferences.ui", "ui/Mirabo.ui", "installer/MiraboHelper.ui"):
            self.assertIn(shipped, names)
        with self.session() as session:
            for path in UI_FILES:
                with self.subTest(file=os.path.relpath(path, RESOURCES)):
                    result = session.run(["gtk-builder-tool", "validate", path], check=False,
                                         env=session.env())
                    output = (result.stdout + result.stderr).decode("utf-8", "replace")
                    self.assertEqual(result.returncode, 0, output)
                    self.assertNotIn("WARNING", output)
                    self.assertNotIn("CRITICAL", output)
