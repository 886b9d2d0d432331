/*
 * Builds the "app" actions and the menu model that the sample's windows share, and owns the
 * windows themselves. An activated action arrives in onAction, which prints the path of its menu
 * item and does whatever work the action has: changing the color, opening a window or quitting.
 * The constructor fills the action group before it disables an entry in it, since the entry is
 * looked up there by name. The main loop is ended from two places, the "quit" action and the
 * closing of the last window.
 */
#include "samples/host/SampleHost.h"

#include <algorithm>
#include <cstring>

#include "samples/host/DocumentWindow.h"
#include "samples/host/MenuReport.h"

namespace sample {

namespace {

// Each "app" action and the path of the menu item that carries it: the action does not know
// which item performed it, and every action sits in exactly one menu.
struct AppAction {
    const char* name;
    const char* path;
};

// The constructor makes one action for each row, so a new row is enough to create an action.
// "color" is not here because one action serves two menu items, and onAction works out its path
// from the value.
constexpr AppAction kAppActions[] = {
    {"about", "Sample Host/About Sample Host"}, {"preferences", "Sample Host/Preferences\u2026"},
    {"quit", "Sample Host/Quit Sample Host"},   {"new-window", "File/New Window"},
    {"model-action", "Model/Model Action"},     {"open-close", "Model/Open / Close"},
    {"disabled-item", "Model/Disabled Item"},
};

const char* pathOfAppAction(const char* name) {
    for (const AppAction& action : kAppActions) {
        if (std::strcmp(action.name, name) == 0) {
            return action.path;
        }
    }
    return name;
}

}  // namespace

SampleHost::SampleHost(SampleHostOptions options)
    : options_(std::move(options)),
      actions_(g_simple_action_group_new()),
      modelMenu_(g_menu_new()) {
    for (const AppAction& spec : kAppActions) {
        GSimpleAction* action = g_simple_action_new(spec.name, nullptr);
        g_signal_connect(action, "activate", G_CALLBACK(onAction), this);
        g_action_map_add_action(G_ACTION_MAP(actions_), G_ACTION(action));
        // The map holds a reference of its own, so the one from g_simple_action_new is given back
        // here.
        g_object_unref(action);
    }
    g_simple_action_set_enabled(
        G_SIMPLE_ACTION(g_action_map_lookup_action(G_ACTION_MAP(actions_), "disabled-item")),
        FALSE);

    // A stateful action with a string target: its model items show as radio items.
    GSimpleAction* color =
        g_simple_action_new_stateful("color", G_VARIANT_TYPE_STRING, g_variant_new_string("red"));
    g_signal_connect(color, "activate", G_CALLBACK(onAction), this);
    g_action_map_add_action(G_ACTION_MAP(actions_), G_ACTION(color));
    g_object_unref(color);

    buildModelMenu();
}

SampleHost::~SampleHost() {
    // The windows go first, while the actions and the menu model of the host they were built with
    // are still alive.
    windows_.clear();
    g_object_unref(modelMenu_);
    g_object_unref(actions_);
}

void SampleHost::buildModelMenu() {
    GMenu* first = g_menu_new();
    g_menu_append(first, "_Model Action", "app.model-action");
    g_menu_append(first, "_Open / Close", "app.open-close");
    g_menu_append_section(modelMenu_, nullptr, G_MENU_MODEL(first));
    // The parent menu keeps its own reference to what is appended, so each local menu is released
    // as soon as it is hooked in.
    g_object_unref(first);

    GMenu* second = g_menu_new();
    GMenu* colors = g_menu_new();
    g_menu_append(colors, "_Red", "app.color::red");
    g_menu_append(colors, "_Blue", "app.color::blue");
    g_menu_append_submenu(second, "_Color", G_MENU_MODEL(colors));
    g_object_unref(colors);
    GMenu* nested = g_menu_new();
    g_menu_append(nested, "_Window Action", "win.window-action");
    g_menu_append_submenu(second, "_Nested", G_MENU_MODEL(nested));
    g_object_unref(nested);
    g_menu_append_section(modelMenu_, nullptr, G_MENU_MODEL(second));
    g_object_unref(second);

    GMenu* third = g_menu_new();
    g_menu_append(third, "_Disabled Item", "app.disabled-item");
    g_menu_append_section(modelMenu_, nullptr, G_MENU_MODEL(third));
    g_object_unref(third);
}

void SampleHost::onAction(GSimpleAction* action, GVariant* parameter, gpointer data) {
    auto* self = static_cast<SampleHost*>(data);
    const char* name = g_action_get_name(G_ACTION(action));
    if (std::strcmp(name, "color") == 0) {
        // The action was declared with a string parameter, so "app.color::blue" arrives here as
        // "blue". The new state has to be set by hand because a handler on "activate" replaces
        // GLib's default change of state.
        const char* value = g_variant_get_string(parameter, nullptr);
        g_simple_action_set_state(action, g_variant_new_string(value));
        reportAction(std::strcmp(value, "blue") == 0 ? "Model/Color/Blue" : "Model/Color/Red");
        return;
    }
    reportAction(pathOfAppAction(name));
    if (std::strcmp(name, "quit") == 0) {
        gtk_main_quit();
    } else if (std::strcmp(name, "new-window") == 0) {
        self->openWindow();
    }
}

void SampleHost::openWindow() {
    ++windowsOpened_;
    std::string title = options_.title;
    // The count only goes up, so a number is not used twice: with two windows opened and the
    // second closed, the next one is titled "Sample Host 3".
    if (windowsOpened_ > 1) {
        title += " " + std::to_string(windowsOpened_);
    }
    windows_.push_back(std::make_unique<DocumentWindow>(*this, title));
    windows_.back()->present();
    report("WINDOW", title);
}

void SampleHost::windowClosed(DocumentWindow* window) {
    auto found = std::find_if(windows_.begin(), windows_.end(),
                              [window](const auto& owned) { return owned.get() == window; });
    if (found != windows_.end()) {
        windows_.erase(found);
    }
    // Checked after the erase, so the window being closed no longer counts.
    if (windows_.empty()) {
        gtk_main_quit();
    }
}

void SampleHost::hideWindows() {
    for (const auto& window : windows_) {
        gtk_window_iconify(window->window());
    }
}

void SampleHost::showWindows() {
    for (const auto& window : windows_) {
        gtk_window_deiconify(window->window());
        window->present();
    }
}

}  // namespace sample
