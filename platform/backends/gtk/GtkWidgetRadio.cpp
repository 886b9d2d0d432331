// Radio buttons as GtkRadioButton widgets; the radio buttons of one matrix form one GTK group,
// led by the first widget made for that matrix. GTK keeps one member of a group active at all
// times, while a toolkit radio group may have none on (no cell for the stored value): each
// group has a hidden member, never shown, that is active then. A radio button the user turns
// on becomes the button's click (its matrix turns the others off and sends its action); the
// toggles GTK makes to the other members are not clicks.

#include <map>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/backends/gtk/GtkWindowPeer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"

namespace tk {

void syncToggleWidget(GtkViewItem& item, const Button& button);

namespace {

const char* const kNoneMember = "mirabo-radio-none";

// The widget leading each matrix's group while it lives.
std::map<const View*, GtkWidget*>& leaders() {
    static auto* m = new std::map<const View*, GtkWidget*>;
    return *m;
}

void leaderGone(gpointer matrix, GObject* widget) {
    auto it = leaders().find(static_cast<const View*>(matrix));
    if (it != leaders().end() && G_OBJECT(it->second) == widget) {
        leaders().erase(it);
    }
}

void dropNoneMember(gpointer none) {
    gtk_widget_destroy(GTK_WIDGET(none));
    g_object_unref(none);
}

void onToggled(GtkToggleButton* toggle, gpointer data) {
    auto* item = static_cast<GtkViewItem*>(data);
    if (item->syncing() || !gtk_toggle_button_get_active(toggle)) {
        return;
    }
    gtkGuard("Radio button", [&] {
        auto button = item->viewAs<Button>();
        if (button && button->state() == 0) {
            button->performClick();
        }
        if (item->peer) {
            item->peer->contentChanged();
        }
    });
}

bool claims(const View& view) {
    auto* button = dynamic_cast<const Button*>(&view);
    return button && button->buttonType() == ButtonType::Radio;
}

GtkWidget* make(GtkViewItem& item) {
    auto view = item.view.lock();
    const View* group = view ? view->superview().get() : nullptr;
    auto it = group ? leaders().find(group) : leaders().end();
    GtkWidget* widget = nullptr;
    if (it != leaders().end()) {
        widget = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(it->second), "");
    } else {
        widget = gtk_radio_button_new_with_label(nullptr, "");
        GtkWidget* none = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(widget));
        g_object_ref_sink(none);
        g_object_set_data_full(G_OBJECT(widget), kNoneMember, none, dropNoneMember);
        if (group) {
            leaders()[group] = widget;
            g_object_weak_ref(G_OBJECT(widget), leaderGone, const_cast<View*>(group));
        }
    }
    g_signal_connect(widget, "toggled", G_CALLBACK(onToggled), &item);
    return widget;
}

void sync(GtkViewItem& item, View& view) {
    auto& button = static_cast<Button&>(view);
    syncToggleWidget(item, button);
    auto matrix = std::dynamic_pointer_cast<Matrix>(button.superview());
    if (!matrix || matrix->selectedCell()) {
        return;
    }
    // Nothing on in the toolkit's group: the hidden member takes the active state.
    auto it = leaders().find(matrix.get());
    if (it == leaders().end()) {
        return;
    }
    auto* none = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(it->second), kNoneMember));
    if (none && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(none))) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none), TRUE);
    }
}

}  // namespace

const GtkWidgetKind& gtkRadioWidgetKind() {
    static const GtkWidgetKind kind{"radio button", claims, make, sync};
    return kind;
}

}  // namespace tk
