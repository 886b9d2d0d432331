#pragma once

#include <gtk/gtk.h>

#include <memory>

namespace tk {

class View;
class Image;
struct GtkWidgetKind;

// Views the GTK backend shows as GTK widgets of their own, kept in step with the toolkit
// view both ways: a TableView as a GtkTreeView (GtkTableView.cpp), a TextView as a
// GtkTextView (GtkTextViews.cpp). Each is wrapped in a GtkScrolledWindow of its own unless
// its container is a scrolled window already. The bridge between view and widget lives as
// long as the widget and lets go of the view when the widget is destroyed.
GtkWidget* gtkMakeTableView(const std::shared_ptr<View>& view, bool scrolls);
GtkWidget* gtkMakeTextView(const std::shared_ptr<View>& view, bool scrolls);

// The rows of the window peer's widget table for them.
const GtkWidgetKind& gtkTableWidgetKind();
const GtkWidgetKind& gtkTextViewWidgetKind();

// A pixbuf of the toolkit image (a new reference), null for none.
GdkPixbuf* gtkPixbufOfImage(const Image& image);

}  // namespace tk
