/*
 * Keeps a menu item's state in step with its peer and its menu. Most setters that change what the
 * user sees store the value first, then tell the peer if there is one, and end in changed(), which
 * has the owning menu post its did-change notification. Setters that compare first return early on
 * an equal value, so repeating a call announces nothing.
 */
#include "platform/ui/MenuItem.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UTF8.h"
#include "platform/ui/Event.h"
#include "platform/ui/Menu.h"

namespace tk {

TK_DEFINE_CLASS(MenuItem, "MenuItem", Object)

MenuItem::MenuItem(std::string title, Sel action, std::string keyEquivalent)
    : title_(validUTF8(title)),
      action_(action),
      keyEquivalent_(std::move(keyEquivalent)),
      keyMask_(CommandKeyMask) {}

std::shared_ptr<MenuItem> MenuItem::create(std::string title, Sel action,
                                           std::string keyEquivalent) {
    return make<MenuItem>(std::move(title), action, std::move(keyEquivalent));
}

std::shared_ptr<MenuItem> MenuItem::separatorItem() {
    auto item = make<MenuItem>("", Sel(), "");
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

void MenuItem::changed() {
    // The menu is held weakly, so an item outside a menu changes silently. The notification
    // carries the item's current index.
    if (auto m = menu_.lock()) {
        m->postChange(MenuDidChangeItemNotification, m->indexOfItem(this));
    }
}

void MenuItem::setTitle(std::string title) {
    title = validUTF8(title);
    if (title == title_) {
        return;
    }
    title_ = std::move(title);
    if (peer_) {
        peer_->titleChanged();
    }
    // The submenu's title follows the item's, before observers hear of the change.
    if (submenu_) {
        submenu_->setTitle(title_);
    }
    changed();
}

void MenuItem::setAction(Sel action) {
    action_ = action;
    changed();
}

void MenuItem::setTarget(const Id& target) {
    target_ = target;
}

void MenuItem::setKeyEquivalent(std::string key) {
    if (key == keyEquivalent_) {
        return;
    }
    keyEquivalent_ = std::move(key);
    if (peer_) {
        peer_->keyEquivalentChanged();
    }
    changed();
}

void MenuItem::setKeyEquivalentModifierMask(std::uint32_t mask) {
    if (mask == keyMask_) {
        return;
    }
    keyMask_ = mask;
    if (peer_) {
        peer_->keyEquivalentChanged();
    }
    changed();
}

void MenuItem::setSubmenu(const std::shared_ptr<Menu>& submenu) {
    if (submenu_ == submenu) {
        return;
    }
    if (submenu_) {
        // The old submenu loses its link upward before the new one gets it. The new link copies
        // this item's own menu, so it is empty while the item is in none.
        submenu_->supermenu_.reset();
    }
    submenu_ = submenu;
    if (submenu_) {
        submenu_->supermenu_ = menu_;
    }
    if (peer_) {
        peer_->submenuChanged();
    }
    changed();
}

void MenuItem::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    // Only the peer hears of this; no did-change notification is posted.
    enabled_ = enabled;
    if (peer_) {
        peer_->enabledChanged();
    }
}

void MenuItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    if (peer_) {
        peer_->imageChanged();
    }
    changed();
}

std::string MenuItem::description() const {
    return "<MenuItem \"" + title_ + "\" action=" + action_.name() + ">";
}

}  // namespace tk
