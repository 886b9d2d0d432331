/*
 * Keeps an ordered list of items and mirrors each change to an optional peer and to notification
 * observers. Inserting and removing also maintain the links from item to menu and from submenu to
 * parent menu. Changes can be batched, in which case a peer that takes batches hears once at the
 * end, while notifications still go out singly. Before use, update fills a lazy menu and sets
 * which items are enabled; clicks and key equivalents then end in performActionForItemAtIndexImpl.
 */
#include "platform/ui/Menu.h"

#include <algorithm>

#include <exception>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UTF8.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"

namespace tk {

TK_DEFINE_CLASS(Menu, "Menu", Object, {
    cls->addMethod(
        "performActionForItemAtIndex:",
        [](Object& self, Sel, Args a) -> Value {
            // A call without arguments becomes index -1, which finds no item and so does nothing.
            static_cast<Menu&>(self).performActionForItemAtIndexImpl(
                a.empty() ? -1 : static_cast<int>(a[0].intValue()));
            return {};
        },
        "v@:l");
})

Menu::Menu(std::string title) : title_(validUTF8(title)) {}

void Menu::setTitle(std::string title) {
    // Compared after conversion to valid UTF-8, the form that is stored, so the peer hears only of
    // a real change.
    title = validUTF8(title);
    if (title == title_) {
        return;
    }
    title_ = std::move(title);
    if (peer_) {
        peer_->titleChanged();
    }
}

MenuItemPtr Menu::itemAtIndex(int index) const {
    if (index < 0 || index >= numberOfItems()) {
        return nullptr;
    }
    return items_[static_cast<std::size_t>(index)];
}

int Menu::indexOfItem(const MenuItem* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int Menu::indexOfItemWithSubmenu(const Menu* submenu) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->submenu().get() == submenu) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

MenuItemPtr Menu::itemWithTitle(const std::string& title) const {
    for (const auto& item : items_) {
        if (item->title() == title) {
            return item;
        }
    }
    return nullptr;
}

void Menu::postChange(const std::string& notification, int index) {
    NotificationCenter::defaultCenter().postNotification(
        notification, this, Value(Dictionary{{"NSMenuItemIndex", Value(index)}}));
}

// An item belongs to one menu at a time; one that still has a menu must be removed there first.
// The index is clamped: in a menu of three items, -1 inserts at 0 and 99 at 3.
void Menu::insertItem(const MenuItemPtr& item, int index) {
    if (!item || item->menu()) {
        return;
    }
    index = std::clamp(index, 0, numberOfItems());
    items_.insert(items_.begin() + index, item);
    // The links are set before the peer and the observers are told, so both find the item already
    // attached.
    auto self = selfAs<Menu>();
    item->menu_ = self;
    if (item->submenu_) {
        item->submenu_->supermenu_ = self;
    }
    if (peerHearsEachChange()) {
        peer_->itemInserted(index);
    }
    postChange(MenuDidAddItemNotification, index);
}

void Menu::addItem(const MenuItemPtr& item) {
    insertItem(item, numberOfItems());
}

MenuItemPtr Menu::addItem(std::string title, Sel action, std::string keyEquivalent) {
    auto item = MenuItem::create(std::move(title), action, std::move(keyEquivalent));
    addItem(item);
    return item;
}

void Menu::removeItemAtIndex(int index) {
    if (index < 0 || index >= numberOfItems()) {
        return;
    }
    // This copy keeps the item alive once erase drops the menu's reference, as detach still needs
    // it.
    MenuItemPtr item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    detach(item);
    if (peerHearsEachChange()) {
        peer_->itemRemoved(index);
    }
    postChange(MenuDidRemoveItemNotification, index);
}

// Clears both links, so the item can be inserted elsewhere. During a batch the item is also kept
// in batchRemoved_, since the peer is handed the removed items only when the batch ends.
void Menu::detach(const MenuItemPtr& item) {
    item->menu_.reset();
    if (item->submenu_) {
        item->submenu_->supermenu_.reset();
    }
    if (batchDepth_ > 0) {
        batchRemoved_.push_back(item);
    }
}

// Inside a batch, only a peer that takes batches is spared the single calls; one that doesn't must
// still follow step by step.
bool Menu::peerHearsEachChange() const {
    return peer_ && (batchDepth_ == 0 || !peer_->takesBatches());
}

// Removes the item at index and all after it. Each removal is reported with the same index, since
// the next item moves up into the place: cutting five items from index 2 posts 2 three times.
// Without a peer that follows singly, the tail is erased at once and the items are already gone
// when the first notification is posted.
void Menu::removeItemsFromIndex(int index) {
    if (index < 0 || index >= numberOfItems()) {
        return;
    }
    if (peerHearsEachChange()) {
        // The peer follows the menu one removal at a time.
        while (numberOfItems() > index) {
            removeItemAtIndex(index);
        }
        return;
    }
    std::vector<MenuItemPtr> removed(items_.begin() + index, items_.end());
    items_.erase(items_.begin() + index, items_.end());
    for (const MenuItemPtr& item : removed) {
        detach(item);
        postChange(MenuDidRemoveItemNotification, index);
    }
}

void Menu::beginChanges() {
    ++batchDepth_;
}

void Menu::endChanges() {
    // A call without a matching beginChanges is ignored, and in nested batches only the outermost
    // end goes on.
    if (batchDepth_ == 0 || --batchDepth_ > 0) {
        return;
    }
    // Taken out of the member before the peer is called, so a batch begun during that call starts
    // with an empty list.
    std::vector<MenuItemPtr> removed = std::move(batchRemoved_);
    batchRemoved_.clear();
    if (peer_ && peer_->takesBatches()) {
        peer_->itemsReplaced(removed);
    }
}

MenuChangeBatch::MenuChangeBatch(MenuPtr menu) : menu_(std::move(menu)) {
    if (menu_) {
        menu_->beginChanges();
    }
}

MenuChangeBatch::~MenuChangeBatch() {
    if (!menu_) {
        return;
    }
    // A destructor must not let an exception escape, which would end the program, so a failing
    // peer is logged instead.
    try {
        menu_->endChanges();
    } catch (const std::exception& e) {
        log("Showing the changes of the menu \"" + menu_->title() + "\" failed: " + e.what());
    } catch (...) {
        log("Showing the changes of the menu \"" + menu_->title() + "\" failed");
    }
}

void Menu::removeItem(const MenuItemPtr& item) {
    removeItemAtIndex(indexOfItem(item.get()));
}

// Removing from the end keeps the remaining indexes unchanged for the peer and the observers.
void Menu::removeAllItems() {
    while (!items_.empty()) {
        removeItemAtIndex(numberOfItems() - 1);
    }
}

bool Menu::fillIfNeeded() {
    if (!lazyFill_) {
        return false;
    }
    // The function is moved out and the member cleared before it runs, so it fills once and an
    // update called from within the fill doesn't start it again.
    std::function<void(Menu&)> fill = std::move(lazyFill_);
    lazyFill_ = nullptr;
    // Kept alive through the fill; a menu not held by anyone fills without a batch.
    MenuChangeBatch batch(std::static_pointer_cast<Menu>(weak_from_this().lock()));
    fill(*this);
    return true;
}

// The order matters: the lazy fill, the peer and the delegate may all change the items, so
// enabling comes last and judges the final list.
void Menu::update() {
    fillIfNeeded();
    if (peer_) {
        peer_->needsUpdate();
    }
    static const Sel needsUpdate = sel("menuNeedsUpdate:");
    static const Sel validate = sel("validateMenuItem:");
    if (Id d = delegate(); d && d->respondsToSelector(needsUpdate)) {
        d->send(needsUpdate, {Value(self())});
    }
    if (!autoenables_) {
        return;
    }
    for (const auto& item : items_) {
        if (item->isSeparatorItem() || item->hasSubmenu() ||
            (item->peer() && item->peer()->mirrorsHostItem())) {
            continue;
        }
        Id target = item->action() ? App().targetForAction(item->action()) : nullptr;
        // The item's own target wins if it responds to the action; otherwise the one the
        // application found stands. With neither, the item is disabled, and a target that
        // implements validateMenuItem: has the last word.
        if (item->target() && item->target()->respondsToSelector(item->action())) {
            target = item->target();
        }
        bool enabled = target != nullptr;
        if (enabled && target->respondsToSelector(validate)) {
            enabled = target->send(validate, {Value(Id(item))}).boolValue();
        }
        item->setEnabled(enabled);
    }
}

// The outermost menu decides: a submenu of a view's context menu counts as one whatever its own
// role.
bool Menu::isContextMenu() const {
    MenuRole role = role_;
    MenuPtr above = supermenu();
    // Bounded: a menu made its own submenu's submenu must not hang the question.
    for (int depth = 0; above && depth < 64; ++depth) {
        role = above->role_;
        above = above->supermenu();
    }
    return role == MenuRole::ViewContext;
}

void Menu::performActionForItemAtIndex(int index) {
    static const Sel perform = sel("performActionForItemAtIndex:");
    // Sent as a message, so the call goes through the method table to the method registered for
    // the class, which runs the Impl below.
    send(perform, {Value(index)});
}

void Menu::performActionForItemAtIndexImpl(int index) {
    MenuItemPtr item = itemAtIndex(index);
    if (!item || !item->isEnabled() || item->isSeparatorItem()) {
        return;
    }
    // The peer is asked first; when it answers true it has handled the item and no action is sent.
    if (item->peer() && item->peer()->perform()) {
        return;
    }
    if (item->action()) {
        App().sendAction(item->action(), item->target(), item);
    }
}

// Searches depth first in item order and stops at the first match. Submenus are updated before
// they are searched, so their items exist and their enabled states are current; this menu's own
// items are taken as they stand.
bool Menu::performKeyEquivalent(const Event& event) {
    if (event.type() != KeyDown) {
        return false;
    }
    const std::uint32_t relevant =
        ShiftKeyMask | ControlKeyMask | AlternateKeyMask | CommandKeyMask;
    // Modifier bits other than these four are dropped, so they can't spoil the exact comparison
    // with the item's mask.
    std::uint32_t flags = event.modifierFlags() & relevant;
    const std::string& chars = event.charactersIgnoringModifiers();
    for (int i = 0; i < numberOfItems(); ++i) {
        MenuItemPtr item = items_[static_cast<std::size_t>(i)];
        if (item->hasSubmenu()) {
            item->submenu()->update();
            if (item->submenu()->performKeyEquivalent(event)) {
                return true;
            }
            continue;
        }
        if (item->keyEquivalent().empty() || !item->isEnabled()) {
            continue;
        }
        std::uint32_t mask = item->keyEquivalentModifierMask() & relevant;
        std::string key = item->keyEquivalent();
        // An upper-case key equivalent implies Shift.
        if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
            // For the key "S" with the Command mask, the mask becomes Command and Shift and the
            // key "s". The typed character is lowered as well, so Command-Shift-S matches and
            // plain Command-S doesn't.
            mask |= ShiftKeyMask;
            key[0] = static_cast<char>(key[0] - 'A' + 'a');
        }
        std::string typed = chars;
        if (typed.size() == 1 && typed[0] >= 'A' && typed[0] <= 'Z') {
            typed[0] = static_cast<char>(typed[0] - 'A' + 'a');
        }
        if (mask == flags && key == typed) {
            performActionForItemAtIndex(i);
            return true;
        }
    }
    return false;
}

}  // namespace tk
