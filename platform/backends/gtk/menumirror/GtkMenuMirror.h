#pragma once

#include <string>

#include "platform/ui/Menu.h"

namespace tk {

// The main menu mirrored from the host's first toplevel window that has a menubar (also the
// internal one of a GtkApplicationWindow), or, for an application without a menubar widget,
// built from its GtkApplication's menubar model. None when no such window or model exists
// yet. The mirror follows the host's changes to its menus and shows the suite's items that
// are inserted into the mirrored menus. Once a mirror exists, every performance of a host
// menu item in GTK goes through the toolkit's "performActionForItemAtIndex:". Later calls
// answer the same menu while it lives.
MenuPtr gtkMenuMirrorMainMenu();

// Starts noting the menu models the host makes, so that menus built from a model that no
// public call answers can be paired with it. Call it when the suite is loaded, before the
// host builds its menus; harmless to call again.
void gtkMenuMirrorPrepare();

// Changes of the suite's model-built menus reach GTK on the next pass of the main loop, all
// together; this shows them at once, for a reader of GTK's menus that cannot wait.
void gtkMenuMirrorShowPendingChanges();

// A menu tree as text, one item a line, two spaces of indent per level: the title (a line
// break in it written as "\n"), then the action in brackets, the key equivalent in angle
// brackets ("<ctrl+shift+s>"), and the marks "(disabled)", "(on)" and "(hidden)"; a separator
// is "---".
std::string gtkMenuMirrorTreeText(const MenuPtr& menu);

}  // namespace tk
