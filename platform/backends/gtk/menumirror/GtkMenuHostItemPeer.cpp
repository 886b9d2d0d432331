#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkMenuPeers.h"
#include "platform/foundation/Log.h"

namespace tk::gtkmenu {

namespace {

std::unordered_map<GtkWidget*, MenuItem*>& widgetItems() {
    static auto* items = new std::unordered_map<GtkWidget*, MenuItem*>;
    return *items;
}

}  // namespace

ItemPeer* itemPeerOf(const MenuItem* item) {
    return item ? dynamic_cast<ItemPeer*>(item->peer()) : nullptr;
}

MenuItem* itemOfWidget(GtkWidget* widget) {
    auto found = widgetItems().find(widget);
    return found == widgetItems().end() ? nullptr : found->second;
}

void registerWidget(GtkWidget* widget, MenuItem* item) {
    widgetItems()[widget] = item;
}

void unregisterWidget(GtkWidget* widget, MenuItem* item) {
    auto found = widgetItems().find(widget);
    if (found != widgetItems().end() && found->second == item) {
        widgetItems().erase(found);
    }
}

HostItemPeer::HostItemPeer(MenuItem& item, GtkWidget* widget, std::string action)
    : item_(item), widget_(widget), action_(std::move(action)), modelRow_(widget == nullptr) {
    if (!widget_) {
        return;
    }
    registerWidget(widget_, &item_);
    // One handler for every property: menus hold many items, and their properties change
    // rarely, so a name test per notification costs less than a connection per property.
    g_signal_connect(widget_, "notify", G_CALLBACK(&HostItemPeer::onNotify), this);
    g_signal_connect(widget_, "accel-closures-changed", G_CALLBACK(&HostItemPeer::onAccelsChanged),
                     this);
    g_object_weak_ref(G_OBJECT(widget_), &HostItemPeer::widgetGone, this);
}

HostItemPeer::~HostItemPeer() {
    MirrorOrigin::forgetHostChoiceOf(&item_);
    if (!widget_) {
        return;
    }
    unregisterWidget(widget_, &item_);
    g_signal_handlers_disconnect_by_data(widget_, this);
    g_object_weak_unref(G_OBJECT(widget_), &HostItemPeer::widgetGone, this);
}

void HostItemPeer::widgetGone(gpointer self, GObject* widget) {
    auto* peer = static_cast<HostItemPeer*>(self);
    unregisterWidget(GTK_WIDGET(widget), &peer->item_);
    peer->widget_ = nullptr;
}

void HostItemPeer::onNotify(GObject*, GParamSpec* property, gpointer self) {
    if (MirrorOrigin::writingToGtk()) {
        return;
    }
    gtkGuard("Mirroring a changed menu item", [&] {
        auto* peer = static_cast<HostItemPeer*>(self);
        if (!peer->widget_) {
            return;
        }
        std::string_view name = property->name;
        if (name == "label" || name == "text") {
            peer->refreshTitle();
        } else if (name == "visible") {
            peer->refreshHidden();
        } else if (name == "sensitive") {
            peer->refreshEnabled();
        } else if (name == "submenu") {
            peer->refreshSubmenu();
        } else if (name == "accel") {
            peer->refreshKeys();
        } else if (name == "active" || name == "toggled") {
            peer->refreshState();
        } else if (name == "action-name" || name == "action-target") {
            std::string action = actionOfWidget(peer->widget_);
            if (!action.empty() && action != peer->action_) {
                peer->action_ = action;
                peer->item_.setAction(sel(action));
            }
        }
    });
}

void HostItemPeer::onAccelsChanged(GtkWidget*, gpointer self) {
    if (MirrorOrigin::writingToGtk()) {
        return;
    }
    gtkGuard("Mirroring a changed accelerator",
             [&] { static_cast<HostItemPeer*>(self)->refreshKeys(); });
}

void HostItemPeer::refreshTitle() {
    if (widget_ && !item_.isSeparatorItem()) {
        applyTitle(titleOfWidget(widget_));
    }
}

void HostItemPeer::refreshKeys() {
    if (widget_ && !item_.isSeparatorItem()) {
        applyKeys(keyEquivalentOfWidget(widget_, action_));
    }
}

void HostItemPeer::refreshEnabled() {
    if (widget_ && !item_.isSeparatorItem()) {
        applyEnabled(gtk_widget_is_sensitive(widget_));
    }
}

void HostItemPeer::refreshActionEnabled() {
    if (modelRow_ && !action_.empty() && !item_.isSeparatorItem()) {
        applyEnabled(actionEnabled(action_).value_or(false));
    }
}

void HostItemPeer::refreshHidden() {
    if (widget_) {
        item_.setHidden(!gtk_widget_get_visible(widget_));
    }
}

void HostItemPeer::refreshState() {
    if (widget_) {
        item_.setState(stateOfWidget(widget_));
    }
}

void HostItemPeer::refreshSubmenu() {
    if (!widget_ || !GTK_IS_MENU_ITEM(widget_)) {
        return;
    }
    GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget_));
    MenuPtr current = item_.submenu();
    auto* currentPeer = current ? dynamic_cast<HostMenuPeer*>(current->peer()) : nullptr;
    if (currentPeer && GTK_WIDGET(currentPeer->shell()) == submenu) {
        return;
    }
    if (!current && !GTK_IS_MENU_SHELL(submenu)) {
        return;
    }
    MenuPtr mirrored;
    if (GTK_IS_MENU_SHELL(submenu)) {
        GMenuModel* model = nullptr;
        if (MenuPtr parent = item_.menu()) {
            if (auto* parentPeer = dynamic_cast<HostMenuPeer*>(parent->peer())) {
                if (std::optional<ModelEntry> entry = parentPeer->entryOf(&item_)) {
                    model = entry->submenu;
                }
            }
        }
        mirrored = HostMenuPeer::mirrorShell(GTK_MENU_SHELL(submenu), item_.title(), model);
    }
    applySubmenu(mirrored);
}

