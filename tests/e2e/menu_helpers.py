"""Choosing the suite's items from a host's menus as a user does: a host started with the
loader and the accessibility bridge, the path of titles down to an item found on the
accessibility bus, and the keys that open the menus along it typed with xdotool.

Standard library only."""

from suite_helpers import menu_keys, menu_path, wait_tree


def item_path(tree, title):
    """The titles from a menubar menu down to the first item with the title, or None."""
    return menu_path(tree, lambda node, trail: node["name"] == title and node["role"] != "menu")


class HostMenus:
    """For an E2ETestCase: starting a host with the loader and choosing its menu items."""

    def start_host(self, session, argv, name):
        return session.start(argv, name=name, modules=[self.loader()],
                             extra_env={"NO_AT_BRIDGE": "0"})

    def choose(self, session, app, window, title):
        """Chooses the first menu item with the title by the keyboard; answers the tree the
        item was found in."""
        tree = wait_tree(session, app, lambda t: item_path(t, title))
        self.assertIsNotNone(tree, f"no menu item {title!r}")
        session.focus(window)
        session.key(*menu_keys(tree, item_path(tree, title)))
        return tree
