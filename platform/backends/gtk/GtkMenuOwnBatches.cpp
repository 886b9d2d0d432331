// Batches of changes of the suite's own menus: a list rebuilt from new items (the snippets
// menu after every change of its definitions) would otherwise make GTK drop and make again a
// widget or model row for every entry. The new items take over the peers of the old ones that
// showed the same at the same place, and only the places that really changed reach GTK.

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkMenuPeers.h"

namespace tk::gtkmenu {

bool looksTheSame(const MenuItem& a, const MenuItem& b) {
    return a.title() == b.title() && a.keyEquivalent() == b.keyEquivalent() &&
           a.keyEquivalentModifierMask() == b.keyEquivalentModifierMask() &&
           a.isSeparatorItem() == b.isSeparatorItem() && a.isEnabled() == b.isEnabled() &&
           a.isHidden() == b.isHidden() && !a.image() && !b.image() && !a.hasSubmenu() &&
           !b.hasSubmenu();
}

namespace {

// Moves the peer of an item that left its menu to the new item at its place, if the old one
// can go and the new one has none yet.
bool carryOver(MenuItem& old, MenuItem& fresh) {
    ItemPeer* peer = itemPeerOf(&old);
    if (old.menu() || fresh.peer() || !peer || !peer->isOwn() || !peer->movable() ||
        !looksTheSame(old, fresh)) {
        return false;
    }
    std::unique_ptr<MenuItemPeer> moved = old.takePeer();
    peer->retarget(fresh);
    fresh.setPeer(std::move(moved));
    return true;
}

}  // namespace

void carryOverPeers(const std::vector<MenuItem*>& before, const std::vector<MenuItemPtr>& now) {
    std::size_t common = std::min(before.size(), now.size());
    std::size_t head = 0;
    for (; head < common; ++head) {
        MenuItem& fresh = *now[head];
        if (before[head] != &fresh && !carryOver(*before[head], fresh)) {
            break;
        }
    }
    for (std::size_t tail = 0; tail < common - head; ++tail) {
        MenuItem& old = *before[before.size() - 1 - tail];
        MenuItem& fresh = *now[now.size() - 1 - tail];
        if (&old != &fresh && !carryOver(old, fresh)) {
            break;
        }
    }
}

}  // namespace tk::gtkmenu
