#include <array>
#include <cstring>
#include <utility>

#include "platform/backends/gtk/GtkFunctionKeys.h"
#include "platform/backends/gtk/GtkMenuSupport.h"
#include "platform/ui/Event.h"

namespace tk::gtkmenu {

namespace {

std::string utf8Of(char32_t character) {
    gchar buffer[8] = {};
    gint length = g_unichar_to_utf8(static_cast<gunichar>(character), buffer);
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The one character of a key string, or 0 when it is not exactly one character.
char32_t singleCharacter(const std::string& key) {
    if (key.empty() || !g_utf8_validate(key.c_str(), static_cast<gssize>(key.size()), nullptr)) {
        return 0;
    }
    if (g_utf8_strlen(key.c_str(), static_cast<gssize>(key.size())) != 1) {
        return 0;
    }
    return g_utf8_get_char(key.c_str());
}

// Finds the key and modifiers a closure is bound to in its accel group.
gboolean isClosure(GtkAccelKey*, GClosure* closure, gpointer wanted) {
    return closure == static_cast<GClosure*>(wanted);
}

struct BoundAccelerator {
    GtkAccelGroup* group;
    guint keyval;
    GdkModifierType modifiers;
    bool visible;
};

// The accelerators added to an item's "activate" with gtk_widget_add_accelerator.
std::vector<BoundAccelerator> acceleratorsOf(GtkWidget* item) {
    std::vector<BoundAccelerator> result;
    GList* closures = gtk_widget_list_accel_closures(item);
    for (GList* entry = closures; entry; entry = entry->next) {
        auto* closure = static_cast<GClosure*>(entry->data);
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
        if (!group) {
            continue;
        }
        GtkAccelKey* key = gtk_accel_group_find(group, isClosure, closure);
        if (key && key->accel_key != 0) {
            result.push_back(BoundAccelerator{group, key->accel_key, key->accel_mods,
                                              (key->accel_flags & GTK_ACCEL_VISIBLE) != 0});
        }
    }
    g_list_free(closures);
    return result;
}

GtkAccelLabel* accelLabelIn(GtkWidget* widget) {
    if (GTK_IS_ACCEL_LABEL(widget)) {
        return GTK_ACCEL_LABEL(widget);
    }
    if (!GTK_IS_CONTAINER(widget)) {
        return nullptr;
    }
    GtkAccelLabel* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next) {
        found = accelLabelIn(GTK_WIDGET(child->data));
    }
    g_list_free(children);
    return found;
}

}  // namespace

KeyEquivalent keyEquivalentOf(guint keyval, GdkModifierType modifiers) {
    KeyEquivalent result;
    if (keyval == 0) {
        return result;
    }
    if (modifiers & GDK_CONTROL_MASK) {
        result.mask |= ControlKeyMask;
    }
    if (modifiers & (GDK_MOD1_MASK | GDK_META_MASK)) {
        result.mask |= AlternateKeyMask;
    }
    if (modifiers & (GDK_SUPER_MASK | GDK_MOD4_MASK)) {
        result.mask |= CommandKeyMask;
    }
    bool shift = (modifiers & GDK_SHIFT_MASK) != 0;
    if (char32_t character = functionKeyOfKeyval(keyval)) {
        result.key = utf8Of(character);
    }
    if (result.key.empty()) {
        guint lower = gdk_keyval_to_lower(keyval);
        guint upper = gdk_keyval_to_upper(keyval);
        if (lower != upper && (shift || keyval == upper)) {
            // A letter with Shift is written as the upper-case letter, as menus show it.
            gunichar character = gdk_keyval_to_unicode(upper);
            if (character) {
                result.key = utf8Of(character);
                shift = false;
            }
        }
        if (result.key.empty()) {
            gunichar character = gdk_keyval_to_unicode(lower);
            if (!character) {
                return KeyEquivalent{};
            }
            result.key = utf8Of(character);
        }
    }
    if (shift) {
        result.mask |= ShiftKeyMask;
    }
    return result;
}

KeyEquivalent keyEquivalentOf(const char* accelerator) {
    if (!accelerator || !*accelerator) {
        return {};
    }
    guint keyval = 0;
    GdkModifierType modifiers = GdkModifierType(0);
    gtk_accelerator_parse(accelerator, &keyval, &modifiers);
    return keyEquivalentOf(keyval, modifiers);
}

std::optional<Accelerator> acceleratorOf(const std::string& key, std::uint32_t mask) {
    char32_t character = singleCharacter(key);
    if (!character) {
        return std::nullopt;
    }
    Accelerator result;
    result.keyval = keyvalOfFunctionKey(character);
    if (!result.keyval) {
        guint keyval = gdk_unicode_to_keyval(static_cast<guint32>(character));
        if (keyval & 0x01000000) {
            // GDK answers the character itself, marked, when no keysym names it.
            return std::nullopt;
        }
        guint lower = gdk_keyval_to_lower(keyval);
        if (lower != keyval) {
            result.modifiers = GdkModifierType(result.modifiers | GDK_SHIFT_MASK);
        }
        result.keyval = lower;
    }
    int modifiers = result.modifiers;
    if (mask & ShiftKeyMask) {
        modifiers |= GDK_SHIFT_MASK;
    }
    if (mask & ControlKeyMask) {
        modifiers |= GDK_CONTROL_MASK;
    }
    if (mask & AlternateKeyMask) {
        modifiers |= GDK_MOD1_MASK;
    }
    if (mask & CommandKeyMask) {
        modifiers |= GDK_SUPER_MASK;
    }
    result.modifiers = GdkModifierType(modifiers);
    return result;
}

KeyEquivalent keyEquivalentOfWidget(GtkWidget* item, const std::string& action) {
    if (!GTK_IS_MENU_ITEM(item)) {
        return {};
    }
    if (isModelBuiltWidget(item) &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(item), "accel")) {
        gchar* accel = nullptr;
        g_object_get(item, "accel", &accel, nullptr);
        KeyEquivalent result = keyEquivalentOf(accel);
        g_free(accel);
        return result;
    }
    if (const char* path = gtk_menu_item_get_accel_path(GTK_MENU_ITEM(item))) {
        GtkAccelKey key;
        if (gtk_accel_map_lookup_entry(path, &key) && key.accel_key) {
            return keyEquivalentOf(key.accel_key, key.accel_mods);
        }
    }
    for (const BoundAccelerator& bound : acceleratorsOf(item)) {
        if (bound.visible) {
            return keyEquivalentOf(bound.keyval, bound.modifiers);
        }
    }
    if (GtkAccelLabel* label = accelLabelIn(gtk_bin_get_child(GTK_BIN(item)))) {
        guint keyval = 0;
        GdkModifierType modifiers = GdkModifierType(0);
        gtk_accel_label_get_accel(label, &keyval, &modifiers);
        if (keyval) {
            return keyEquivalentOf(keyval, modifiers);
        }
    }
    GtkApplication* application = hostApplication();
    if (application && !action.empty() && action.find('.') != std::string::npos) {
        gchar** accels = gtk_application_get_accels_for_action(application, action.c_str());
        KeyEquivalent result = accels && accels[0] ? keyEquivalentOf(accels[0]) : KeyEquivalent{};
        g_strfreev(accels);
        return result;
    }
    return {};
}

