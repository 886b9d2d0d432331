/*
 * Picks the widget kind for a view by asking the table's rows in order and taking the first that
 * claims it.
 */
#include "platform/backends/gtk/GtkViewWidgets.h"

#include "platform/backends/gtk/GtkWindowPeer.h"

namespace tk {

bool GtkViewItem::syncing() const {
    return peer && peer->isSyncing();
}

const std::vector<const GtkWidgetKind*>& gtkWidgetKinds() {
    // Controls before views that draw themselves: a control may draw itself too.
    static const std::vector<const GtkWidgetKind*> kinds = {
        &gtkEntryWidgetKind(), &gtkLabelWidgetKind(),  &gtkCheckWidgetKind(), &gtkRadioWidgetKind(),
        &gtkScaleWidgetKind(), &gtkButtonWidgetKind(), &gtkDrawnWidgetKind(),
    };
    return kinds;
}

// A Switch button meets both the check box and the button claims; it becomes a check box because
// that row comes earlier.
const GtkWidgetKind* gtkWidgetKindFor(const View& view) {
    for (const GtkWidgetKind* kind : gtkWidgetKinds()) {
        if (kind->claims(view)) {
            return kind;
        }
    }
    return nullptr;
}

}  // namespace tk
