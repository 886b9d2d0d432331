"""Several applications share the global definition files: a global text snippet written by
one host (here the test writes the file exactly as a host does, whole and by rename) reaches
another running host when that host becomes active again, shows in its Text Snippets menu, and
chosen there arrives in that host's text view."""

import os
import plistlib
import time
import unittest

from harness import E2ETestCase, requires_x
from snippet_helpers import snippet_titles, text_of
from suite_helpers import accessibility_missing, install_suite, menu_keys, menubar_menus, wait_tree
from menu_helpers import item_path

ACCESSIBILITY_MISSING = accessibility_missing()


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class GlobalDefinitionsTest(E2ETestCase):
    def start_host(self, session, title):
        app = session.start([self.sample_host(), "--title", title, "--lines", "1"], name=title,
                            modules=[self.loader()], extra_env={"NO_AT_BRIDGE": "0"})
        return app, session.wait_window(f"^{title}$", app)

    def test_global_change_reaches_another_host_on_activation(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            writer, writer_window = self.start_host(session, "Writer Host")
            reader, reader_window = self.start_host(session, "Reader Host")
            tree = wait_tree(session, reader, lambda t: "Mirabo" in [
                m["name"] for m in menubar_menus(t)[0]["children"]] if menubar_menus(t) else False)
            self.assertIsNotNone(tree, "the suite did not start in the reader host")
            self.assertNotIn("Greeting", snippet_titles(tree))

            # The reader goes to the background; the writer saves a global snippet. Focus
            # moving between two windows of one application is no change of application, so
            # the host waits a moment before it counts itself inactive: so does the user here.
            session.focus(writer_window)
            time.sleep(1.0)
            folder = os.path.join(session.home, "Library", "Application Support", "Mirabo")
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, "MiraboTextSnippets.plist")
            with open(path + ".new", "wb") as file:
                plistlib.dump([{"Path": "Hello from the writer", "Trigger": "Greeting",
                                "Selector": "", "isGlobal": True}], file)
            os.replace(path + ".new", path)

            # The reader becomes active again and picks the snippet up.
            session.focus(reader_window)
            tree = wait_tree(session, reader, lambda t: "Greeting" in snippet_titles(t))
            if tree is None:
                session.capture("snippet-not-picked-up")
            self.assertIsNotNone(tree, "the reader host did not pick up the global snippet")

            # Chosen from the reader's menu, the snippet another host wrote arrives at the
            # cursor of the reader's text view.
            session.focus(reader_window)
            session.key("ctrl+a")
            session.key(*menu_keys(tree, item_path(tree, "Greeting")))
            typed = wait_tree(session, reader, lambda t: text_of(t) == "Hello from the writer")
            if typed is None:
                session.capture("snippet-not-inserted")
            self.assertIsNotNone(typed, "the global snippet did not arrive in the reader host")
            self.assertAlive(writer)
            self.assertAlive(reader)


if __name__ == "__main__":
    unittest.main()
