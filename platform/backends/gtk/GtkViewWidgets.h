#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace tk {

class GtkWindowPeer;
struct GtkWidgetKind;

// One view of a suite window shown as a GTK widget: the peer keeps one per view that a
// widget kind claims, in the order of the view tree.
struct GtkViewItem {
    GtkWindowPeer* peer = nullptr;
    std::weak_ptr<View> view;
    const GtkWidgetKind* kind = nullptr;
    GtkWidget* widget = nullptr;
    Rect frame;                   // where the widget was last put, in GTK's coordinates
    const void* image = nullptr;  // the toolkit image a button shows now

    template <class T>
    std::shared_ptr<T> viewAs() const {
        return std::dynamic_pointer_cast<T>(view.lock());
    }
    // True while the peer writes the view's state into the widget: the widget's signals
    // then report the peer's own changes, not the user's.
    bool syncing() const;
};

// A row of the widget table: which views a kind shows and how. The kinds are tried in the
// order of gtkWidgetKinds(); the first that claims a view shows it. A kind lives in a file of
// its own (GtkWidget<Kind>.cpp) with its GTK signal handlers, which read the user's changes
// back into the view (typing into a field, a click on a button) unless item.syncing().
struct GtkWidgetKind {
    const char* name;
    // Whether this kind shows the view.
    bool (*claims)(const View& view);
    // Makes the widget (not yet shown or placed) and connects its signals with the item as
    // their data; the item outlives the widget's signal connections.
    GtkWidget* (*make)(GtkViewItem& item);
    // Brings the widget up to date with the view: text, title, state, image. Frames and
    // sensitivity are the peer's.
    void (*sync)(GtkViewItem& item, View& view);
    // Whether the view's subviews are looked at too (a view that draws itself may hold
    // controls); the subviews of controls belong to the control.
    bool showsSubviews = false;
    // Whether the widget is drawn again when the window displays.
    bool redrawsOnDisplay = false;
    // Whether the widget takes GTK's focus when the view becomes the first responder.
    bool takesFocus = false;
};

// The table, in the order kinds are tried.
const std::vector<const GtkWidgetKind*>& gtkWidgetKinds();

// The kind that shows the view, or null when none does (its subviews may still be shown).
const GtkWidgetKind* gtkWidgetKindFor(const View& view);

// The built-in kinds, each in its own file.
const GtkWidgetKind& gtkEntryWidgetKind();   // editable text fields: GtkEntry
const GtkWidgetKind& gtkLabelWidgetKind();   // other text fields: GtkLabel
const GtkWidgetKind& gtkCheckWidgetKind();   // check boxes: GtkCheckButton
const GtkWidgetKind& gtkRadioWidgetKind();   // radio buttons: a GtkRadioButton group per matrix
const GtkWidgetKind& gtkScaleWidgetKind();   // sliders: GtkScale
const GtkWidgetKind& gtkButtonWidgetKind();  // other buttons: GtkButton, with their image
const GtkWidgetKind& gtkDrawnWidgetKind();   // views that draw themselves: GtkDrawingArea

}  // namespace tk
