#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkMenuPeers.h"

namespace tk::gtkmenu {

void materializeOwnWidget(MenuItem& item) {
    if (dynamic_cast<OwnWidgetItemPeer*>(item.peer())) {
        return;
    }
    dematerialize(item);
    item.setPeer(std::make_unique<OwnWidgetItemPeer>(item));
}

OwnWidgetItemPeer::OwnWidgetItemPeer(MenuItem& item) : item_(&item) {
    if (item_->isSeparatorItem()) {
        widget_ = gtk_separator_menu_item_new();
    } else {
        // An image item with a plain label: other readers of the host's menus (global menu
        // bridges, accessibility) find the title where GTK keeps it, and an image can come
        // at any time. Without an image it looks like any other item.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        widget_ = gtk_image_menu_item_new_with_label(item_->title().c_str());
        gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(widget_), TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_set_sensitive(widget_, item_->isEnabled());
        g_signal_connect(widget_, "activate", G_CALLBACK(&OwnWidgetItemPeer::onActivate), this);
    }
    g_object_ref_sink(widget_);
    g_signal_connect(widget_, "destroy", G_CALLBACK(&OwnWidgetItemPeer::onDestroy), this);
    gtk_widget_set_visible(widget_, !item_->isHidden());
    registerWidget(widget_, item_);
    if (item_->image()) {
        imageChanged();
    }
    buildSubmenu();
}

OwnWidgetItemPeer::~OwnWidgetItemPeer() {
    unregisterWidget(widget_, item_);
    g_signal_handlers_disconnect_by_data(widget_, this);
    WritingToGtk writing;
    if (accelerator_ && accelGroup_ && !destroyed_) {
        gtk_widget_remove_accelerator(widget_, accelGroup_, accelerator_->keyval,
                                      accelerator_->modifiers);
    }
    if (accelGroup_) {
        g_object_unref(accelGroup_);
    }
    if (!destroyed_) {
        gtk_widget_destroy(widget_);
    }
    g_object_unref(widget_);
}

void OwnWidgetItemPeer::retarget(MenuItem& item) {
    unregisterWidget(widget_, item_);
    item_ = &item;
    registerWidget(widget_, item_);
}

void OwnWidgetItemPeer::onDestroy(GtkWidget*, gpointer self) {
    // The host destroyed the menu that held the widget: the item stays the suite's and gets
    // a new widget when it goes into a menu again.
    static_cast<OwnWidgetItemPeer*>(self)->destroyed_ = true;
}

void OwnWidgetItemPeer::onActivate(GtkMenuItem*, gpointer self) {
    gtkGuard("Performing a menu item of the suite",
             [&] { performOwnItem(*static_cast<OwnWidgetItemPeer*>(self)->item_); });
}

void OwnWidgetItemPeer::buildSubmenu() {
    if (item_->isSeparatorItem()) {
        return;
    }
    MenuPtr submenu = item_->submenu();
    WritingToGtk writing;
    if (!submenu) {
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget_), nullptr);
        return;
    }
    auto* peer = adoptOwnMenu<OwnWidgetMenuPeer>(*submenu);
    if (gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget_)) != peer->widget()) {
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget_), peer->widget());
    }
}

void OwnWidgetItemPeer::attached() {
    keyEquivalentChanged();
    if (MenuPtr submenu = item_->submenu()) {
        for (const MenuItemPtr& child : submenu->itemArray()) {
            if (auto* peer = dynamic_cast<OwnWidgetItemPeer*>(child->peer())) {
                peer->attached();
            }
        }
    }
}

void OwnWidgetItemPeer::titleChanged() {
    if (!item_->isSeparatorItem() && !destroyed_) {
        WritingToGtk writing;
        gtk_menu_item_set_use_underline(GTK_MENU_ITEM(widget_), FALSE);
        gtk_menu_item_set_label(GTK_MENU_ITEM(widget_), item_->title().c_str());
    }
}

void OwnWidgetItemPeer::keyEquivalentChanged() {
    if (item_->isSeparatorItem() || destroyed_) {
        return;
    }
    WritingToGtk writing;
    if (accelerator_ && accelGroup_) {
        gtk_widget_remove_accelerator(widget_, accelGroup_, accelerator_->keyval,
                                      accelerator_->modifiers);
    }
    accelerator_.reset();
    if (accelGroup_) {
        g_object_unref(accelGroup_);
        accelGroup_ = nullptr;
    }
    std::optional<Accelerator> accelerator =
        acceleratorOf(item_->keyEquivalent(), item_->keyEquivalentModifierMask());
    GtkWindow* window = accelerator ? hostWindowOf(widget_) : nullptr;
    if (!window || !gtk_accelerator_valid(accelerator->keyval, accelerator->modifiers)) {
        return;  // not in a window's menus yet: attached() writes it then
    }
    accelGroup_ = GTK_ACCEL_GROUP(g_object_ref(accelGroupOf(window)));
    gtk_widget_add_accelerator(widget_, "activate", accelGroup_, accelerator->keyval,
                               accelerator->modifiers, GTK_ACCEL_VISIBLE);
    accelerator_ = accelerator;
}

void OwnWidgetItemPeer::submenuChanged() {
    if (destroyed_) {
        return;
    }
    // The submenu before the change is no longer this item's: whatever showed it goes.
    GtkWidget* shown = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget_));
    MenuPtr submenu = item_->submenu();
    auto* peer = submenu ? dynamic_cast<OwnWidgetMenuPeer*>(submenu->peer()) : nullptr;
    if (shown && (!peer || peer->widget() != shown)) {
        WritingToGtk writing;
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget_), nullptr);
    }
    buildSubmenu();
    attached();
}

