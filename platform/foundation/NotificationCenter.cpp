/*
 * Delivers named notifications to registered observers at once, on the calling thread, so
 * postNotification returns after they have been told. Registrations are entries in one vector,
 * told in the order they were added and matched by name and sender. An observer is held weakly or,
 * when no shared pointer owns it, by bare pointer. No lock guards the vector, so registering,
 * removing and posting belong on one thread.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace tk {

TK_DEFINE_CLASS(Notification, "Notification", Object)

namespace {
// The token of a block observer; removing it removes the block.
class ObserverToken : public Object {};

// An object that no shared pointer owns yet, such as one still in its constructor, answers true as
// well, so register an observer after it has been made.
bool isImmortal(Object& o) {
    // Objects not owned by a shared pointer (class objects) live as long as the process.
    return o.weak_from_this().expired();
}
}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(Object& observer, Sel selector, const std::string& name,
                                     Object* sender) {
    Entry e;
    e.immortal = isImmortal(observer);
    if (e.immortal) {
        e.raw = &observer;
    } else {
        e.weak = observer.weak_from_this();
    }
    e.selector = selector;
    e.name = name;
    if (sender) {
        e.sender = sender;
        e.senderImmortal = isImmortal(*sender);
        if (!e.senderImmortal) {
            e.senderWeak = sender->weak_from_this();
        }
    }
    // Nothing looks for duplicates: an observer registered twice for the same name is told twice.
    entries_.push_back(std::move(e));
}

Id NotificationCenter::addObserver(const std::string& name, Object* sender,
                                   std::function<void(const Notification&)> block) {
    Entry e;
    e.token = make<ObserverToken>();
    // The entry owns its token, so the weak reference stays valid and the block stays registered
    // even when the caller drops the answer. Removal by token works because removeObserver
    // compares this reference.
    e.weak = e.token;
    e.name = name;
    if (sender) {
        e.sender = sender;
        e.senderImmortal = isImmortal(*sender);
        if (!e.senderImmortal) {
            e.senderWeak = sender->weak_from_this();
        }
    }
    e.block = std::move(block);
    Id token = e.token;
    entries_.push_back(std::move(e));
    return token;
}

void NotificationCenter::removeObserver(Object& observer) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) {
                                      return e.raw == &observer || e.weak.lock().get() == &observer;
                                  }),
                   entries_.end());
}

// Compares the registered name exactly, so an entry with an empty name, which hears every
// notification, survives the removal of a specific one.
void NotificationCenter::removeObserver(Object& observer, const std::string& name) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) {
                                      return e.name == name && (e.raw == &observer ||
                                                                e.weak.lock().get() == &observer);
                                  }),
                   entries_.end());
}

void NotificationCenter::postNotification(const std::string& name, Object* sender, Value userInfo) {
    // Stays empty for a sender no shared pointer owns; observers then see no object in the
    // notification. Otherwise it keeps the sender alive during the post.
    Id senderId;
    if (sender && !isImmortal(*sender)) {
        senderId = sender->shared_from_this();
    }
    auto note = make<Notification>(name, senderId, std::move(userInfo));
    // Observers may register or leave while being told; work on a snapshot and skip
    // entries that went away.
    std::vector<Entry> snapshot = entries_;
    bool stale = false;
    for (const Entry& e : snapshot) {
        if (!e.name.empty() && e.name != name) {
            continue;
        }
        if (e.sender) {
            if (e.sender != sender) {
                continue;
            }
            // A new object can get the address of a freed sender; the expired weak reference tells
            // the two apart.
            if (!e.senderImmortal && e.senderWeak.expired()) {
                stale = true;
                continue;
            }
        }
        if (e.block) {
            if (e.weak.expired()) {
                stale = true;
                continue;
            }
            e.block(*note);
            continue;
        }
        Id strong;
        Object* target = e.raw;
        if (!e.immortal) {
            // Holding the observer strongly keeps it alive through its own handler, even if that
            // drops the last other reference.
            strong = e.weak.lock();
            if (!strong) {
                stale = true;
                continue;
            }
            target = strong.get();
        }
        target->send(e.selector, {Value(Id(note))});
    }
    if (stale) {
        // Sweeps the live vector, not the snapshot, because handlers may have changed it
        // meanwhile.
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) {
                                          bool observerGone = !e.immortal && e.weak.expired();
                                          bool senderGone = e.sender && !e.senderImmortal &&
                                                            e.senderWeak.expired();
                                          return observerGone || senderGone;
                                      }),
                       entries_.end());
    }
}

void NotificationCenter::reset() {
    entries_.clear();
}

}  // namespace tk