void HostItemPeer::applyTitle(const std::string& title) {
    if (title != item_.title()) {
        WritingToToolkit own(ToolkitEcho::Title, &item_);
        item_.setTitle(title);
    }
}

void HostItemPeer::applyKeys(const KeyEquivalent& key) {
    if (key.mask != item_.keyEquivalentModifierMask()) {
        WritingToToolkit own(ToolkitEcho::Keys, &item_);
        item_.setKeyEquivalentModifierMask(key.mask);
    }
    if (key.key != item_.keyEquivalent()) {
        WritingToToolkit own(ToolkitEcho::Keys, &item_);
        item_.setKeyEquivalent(key.key);
    }
}

void HostItemPeer::applyEnabled(bool enabled) {
    if (enabled != item_.isEnabled()) {
        WritingToToolkit own(ToolkitEcho::Enabled, &item_);
        item_.setEnabled(enabled);
    }
}

void HostItemPeer::applySubmenu(const MenuPtr& submenu) {
    if (submenu != item_.submenu()) {
        WritingToToolkit own(ToolkitEcho::Submenu, &item_);
        item_.setSubmenu(submenu);
    }
}

void HostItemPeer::titleChanged() {
    if (MirrorOrigin::claimToolkitEcho(ToolkitEcho::Title, &item_)) {
        return;
    }
    if (!widget_ || !GTK_IS_MENU_ITEM(widget_)) {
        return;
    }
    WritingToGtk writing;
    const std::string& title = item_.title();
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget_));
    if (GTK_IS_LABEL(child)) {
        gtk_menu_item_set_label(GTK_MENU_ITEM(widget_),
                                gtk_label_get_use_underline(GTK_LABEL(child))
                                    ? escapeMnemonic(title).c_str()
                                    : title.c_str());
    } else if (isModelBuiltWidget(widget_) &&
               g_object_class_find_property(G_OBJECT_GET_CLASS(widget_), "text")) {
        g_object_set(widget_, "text", escapeMnemonic(title).c_str(), nullptr);
    }
}

void HostItemPeer::keyEquivalentChanged() {
    if (MirrorOrigin::claimToolkitEcho(ToolkitEcho::Keys, &item_)) {
        return;
    }
    KeyEquivalent key{item_.keyEquivalent(), item_.keyEquivalentModifierMask()};
    WritingToGtk writing;
    if (widget_) {
        writeKeyEquivalent(widget_, action_, key);
        return;
    }
    GtkApplication* application = hostApplication();
    if (application && action_.find('.') != std::string::npos) {
        std::optional<Accelerator> accelerator = acceleratorOf(key.key, key.mask);
        gchar* name = accelerator
                          ? gtk_accelerator_name(accelerator->keyval, accelerator->modifiers)
                          : nullptr;
        const gchar* accels[] = {name, nullptr};
        gtk_application_set_accels_for_action(application, action_.c_str(), accels);
        g_free(name);
    }
}

void HostItemPeer::submenuChanged() {
    MirrorOrigin::claimToolkitEcho(ToolkitEcho::Submenu, &item_);
    // The host's submenus stay the host's: the suite only reads them.
}

void HostItemPeer::enabledChanged() {
    MirrorOrigin::claimToolkitEcho(ToolkitEcho::Enabled, &item_);
    // GTK decides whether the host's items can be chosen (from their actions' state).
}

GtkWidget* HostItemPeer::activationTarget() {
    if (GtkWidget* chosen = MirrorOrigin::hostChoiceFor(&item_)) {
        return chosen;
    }
    if (!widget_) {
        return nullptr;
    }
    // Each window of some hosts has its own menubar; the twin of this item in the active
    // window's menubar acts on that window.
    GtkWindow* active = activeHostWindow();
    GtkWindow* mine = hostWindowOf(widget_);
    if (active && mine && active != mine) {
        GtkWidget* bar = findMenubar(GTK_WIDGET(active));
        if (bar && bar != rootShellOf(widget_)) {
            if (GtkWidget* twin = itemAtTitlePath(GTK_MENU_SHELL(bar), titlePathOf(widget_))) {
                return twin;
            }
        }
    }
    return widget_;
}

bool HostItemPeer::perform() {
    if (MirrorOrigin::activatingFor(this)) {
        return true;  // GTK came back here while performing the item: it is being performed
    }
    if (item_.isSeparatorItem()) {
        return false;
    }
    GtkWidget* target = activationTarget();
    if (!target) {
        // A row of a model that no widget shows performs its action; a widget that is gone
        // leaves the item inert.
        return modelRow_ && !action_.empty() && activateDetailedAction(action_);
    }
    ActivatingHostWidget own(target, this);
    g_object_ref(target);
    gtk_menu_item_activate(GTK_MENU_ITEM(target));
    g_object_unref(target);
    return true;
}

}  // namespace tk::gtkmenu