void OwnWidgetItemPeer::enabledChanged() {
    if (!item_->isSeparatorItem() && !destroyed_) {
        WritingToGtk writing;
        gtk_widget_set_sensitive(widget_, item_->isEnabled());
    }
}

void OwnWidgetItemPeer::imageChanged() {
    if (item_->isSeparatorItem() || destroyed_) {
        return;
    }
    WritingToGtk writing;
    GdkPixbuf* pixbuf = item_->image() ? menuIconOf(*item_->image()) : nullptr;
    GtkWidget* image = pixbuf ? gtk_image_new_from_pixbuf(pixbuf) : nullptr;
    if (pixbuf) {
        g_object_unref(pixbuf);
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(widget_), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

OwnWidgetMenuPeer::OwnWidgetMenuPeer(Menu& menu) : menu_(menu) {
    widget_ = gtk_menu_new();
    g_object_ref_sink(widget_);
    if (menu_.awaitsFill() || menu_.isListGroup()) {
        opened_ = false;
        for (const MenuItemPtr& item : menu_.itemArray()) {
            shadow_.push_back(item.get());
        }
        g_signal_connect(widget_, "show", G_CALLBACK(&OwnWidgetMenuPeer::onShow), this);
        return;
    }
    WritingToGtk writing;
    for (const MenuItemPtr& item : menu_.itemArray()) {
        materializeOwnWidget(*item);
        if (auto* peer = dynamic_cast<OwnWidgetItemPeer*>(item->peer())) {
            gtk_menu_shell_append(GTK_MENU_SHELL(widget_), peer->widget());
        }
        shadow_.push_back(item.get());
    }
}

OwnWidgetMenuPeer::~OwnWidgetMenuPeer() {
    g_signal_handlers_disconnect_by_data(widget_, this);
    WritingToGtk writing;
    if (gtk_widget_get_parent(widget_) || gtk_menu_get_attach_widget(GTK_MENU(widget_))) {
        gtk_widget_destroy(widget_);
    }
    g_object_unref(widget_);
}

void OwnWidgetMenuPeer::onShow(GtkWidget*, gpointer self) {
    gtkGuard("Filling a menu of the suite", [&] { static_cast<OwnWidgetMenuPeer*>(self)->open(); });
}

void OwnWidgetMenuPeer::open() {
    if (opened_) {
        return;
    }
    opened_ = true;
    g_signal_handlers_disconnect_by_func(widget_, reinterpret_cast<gpointer>(&onShow), this);
    if (!menu_.fillIfNeeded()) {
        itemsReplaced({});  // filled before (by a search): its widgets go in now
    }
}

void OwnWidgetMenuPeer::itemInserted(int index) {
    MenuItemPtr item = menu_.itemAtIndex(index);
    if (!item) {
        return;
    }
    shadow_.insert(shadow_.begin() + index, item.get());
    if (!opened_) {
        return;
    }
    materializeOwnWidget(*item);
    auto* peer = dynamic_cast<OwnWidgetItemPeer*>(item->peer());
    if (!peer) {
        return;
    }
    {
        WritingToGtk writing;
        gtk_menu_shell_insert(GTK_MENU_SHELL(widget_), peer->widget(), index);
    }
    peer->attached();
}

void OwnWidgetMenuPeer::itemRemoved(int index) {
    if (index < 0 || index >= static_cast<int>(shadow_.size())) {
        return;
    }
    MenuItem* removed = shadow_[static_cast<std::size_t>(index)];
    shadow_.erase(shadow_.begin() + index);
    dematerialize(*removed);
}

void OwnWidgetMenuPeer::itemsReplaced(const std::vector<MenuItemPtr>& removed) {
    const std::vector<MenuItemPtr>& items = menu_.itemArray();
    if (!opened_) {
        shadow_.clear();
        for (const MenuItemPtr& item : items) {
            shadow_.push_back(item.get());
        }
        return;
    }
    carryOverPeers(shadow_, items);
    // The widgets of items that left for good are destroyed, which takes them out of the menu.
    for (const MenuItemPtr& item : removed) {
        if (!item->menu()) {
            dematerialize(*item);
        }
    }
    shadow_.clear();
    // The widgets left keep their order; the new ones go into the gaps. GTK keeps a menu's
    // children in a linked list, so each goes in counting from the front past the widgets
    // kept before it only, the last first: a long list after a few fixed items costs time
    // proportional to its length.
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget_));
    GList* next = children;
    std::vector<std::pair<OwnWidgetItemPeer*, int>> inserted;  // with the kept ones before it
    bool ordered = true;
    int kept = 0;
    WritingToGtk writing;
    for (const MenuItemPtr& item : items) {
        shadow_.push_back(item.get());
        materializeOwnWidget(*item);
        auto* peer = dynamic_cast<OwnWidgetItemPeer*>(item->peer());
        if (!peer) {
            continue;
        }
        GtkWidget* widget = peer->widget();
        if (next && next->data == widget) {
            next = next->next;
            ++kept;
        } else if (gtk_widget_get_parent(widget) == widget_) {
            ordered = false;  // moved within the menu
            ++kept;
        } else {
            inserted.emplace_back(peer, kept);
        }
    }
    g_list_free(children);
    for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
        gtk_menu_shell_insert(GTK_MENU_SHELL(widget_), it->first->widget(), it->second);
    }
    if (!ordered) {
        int position = 0;
        for (const MenuItemPtr& item : items) {
            if (auto* peer = dynamic_cast<OwnWidgetItemPeer*>(item->peer())) {
                gtk_menu_reorder_child(GTK_MENU(widget_), peer->widget(), position++);
            }
        }
    }
    for (const auto& [peer, before] : inserted) {
        peer->attached();
    }
}

}  // namespace tk::gtkmenu
