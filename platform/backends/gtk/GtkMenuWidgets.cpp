/*
 * Reads GTK 3 menu widgets for titles, actions and check states, and walks between an item, its
 * shell and its window. Upward walks alternate between a widget's parent shell and the item that
 * shell is attached to; the downward walk goes by title through submenus, so titlePathOf and
 * itemAtTitlePath depend on titleOfWidget giving the same text both ways. Detailed action names go
 * through resolveAction, which finds the group that has the action before it is activated or
 * queried. Nothing is cached: each call reads the widgets as they are now.
 */
#include <cstring>

#include "platform/backends/gtk/GtkMenuSupport.h"

namespace tk::gtkmenu {

namespace {

// The first GtkLabel below a widget, depth first.
GtkWidget* firstLabelIn(GtkWidget* widget) {
    // A label passed in is its own answer, so the search also works when an item's child is the
    // label itself.
    if (GTK_IS_LABEL(widget)) {
        return widget;
    }
    if (!GTK_IS_CONTAINER(widget)) {
        return nullptr;
    }
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    // Stops at the first hit, so with an icon, a title label and a shortcut label in a box, the
    // title wins if it was packed first.
    for (GList* child = children; child && !found; child = child->next) {
        found = firstLabelIn(GTK_WIDGET(child->data));
    }
    // Frees only the list; the widgets in it stay owned by their container, so the found pointer
    // is borrowed.
    g_list_free(children);
    return found;
}

}  // namespace

std::string stripMnemonic(const std::string& label) {
    std::string title;
    title.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '_') {
            // A doubled mark stands for one literal underscore and uses up both characters; a lone
            // one, even at the end, is dropped. "a___b" gives "a_b": the first two make the
            // underscore, the third is a mark.
            if (i + 1 < label.size() && label[i + 1] == '_') {
                title += '_';
                ++i;
            }
            continue;
        }
        title += label[i];
    }
    return title;
}

std::string escapeMnemonic(const std::string& title) {
    std::string label;
    label.reserve(title.size());
    for (char c : title) {
        // Doubling is what stripMnemonic undoes, so "Save _As" becomes "Save __As" and comes back
        // unchanged.
        if (c == '_') {
            label += '_';
        }
        label += c;
    }
    return label;
}

std::string trimPadding(const std::string& title) {
    const char* blanks = " \t\n\r";
    auto first = title.find_first_not_of(blanks);
    // Empty or all-blank titles end here, so the length below is computed from two real positions.
    // "  Open " has first 2 and last 5, hence substr(2, 4).
    if (first == std::string::npos) {
        return "";
    }
    auto last = title.find_last_not_of(blanks);
    return title.substr(first, last - first + 1);
}

bool isSeparatorWidget(GtkWidget* widget) {
    return GTK_IS_SEPARATOR_MENU_ITEM(widget);
}

bool isIgnoredWidget(GtkWidget* widget) {
    // Tested first, so null or a widget that is no menu item counts as ignored.
    if (!GTK_IS_MENU_ITEM(widget)) {
        return true;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    bool tearoff = GTK_IS_TEAROFF_MENU_ITEM(widget);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return tearoff;
}

bool isModelBuiltWidget(GtkWidget* widget) {
    // The tracker keeps its item on every widget it makes, separators included.
    return g_object_get_data(G_OBJECT(widget), "GtkMenuTrackerItem") != nullptr;
}

// Tries three sources in order: a direct label child, the "text" property, then the first label
// nested in a custom child. Separators and widgets that are no menu items give "".
std::string titleOfWidget(GtkWidget* item) {
    if (!GTK_IS_MENU_ITEM(item) || isSeparatorWidget(item)) {
        return "";
    }
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
    if (GTK_IS_LABEL(child)) {
        const char* label = gtk_label_get_label(GTK_LABEL(child));
        std::string raw = label ? label : "";
        // Markup needs the parsed text, since the raw label still holds the tags. Without markup,
        // underscores are stripped only if the label treats them as mnemonics; otherwise they
        // belong to the title.
        if (gtk_label_get_use_markup(GTK_LABEL(child))) {
            raw = gtk_label_get_text(GTK_LABEL(child));
        } else if (gtk_label_get_use_underline(GTK_LABEL(child))) {
            raw = stripMnemonic(raw);
        }
        return trimPadding(raw);
    }
    // The property is looked up by name because g_object_get warns about one the class lacks.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(item), "text")) {
        // Items built from a model keep their title in "text", already without mnemonic marks.
        gchar* text = nullptr;
        g_object_get(item, "text", &text, nullptr);
        std::string title = text ? text : "";
        g_free(text);
        // An empty "text" is final only when there is no child; otherwise a label inside the child
        // may still supply the title.
        if (!title.empty() || !child) {
            return trimPadding(title);
        }
    }
    if (GtkWidget* label = child ? firstLabelIn(child) : nullptr) {
        return trimPadding(gtk_label_get_text(GTK_LABEL(label)));
    }
    return "";
}

