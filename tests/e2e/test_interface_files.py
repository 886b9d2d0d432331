"""Every interface file the suite ships is a GtkBuilder file that GTK's own tools accept:
`gtk-builder-tool validate` builds it with GTK's builder (classes, properties and signals
checked against GTK's types) under Xvfb."""

import glob
import os
import shutil
import unittest

from harness import E2ETestCase, requires_x

UI_FILES = sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                         "resources", "ui", "*.ui")))


@requires_x
@unittest.skipIf(shutil.which("gtk-builder-tool") is None, "no gtk-builder-tool (libgtk-3-bin)")
class InterfaceFilesTest(E2ETestCase):
    def test_gtk_validates_every_file(self):
        self.assertIn("Preferences.ui", [os.path.basename(f) for f in UI_FILES])
        with self.session() as session:
            for path in UI_FILES:
                with self.subTest(file=os.path.basename(path)):
                    result = session.run(["gtk-builder-tool", "validate", path], check=False,
                                         env=session.env())
                    output = (result.stdout + result.stderr).decode("utf-8", "replace")
                    self.assertEqual(result.returncode, 0, output)
                    self.assertNotIn("WARNING", output)
                    self.assertNotIn("CRITICAL", output)
