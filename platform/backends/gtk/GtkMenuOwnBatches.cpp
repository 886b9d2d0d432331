// Batches of changes of the suite's own menus: a list rebuilt from new items (the snippets
// menu after every change of its definitions) would otherwise make GTK drop and make again a
// widget or model row for every entry. The new items take over the peers of the old ones that
// showed the same at the same place, and only the places that really changed reach GTK.

#include <algorithm>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkMenuPeers.h"

namespace tk::gtkmenu {

namespace {

struct Pending {
    std::vector<OwnModelItemPeer*> rows;
    std::vector<OwnModelMenuPeer*> menus;
    guint source = 0;
};

Pending& pending() {
    static Pending p;
    return p;
}

gboolean showPending(gpointer) {
    Pending& p = pending();
    p.source = 0;
    gtkGuard("Showing the changes of the suite's menus", [&] {
        // Showing one may ask for others (a submenu shown for the first time); peers that go
        // meanwhile take themselves off the lists.
        while (!p.rows.empty() || !p.menus.empty()) {
            if (!p.rows.empty()) {
                OwnModelItemPeer* row = p.rows.front();
                p.rows.erase(p.rows.begin());
                row->showInHost();
            } else {
                OwnModelMenuPeer* menu = p.menus.front();
                p.menus.erase(p.menus.begin());
                menu->showNow();
            }
        }
    });
    return G_SOURCE_REMOVE;
}

template <class Peer>
void enqueue(std::vector<Peer*>& list, Peer* peer) {
    if (std::find(list.begin(), list.end(), peer) == list.end()) {
        list.push_back(peer);
    }
    Pending& p = pending();
    if (!p.source) {
        // Before GTK lays out and draws the next frame.
        p.source = g_idle_add_full(G_PRIORITY_HIGH_IDLE, &showPending, nullptr, nullptr);
    }
}

}  // namespace

void showLater(OwnModelMenuPeer& menu) {
    enqueue(pending().menus, &menu);
}

void showLater(OwnModelItemPeer& row) {
    enqueue(pending().rows, &row);
}

void showPendingNow() {
    Pending& p = pending();
    if (p.source) {
        g_source_remove(p.source);
        showPending(nullptr);
    }
}

void forgetPending(const void* peer) {
    Pending& p = pending();
    std::erase(p.rows, peer);
    std::erase(p.menus, peer);
}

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