std::string actionOfWidget(GtkWidget* item) {
    if (GTK_IS_ACTIONABLE(item)) {
        const char* name = gtk_actionable_get_action_name(GTK_ACTIONABLE(item));
        if (name && *name) {
            // The target is borrowed from the item, so only the printed string is freed. Name
            // "app.color" with string target "red" prints as "app.color::red".
            GVariant* target = gtk_actionable_get_action_target_value(GTK_ACTIONABLE(item));
            gchar* detailed = g_action_print_detailed_name(name, target);
            std::string result = detailed ? detailed : name;
            g_free(detailed);
            return result;
        }
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (GTK_IS_ACTIVATABLE(item)) {
        if (GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(item))) {
            const char* name = gtk_action_get_name(action);
            return name ? name : "";
        }
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return "";
}

int stateOfWidget(GtkWidget* widget) {
    if (GTK_IS_CHECK_MENU_ITEM(widget)) {
        return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget)) ? 1 : 0;
    }
    // Model-built items need not be GtkCheckMenuItems, so their state is read from a "toggled"
    // property where the class has one.
    if (isModelBuiltWidget(widget) &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(widget), "toggled")) {
        gboolean toggled = FALSE;
        g_object_get(widget, "toggled", &toggled, nullptr);
        return toggled ? 1 : 0;
    }
    return 0;
}

std::vector<GtkWidget*> childrenOf(GtkMenuShell* shell) {
    std::vector<GtkWidget*> result;
    if (!shell) {
        return result;
    }
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* child = children; child; child = child->next) {
        result.push_back(GTK_WIDGET(child->data));
    }
    g_list_free(children);
    return result;
}

// Counts separators and tear-off items too, so the result is an index among all children, not
// among the ones the mirror shows.
int positionInShell(GtkMenuShell* shell, GtkWidget* child) {
    int position = 0;
    for (GtkWidget* widget : childrenOf(shell)) {
        if (widget == child) {
            return position;
        }
        ++position;
    }
    return -1;
}

GtkWidget* firstHostMenubar() {
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    // The loop ends once a window yields a menubar; popup windows are passed over.
    for (GList* window = toplevels; window && !found; window = window->next) {
        if (gtk_window_get_window_type(GTK_WINDOW(window->data)) == GTK_WINDOW_TOPLEVEL) {
            found = findMenubar(GTK_WIDGET(window->data));
        }
    }
    g_list_free(toplevels);
    return found;
}

// Starts from the widget itself if it is a shell, else from its parent. Null comes back for an
// item outside any shell, a chain that breaks off, or nesting beyond 64 menus, a bound that keeps
// the walk finite.
GtkWidget* rootShellOf(GtkWidget* widget) {
    GtkWidget* shell = GTK_IS_MENU_SHELL(widget) ? widget : gtk_widget_get_parent(widget);
    for (int depth = 0; shell && depth < 64; ++depth) {
        if (!GTK_IS_MENU(shell)) {
            return GTK_IS_MENU_SHELL(shell) ? shell : nullptr;
        }
        GtkWidget* attached = gtk_menu_get_attach_widget(GTK_MENU(shell));
        if (!GTK_IS_MENU_ITEM(attached)) {
            return shell;  // a popup or context menu: it is its own root
        }
        shell = gtk_widget_get_parent(attached);
    }
    return nullptr;
}

std::vector<std::string> titlePathOf(GtkWidget* item) {
    std::vector<std::string> reversed;
    GtkWidget* widget = item;
    // Climbs from the item, so titles gather innermost first and are reversed on return: "Recent",
    // "File" becomes "File", "Recent". A popup attached to no menu item ends the loop at the type
    // check.
    for (int depth = 0; GTK_IS_MENU_ITEM(widget) && depth < 64; ++depth) {
        reversed.push_back(titleOfWidget(widget));
        GtkWidget* shell = gtk_widget_get_parent(widget);
        if (!GTK_IS_MENU(shell)) {
            break;
        }
        widget = gtk_menu_get_attach_widget(GTK_MENU(shell));
    }
    return {reversed.rbegin(), reversed.rend()};
}

