// Check boxes (switch buttons) as GtkCheckButton widgets: the title as the label, the state
// as the check mark. The toolkit's state is the one that counts: a toggle the user makes
// becomes the button's click (which toggles it and sends its action, through its matrix when
// it is a cell of one), and the widget is then set from the button again.

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/backends/gtk/GtkWindowPeer.h"
#include "platform/ui/Button.h"

namespace tk {

void syncToggleWidget(GtkViewItem& item, const Button& button) {
    const char* shown = gtk_button_get_label(GTK_BUTTON(item.widget));
    if (!shown || button.title() != shown) {
        gtk_button_set_label(GTK_BUTTON(item.widget), button.title().c_str());
    }
    bool on = button.state() != 0;
    if (on != static_cast<bool>(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(item.widget)))) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(item.widget), on);
    }
}

namespace {

void onToggled(GtkToggleButton* toggle, gpointer data) {
    auto* item = static_cast<GtkViewItem*>(data);
    if (item->syncing()) {
        return;
    }
    gtkGuard("Check box", [&] {
        auto button = item->viewAs<Button>();
        if (!button) {
            return;
        }
        if (static_cast<bool>(gtk_toggle_button_get_active(toggle)) != (button->state() != 0)) {
            button->performClick();
        }
        // Whatever the toolkit made of it (a disabled button stays as it was), the widget
        // shows it next.
        if (item->peer) {
            item->peer->contentChanged();
        }
    });
}

bool claims(const View& view) {
    auto* button = dynamic_cast<const Button*>(&view);
    return button && button->buttonType() == ButtonType::Switch;
}

GtkWidget* make(GtkViewItem& item) {
    GtkWidget* widget = gtk_check_button_new_with_label("");
    g_signal_connect(widget, "toggled", G_CALLBACK(onToggled), &item);
    return widget;
}

void sync(GtkViewItem& item, View& view) {
    syncToggleWidget(item, static_cast<Button&>(view));
}

}  // namespace

const GtkWidgetKind& gtkCheckWidgetKind() {
    static const GtkWidgetKind kind{"check box", claims, make, sync};
    return kind;
}

}  // namespace tk
