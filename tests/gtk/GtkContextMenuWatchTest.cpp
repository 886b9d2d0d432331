// Watching the context menus of the host's views must not make a view class the host has not
// made: GTK searches the key bindings of every class made so far on every key press, so a
// class made for nothing costs every key press of the host. Runs without a display: only
// GObject's type system is asked.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/backends/gtk/GtkHostViews.h"

namespace {

TEST(GtkContextMenuWatchTest, WatchingMakesNoViewClassTheHostHasNotMade) {
    const GType views[] = {GTK_TYPE_TEXT_VIEW, GTK_TYPE_ENTRY, GTK_TYPE_LABEL};
    for (GType view : views) {
        ASSERT_EQ(g_type_class_peek(view), nullptr) << g_type_name(view);
    }
    tk::gtkWatchContextMenus();
    tk::gtkWatchContextMenus();
    for (GType view : views) {
        EXPECT_EQ(g_type_class_peek(view), nullptr) << g_type_name(view);
    }
}

}  // namespace