// An empty path finds nothing. Where siblings share a title, the first one is taken and the search
// does not go back to try the others.
GtkWidget* itemAtTitlePath(GtkMenuShell* shell, const std::vector<std::string>& path) {
    GtkWidget* found = nullptr;
    for (std::size_t level = 0; level < path.size(); ++level) {
        if (!shell) {
            return nullptr;
        }
        found = nullptr;
        for (GtkWidget* child : childrenOf(shell)) {
            if (!isIgnoredWidget(child) && !isSeparatorWidget(child) &&
                titleOfWidget(child) == path[level]) {
                found = child;
                break;
            }
        }
        if (!found) {
            return nullptr;
        }
        GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(found));
        // The last item on the path may lack a submenu; a null shell matters only if another level
        // follows.
        shell = GTK_IS_MENU_SHELL(submenu) ? GTK_MENU_SHELL(submenu) : nullptr;
    }
    return found;
}

GtkWindow* hostWindowOf(GtkWidget* widget) {
    GtkWidget* root = rootShellOf(widget);
    if (!root) {
        return nullptr;
    }
    GtkWidget* top = gtk_widget_get_toplevel(root);
    // An unattached popup menu sits in a window of type popup, so it has no host window here.
    if (!GTK_IS_WINDOW(top) || gtk_window_get_window_type(GTK_WINDOW(top)) != GTK_WINDOW_TOPLEVEL) {
        return nullptr;
    }
    return GTK_WINDOW(top);
}

GtkApplication* hostApplication() {
    GApplication* application = g_application_get_default();
    return GTK_IS_APPLICATION(application) ? GTK_APPLICATION(application) : nullptr;
}

GtkWindow* activeHostWindow() {
    GtkWindow* active = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* window = toplevels; window; window = window->next) {
        GtkWindow* candidate = GTK_WINDOW(window->data);
        if (gtk_window_get_window_type(candidate) == GTK_WINDOW_TOPLEVEL &&
            gtk_window_is_active(candidate)) {
            active = candidate;
            break;
        }
    }
    g_list_free(toplevels);
    return active;
}

namespace {

// The group that answers a detailed action name for the active window, the action's name in
// it, and its target.
struct ResolvedAction {
    // Borrowed; null after resolveAction means that the name could not be resolved.
    GActionGroup* group = nullptr;
    std::string name;
    GVariant* target = nullptr;  // owned reference, or null
    // Releases the target even when no group was found. A copy would unref the same target twice,
    // so the struct is filled through a reference rather than passed by value.
    ~ResolvedAction() {
        if (target) {
            g_variant_unref(target);
        }
    }
};

// Splits "app.color::red" into prefix "app", name "color" and target 'red', then picks the group
// by prefix. A name that does not parse or has no dot leaves the group null.
void resolveAction(const std::string& detailed, ResolvedAction& resolved) {
    gchar* name = nullptr;
    if (!g_action_parse_detailed_name(detailed.c_str(), &name, &resolved.target, nullptr)) {
        return;
    }
    std::string full = name;
    g_free(name);
    auto dot = full.find('.');
    if (dot == std::string::npos) {
        return;
    }
    std::string prefix = full.substr(0, dot);
    resolved.name = full.substr(dot + 1);
    GApplication* application = g_application_get_default();
    GtkWindow* window = activeHostWindow();
    if (!window && GTK_IS_APPLICATION(application)) {
        window = gtk_application_get_active_window(GTK_APPLICATION(application));
    }
    if (prefix == "app" && application) {
        resolved.group = G_ACTION_GROUP(application);
    } else if (prefix == "win") {
        // While one of the suite's panels is active (the mnemonic panel hands its choice on as
        // it closes), the window actions are those of the application window last active.
        if (!GTK_IS_APPLICATION_WINDOW(window) && GTK_IS_APPLICATION(application)) {
            window = gtk_application_get_active_window(GTK_APPLICATION(application));
        }
        if (GTK_IS_APPLICATION_WINDOW(window)) {
            resolved.group = G_ACTION_GROUP(window);
        }
    } else if (window) {
        resolved.group = gtk_widget_get_action_group(GTK_WIDGET(window), prefix.c_str());
    }
    // Clearing a group that lacks the action lets callers test the group alone.
    if (resolved.group && !g_action_group_has_action(resolved.group, resolved.name.c_str())) {
        resolved.group = nullptr;
    }
}

}  // namespace

bool activateDetailedAction(const std::string& detailed) {
    ResolvedAction resolved;
    resolveAction(detailed, resolved);
    if (!resolved.group) {
        return false;
    }
    g_action_group_activate_action(resolved.group, resolved.name.c_str(), resolved.target);
    // True says that a group has the action and was asked to activate it, not that the action was
    // enabled.
    return true;
}

std::optional<bool> actionEnabled(const std::string& detailed) {
    ResolvedAction resolved;
    resolveAction(detailed, resolved);
    // Keeps "not found" apart from "found but disabled", which gives false.
    if (!resolved.group) {
        return std::nullopt;
    }
    return g_action_group_get_action_enabled(resolved.group, resolved.name.c_str()) != FALSE;
}

}  // namespace tk::gtkmenu
