#pragma once

#include <gtk/gtk.h>

#include "platform/ui/View.h"

namespace tk {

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
