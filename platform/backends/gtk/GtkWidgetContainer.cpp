// Container views as real GTK containers: boxes, grids, scrolled windows, paned views, fixed
// areas and frames, packed as the interface file says, so that GTK lays suite windows out by
// the theme's fonts and sizes, and they resize like any GTK window.

#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/ui/ContainerView.h"

namespace tk {

namespace {

GtkOrientation orientationOf(const ContainerView& c) {
    return c.orientation() == ContainerView::Orientation::Vertical ? GTK_ORIENTATION_VERTICAL
                                                                   : GTK_ORIENTATION_HORIZONTAL;
}

// Fill leaves the switch and shares the final return, which also covers a value outside the enum.
GtkAlign alignOf(ContainerView::Align a) {
    switch (a) {
        case ContainerView::Align::Start:
            return GTK_ALIGN_START;
        case ContainerView::Align::End:
            return GTK_ALIGN_END;
        case ContainerView::Align::Center:
            return GTK_ALIGN_CENTER;
        case ContainerView::Align::Fill:
            break;
    }
    return GTK_ALIGN_FILL;
}

bool claims(const View& view) {
    return dynamic_cast<const ContainerView*>(&view) != nullptr;
}

// Reads the container's settings once, as sync never applies them again. The item's view must be
// alive and a ContainerView, which claims establishes; the pointer is used unchecked.
GtkWidget* make(GtkViewItem& item) {
    auto container = item.viewAs<ContainerView>();
    GtkWidget* widget = nullptr;
    switch (container->kind()) {
        case ContainerView::Kind::Box:
            widget = gtk_box_new(orientationOf(*container), container->spacing());
            gtk_box_set_homogeneous(GTK_BOX(widget), container->isHomogeneous());
            break;
        case ContainerView::Kind::Grid:
            widget = gtk_grid_new();
            gtk_grid_set_row_spacing(GTK_GRID(widget), container->rowSpacing());
            gtk_grid_set_column_spacing(GTK_GRID(widget), container->columnSpacing());
            gtk_grid_set_row_homogeneous(GTK_GRID(widget), container->isHomogeneous());
            gtk_grid_set_column_homogeneous(GTK_GRID(widget), container->isHomogeneous());
            break;
        case ContainerView::Kind::Scrolled:
            widget = gtk_scrolled_window_new(nullptr, nullptr);
            // With the NEVER policy there is no scrolling in that direction, so the window must be
            // large enough there for its child.
            gtk_scrolled_window_set_policy(
                GTK_SCROLLED_WINDOW(widget),
                container->hasHorizontalScroller() ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER,
                container->hasVerticalScroller() ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER);
            break;
        case ContainerView::Kind::Paned:
            widget = gtk_paned_new(orientationOf(*container));
            break;
        case ContainerView::Kind::Fixed:
            widget = gtk_fixed_new();
            break;
        case ContainerView::Kind::Frame:
            widget = gtk_frame_new(nullptr);
            // The frame has neither label nor shadow, so it draws no outline around its child.
            gtk_frame_set_shadow_type(GTK_FRAME(widget), GTK_SHADOW_NONE);
            break;
    }
    // A negative width is raised to 0 before the cast; -1 as a guint would become 4294967295.
    gtk_container_set_border_width(GTK_CONTAINER(widget),
                                   static_cast<guint>(std::max(0, container->borderWidth())));
    return widget;
}

void sync(GtkViewItem&, View&) {
    // What a container is does not change once it is made; its children are the peer's.
}

// Sets the child's alignment, expansion and margins, then packs it by the parent's kind. Both
// widgets must already be made. Calls should follow the order of the children, since boxes and
// paned views place them by order of arrival.
void addChild(GtkViewItem& parent, GtkViewItem& child, const View& childView) {
    auto container = parent.viewAs<ContainerView>();
    if (!container) {
        return;
    }
    const ContainerView::Packing p = container->packingOf(childView);
    GtkWidget* w = child.widget;
    gtk_widget_set_halign(w, alignOf(p.halign));
    gtk_widget_set_valign(w, alignOf(p.valign));
    // Expansion is set only when asked for. Even an explicit FALSE would mark the property as set,
    // and GTK would then stop deriving it from the child's own descendants.
    if (p.hexpand) {
        gtk_widget_set_hexpand(w, TRUE);
    }
    if (p.vexpand) {
        gtk_widget_set_vexpand(w, TRUE);
    }
    gtk_widget_set_margin_start(w, p.marginStart);
    gtk_widget_set_margin_end(w, p.marginEnd);
    gtk_widget_set_margin_top(w, p.marginTop);
    gtk_widget_set_margin_bottom(w, p.marginBottom);
    GtkWidget* c = parent.widget;
    switch (container->kind()) {
        case ContainerView::Kind::Box:
            // Children packed at the end run inwards from the far edge: the first one added is the
            // outermost.
            if (p.packEnd) {
                gtk_box_pack_end(GTK_BOX(c), w, p.expand, p.fill, static_cast<guint>(p.padding));
            } else {
                gtk_box_pack_start(GTK_BOX(c), w, p.expand, p.fill, static_cast<guint>(p.padding));
            }
            break;
        case ContainerView::Kind::Grid:
            // Left and top name the first cell, width and height the span: left 1, top 0, width 2,
            // height 1 covers columns 1 and 2 of row 0.
            gtk_grid_attach(GTK_GRID(c), w, p.left, p.top, p.width, p.height);
            break;
        case ContainerView::Kind::Paned:
            // The first child takes the first pane and the second the other; with both filled, a
            // further child is not packed.
            if (!gtk_paned_get_child1(GTK_PANED(c))) {
                gtk_paned_pack1(GTK_PANED(c), w, p.resize, p.shrink);
            } else if (!gtk_paned_get_child2(GTK_PANED(c))) {
                gtk_paned_pack2(GTK_PANED(c), w, p.resize, p.shrink);
            }
            break;
        case ContainerView::Kind::Fixed:
            gtk_fixed_put(GTK_FIXED(c), w, p.x, p.y);
            break;
        case ContainerView::Kind::Scrolled:
        case ContainerView::Kind::Frame:
            // One child; a scrolled window wraps one that cannot scroll in a viewport.
            if (!gtk_bin_get_child(GTK_BIN(c))) {
                gtk_container_add(GTK_CONTAINER(c), w);
            }
            break;
    }
}

}  // namespace

const GtkWidgetKind& gtkContainerWidgetKind() {
    // The first flag is showsSubviews: the children need widgets of their own to be packed.
    // Redrawing and focus stay off.
    static const GtkWidgetKind kind{"container", claims, make, sync, true, false, false, addChild};
    return kind;
}

}  // namespace tk
