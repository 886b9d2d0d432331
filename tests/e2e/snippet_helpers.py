"""Text snippets files and menus as the end-to-end tests see them: a snippets file written as
a host writes it, the Text Snippets menu read through the menu-dump module, and its titles and
a text view's text read from the accessibility tree.

Standard library only."""

import os
import plistlib

from suite_helpers import find_node, menu_path, menubar_menus, nodes

FIXED = ["Edit Text Snippets\u2026", "---"]


def settings_folder(home):
    folder = os.path.join(home, "Library", "Application Support", "Mirabo")
    os.makedirs(folder, exist_ok=True)
    return folder


def write_snippets(path, titles, is_global):
    """A snippets file written as a host writes it: whole, then renamed into place."""
    entries = [{"Path": f"Text of {title}", "Trigger": title, "Selector": "",
                "isGlobal": is_global} for title in titles]
    with open(path + ".new", "wb") as file:
        plistlib.dump(entries, file, fmt=plistlib.FMT_BINARY)
    os.replace(path + ".new", path)


def snippets_menu(app):
    """{menu path: titles} of the host's Text Snippets menu and the menus below it, or None
    while it is not there."""
    for menus in app.menus().values():
        for path in menus:
            if path.endswith("Mirabo/Text Snippets"):
                return {p[len(path):]: titles for p, titles in menus.items()
                        if p == path or p.startswith(path + "/")}
    return None


def shown_entries(app):
    """The top level of the Text Snippets menu below its fixed items, or None."""
    menu = snippets_menu(app)
    if not menu or menu[""][:2] != FIXED:
        return None
    return menu[""][2:]


def snippet_titles(tree):
    """The titles in the Text Snippets menu of the first menubar menu's Mirabo submenu, from
    an accessibility tree; empty while there is none."""
    menus = menubar_menus(tree)
    mirabo = find_node(menus[0], role="menu", name="Mirabo") if menus else None
    snippets = find_node(mirabo, role="menu", name="Text Snippets") if mirabo else None
    return [] if snippets is None else [c["name"] for c in snippets["children"]]


def text_of(tree):
    """The text of the first text widget of an accessibility tree, or None."""
    found = [n.get("text") for n in nodes(tree) if n.get("role") == "text"]
    return found[0] if found else None


def submenu_path(tree, title):
    """The titles from a menubar menu down to the first submenu with the title, or None."""
    return menu_path(tree, lambda node, trail: node["name"] == title and node["role"] == "menu")
