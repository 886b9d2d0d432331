#pragma once

#include <gtk/gtk.h>

#include "platform/ui/View.h"

namespace tk {

// Whether a GTK menu (or the popup menu at the root of the menus above it) is a view's context
// menu, as opposed to a combo box's or menu button's list, a toolbar's overflow, a menubar's
// menu, or a menu of the suite's own:
// - a menu GTK handed to a view's "populate-popup" (text views, entries, selectable labels),
// - a menu attached to a widget that is a view (not a button, combo box, tool item, toolbar,
//   menu shell or window: the suite's own pop-ups attach to their window), however it was
//   popped up, or
// - a menu attached to nothing or to a window that appeared in answer to a right-button press
//   or the menu key (Menu, Shift+F10), or within moments of a view of that window asking for
//   its context menu (a host's own menu shown in place of the view's).
// Example: a GtkTextView's menu -> true; a GtkComboBox's menu, a GtkMenuButton's menu, the
// "Edit" menu of a menubar -> false.
bool gtkIsViewContextMenu(GtkWidget* menu);
// Whether a menu item being activated was chosen in a view's context menu: it is in one (see
// above), or it was on the first level of one (or hangs from an item that was) when that menu
// closed just now. GTK closes a menu before it activates the chosen item, and a host that
// lends items of a menu of its own to the view's menu takes them back when it closes, into a
// menu attached to its window that is never shown itself.
// Example: Select All chosen in a view's menu whose items the host moved in and back out ->
// true; the same item activated through the host's own menu at another time -> false.
bool gtkIsViewContextMenuItem(GtkWidget* item);
// Starts noting the menus handed to views and those shown without an owner, for the question
// above; harmless to call again.
void gtkWatchContextMenus();

// The content view of a host window's proxy. The host's widgets are GTK's, not the toolkit's,
// so the view stands for all of them: asked for a context menu at a point, it finds the
// deepest host widget there and answers the menu GTK builds for that widget when the
// keyboard asks for it, mirrored with items that perform the real GTK items. Widgets without
// a context menu of their own (anything but text views, entries and selectable labels, and
// what lies inside them) answer none.
class GtkHostContentView final : public View {
public:
    explicit GtkHostContentView(GtkWindow* window);
    ~GtkHostContentView() override;
    GtkHostContentView(const GtkHostContentView&) = delete;
    GtkHostContentView& operator=(const GtkHostContentView&) = delete;

    std::shared_ptr<Menu> menuForEvent(const Event& event) override;

private:
    GtkWindow* window_;  // not owned; cleared when the window goes
};

}  // namespace tk
