// The primary menu of applications without a menubar.
//
// Many GTK 3 applications show their menus only through a menu button in the header bar (the
// "primary menu", a GMenuModel shown in a popover) and keep further commands as actions (see
// GtkMenuActionsMenu.cpp). For them the host's main menu is made of what the application
// really has: the primary menu of its window, which stands for the application menu, and the
// menu of the actions no menu shows.

#include "platform/backends/gtk/GtkMenuSupport.h"

namespace tk::gtkmenu {

namespace {

// The icon GNOME's guidelines give the primary menu's button.
constexpr const char* PrimaryMenuIcon = "open-menu-symbolic";

struct MenuButtons {
    std::vector<GtkWidget*> withModel;
    GtkWidget* primary = nullptr;
};

// The first image inside a widget, depth first.
GtkWidget* firstImageIn(GtkWidget* widget) {
    if (GTK_IS_IMAGE(widget)) {
        return widget;
    }
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && !found; child = child->next) {
            found = firstImageIn(GTK_WIDGET(child->data));
        }
        g_list_free(children);
    }
    return found;
}

// The named icon a button shows: its image, or an image packed inside it.
std::string iconNameOf(GtkWidget* button) {
    GtkWidget* image = gtk_button_get_image(GTK_BUTTON(button));
    if (!image) {
        image = firstImageIn(gtk_bin_get_child(GTK_BIN(button)));
    }
    if (!GTK_IS_IMAGE(image) ||
        gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_ICON_NAME) {
        return "";
    }
    const gchar* name = nullptr;
    gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
    return name ? name : "";
}

void collectMenuButtons(GtkWidget* widget, gpointer data) {
    auto* found = static_cast<MenuButtons*>(data);
    if (GTK_IS_MENU_BUTTON(widget)) {
        if (gtk_menu_button_get_menu_model(GTK_MENU_BUTTON(widget))) {
            found->withModel.push_back(widget);
            if (!found->primary && iconNameOf(widget) == PrimaryMenuIcon) {
                found->primary = widget;
            }
        }
        return;
    }
    if (GTK_IS_CONTAINER(widget)) {
        // forall, not foreach: the header bar is the window's internal child.
        gtk_container_forall(GTK_CONTAINER(widget), collectMenuButtons, data);
    }
}

int rowCount(GMenuModel* model) {
    int count = 0;
    for (const ModelEntry& entry : flattenModel(model)) {
        count += entry.boundary ? 0 : 1;
    }
    return count;
}

}  // namespace

GtkWidget* primaryMenuButton(GtkWindow* window) {
    if (!window) {
        return nullptr;
    }
    MenuButtons found;
    collectMenuButtons(GTK_WIDGET(window), &found);
    if (found.primary) {
        return found.primary;
    }
    // Without the usual icon: the button whose menu holds the most, as the primary menu is
    // the application's main menu and other buttons' menus are small choices.
    GtkWidget* best = nullptr;
    int bestRows = 0;
    for (GtkWidget* button : found.withModel) {
        int rows = rowCount(gtk_menu_button_get_menu_model(GTK_MENU_BUTTON(button)));
        if (rows > bestRows) {
            best = button;
            bestRows = rows;
        }
    }
    return best;
}

GMenuModel* primaryMenuModel(GtkWindow* window) {
    GtkWidget* button = primaryMenuButton(window);
    return button ? gtk_menu_button_get_menu_model(GTK_MENU_BUTTON(button)) : nullptr;
}

GtkWindow* primaryMenuWindow() {
    GtkApplication* application = hostApplication();
    GtkWindow* active = application ? gtk_application_get_active_window(application) : nullptr;
    if (active && primaryMenuModel(active)) {
        return active;
    }
    GtkWindow* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* entry = toplevels; entry && !found; entry = entry->next) {
        auto* window = GTK_WINDOW(entry->data);
        if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && primaryMenuModel(window)) {
            found = window;
        }
    }
    g_list_free(toplevels);
    return found;
}

}  // namespace tk::gtkmenu
