#pragma once

#include <gtk/gtk.h>

#include <memory>

namespace tk {

class View;
class Image;

// Views the GTK backend shows as GTK widgets of their own, kept in step with the toolkit
// view both ways: a TableView as a GtkTreeView in a GtkScrolledWindow (GtkTableView.cpp), a
// TextView as a GtkTextView in a GtkScrolledWindow (GtkTextViews.cpp). The window peer asks
// here for each view it shows; a native view's subviews are not shown apart.
bool gtkIsNativeView(const View& view);
// A new widget (floating) for the view; it lives as long as GTK keeps it and lets go of the
// view when destroyed. Null for a view that is not native.
GtkWidget* gtkMakeNativeView(const std::shared_ptr<View>& view);

GtkWidget* gtkMakeTableView(const std::shared_ptr<View>& view);
GtkWidget* gtkMakeTextView(const std::shared_ptr<View>& view);

// A pixbuf of the toolkit image (a new reference), null for none.
GdkPixbuf* gtkPixbufOfImage(const Image& image);

}  // namespace tk