GtkAccelGroup* accelGroupOf(GtkWindow* window) {
    static const char* const Key = "mirabo-accel-group";
    auto* group = static_cast<GtkAccelGroup*>(g_object_get_data(G_OBJECT(window), Key));
    if (!group) {
        group = gtk_accel_group_new();
        gtk_window_add_accel_group(window, group);
        g_object_set_data_full(G_OBJECT(window), Key, group, g_object_unref);
    }
    return group;
}

void writeKeyEquivalent(GtkWidget* item, const std::string& action, const KeyEquivalent& key) {
    if (!GTK_IS_MENU_ITEM(item)) {
        return;
    }
    std::optional<Accelerator> accelerator = acceleratorOf(key.key, key.mask);
    GtkApplication* application = hostApplication();
    bool hasAction = application && action.find('.') != std::string::npos;
    if (isModelBuiltWidget(item)) {
        gchar* name = accelerator
                          ? gtk_accelerator_name(accelerator->keyval, accelerator->modifiers)
                          : nullptr;
        if (hasAction) {
            // The tracker shows the application's accelerator for the item's action.
            const gchar* accels[] = {name, nullptr};
            gtk_application_set_accels_for_action(application, action.c_str(), accels);
            g_free(name);
            return;
        }
        // Without an application the item itself takes the accelerator, and shows it.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(item), "accel")) {
            g_object_set(item, "accel", name, nullptr);
        }
        g_free(name);
    }
    if (const char* path = gtk_menu_item_get_accel_path(GTK_MENU_ITEM(item))) {
        gtk_accel_map_change_entry(path, accelerator ? accelerator->keyval : 0,
                                   accelerator ? accelerator->modifiers : GdkModifierType(0), TRUE);
        return;
    }
    for (const BoundAccelerator& bound : acceleratorsOf(item)) {
        if (bound.visible) {
            gtk_widget_remove_accelerator(item, bound.group, bound.keyval, bound.modifiers);
        }
    }
    if (hasAction && GTK_IS_ACTIONABLE(item)) {
        // The item's key moves to its own accelerator; the old one must not stay behind on
        // the action.
        gchar** accels = gtk_application_get_accels_for_action(application, action.c_str());
        bool had = accels && accels[0];
        g_strfreev(accels);
        if (had) {
            const gchar* none[] = {nullptr};
            gtk_application_set_accels_for_action(application, action.c_str(), none);
        }
    }
    GtkWindow* window = accelerator ? hostWindowOf(item) : nullptr;
    if (window) {
        gtk_widget_add_accelerator(item, "activate", accelGroupOf(window), accelerator->keyval,
                                   accelerator->modifiers, GTK_ACCEL_VISIBLE);
    }
}

}  // namespace tk::gtkmenu
