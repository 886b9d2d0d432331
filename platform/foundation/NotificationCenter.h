#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"

namespace tk {

inline const std::string ApplicationDidFinishLaunchingNotification =
    "NSApplicationDidFinishLaunchingNotification";
inline const std::string ApplicationDidBecomeActiveNotification =
    "NSApplicationDidBecomeActiveNotification";
inline const std::string ApplicationWillResignActiveNotification =
    "NSApplicationWillResignActiveNotification";
inline const std::string MenuDidAddItemNotification = "NSMenuDidAddItemNotification";
inline const std::string MenuDidChangeItemNotification = "NSMenuDidChangeItemNotification";
inline const std::string MenuDidRemoveItemNotification = "NSMenuDidRemoveItemNotification";
inline const std::string WindowWillCloseNotification = "NSWindowWillCloseNotification";

class Notification : public Object {
    TK_OBJECT(Notification)
public:
    Notification(std::string name, Id object, Value userInfo)
        : name_(std::move(name)), object_(std::move(object)), userInfo_(std::move(userInfo)) {}
    const std::string& name() const { return name_; }
    const Id& object() const { return object_; }
    const Value& userInfo() const { return userInfo_; }

private:
    std::string name_;
    Id object_;
    Value userInfo_;
};

// Observers are not owned: an observer that is gone is skipped and forgotten. A sender
// given at registration filters by identity; none means any sender.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    // The observer receives the selector with the notification as its argument. Class
    // objects (which live for ever) may observe too.
    void addObserver(Object& observer, Sel selector, const std::string& name, Object* sender);
    // A block observer; the answer is a token for removeObserver.
    Id addObserver(const std::string& name, Object* sender,
                   std::function<void(const Notification&)> block);
    void removeObserver(Object& observer);
    void removeObserver(Object& observer, const std::string& name);
    void postNotification(const std::string& name, Object* sender, Value userInfo = {});
    void reset();

private:
    struct Entry {
        WeakId weak;
        Object* raw = nullptr;  // immortal observers (classes)
        bool immortal = false;
        Sel selector;
        std::string name;
        Object* sender = nullptr;
        WeakId senderWeak;
        bool senderImmortal = false;
        std::function<void(const Notification&)> block;
        Id token;
    };
    std::vector<Entry> entries_;
};

}  // namespace tk
