#include "bundle/MiraboShortcuts.h"

#include <algorithm>
#include <optional>

#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboShortcutTrigger.h"
#include "bundle/MiraboShortcutsUI.h"
#include "platform/ui/Application.h"

namespace {

const tk::Sel kMenuChanged = tk::sel("menuChangedNotification:");

}  // namespace

TK_DEFINE_CLASS(MiraboShortcuts, "MiraboShortcuts", MiraboCommon, {
    cls->addMethod(
        "handleEvent:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            std::shared_ptr<tk::Event> event = a.empty() ? nullptr : a[0].object<tk::Event>();
            return tk::Value(event && static_cast<MiraboShortcuts&>(self).handleEvent(*event));
        },
        "c@:@");
    cls->addMethod(
        "menuChangedNotification:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto note = a.empty() ? nullptr : a[0].object<tk::Notification>();
            if (note) {
                static_cast<MiraboShortcuts&>(self).menuChangedNotification(*note);
            }
            return {};
        },
        "v@:@");
    // The argument is ignored; the name lets a timer or a notification ask for a write.
    cls->addMethod(
        "setKeys:",
        [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            static_cast<MiraboShortcuts&>(self).setKeys();
            return {};
        },
        "v@:@");
})

std::shared_ptr<MiraboShortcuts> MiraboShortcuts::create() {
    return newComponent<MiraboShortcuts>();
}

void MiraboShortcuts::init() {
    MiraboCommon::init();
    shortcutsToSet_.clear();
    shortcutsToSet_.reserve(16);
    settingKeys_ = false;
    setWeakMatch(nullptr);
    activateSettings();
    auto& center = tk::NotificationCenter::defaultCenter();
    center.removeObserver(*this);
    center.addObserver(*this, kMenuChanged, tk::MenuDidAddItemNotification, nullptr);
    center.addObserver(*this, kMenuChanged, tk::MenuDidChangeItemNotification, nullptr);
}

std::string MiraboShortcuts::componentName() {
    return "Shortcuts";
}

MiraboUIClass MiraboShortcuts::uiClass() {
    return MiraboCommonUI::uiClassOf<MiraboShortcutsUI>();
}

void MiraboShortcuts::showPanel() {
    updateMenu();
    MiraboCommon::showPanel();
}

void MiraboShortcuts::activateSettings() {
    const MiraboSettings::List& all = *settings()->array();
    shortcutsToSet_.assign(all.begin(), all.end());
    setKeys();
}

bool MiraboShortcuts::isPending(const MiraboSetting* setting) const {
    return std::any_of(shortcutsToSet_.begin(), shortcutsToSet_.end(),
                       [&](const MiraboSettingPtr& s) { return s.get() == setting; });
}

void MiraboShortcuts::removePending(const MiraboSetting* setting) {
    auto it = std::find_if(shortcutsToSet_.begin(), shortcutsToSet_.end(),
                           [&](const MiraboSettingPtr& s) { return s.get() == setting; });
    if (it != shortcutsToSet_.end()) {
        shortcutsToSet_.erase(it);
    }
}

void MiraboShortcuts::setKeys() {
    if (settingKeys_) {
        return;
    }
    settingKeys_ = true;
    // Writing posts menu notifications that may append to the list while it is walked; the
    // definition in hand is held and removed by identity, so the walk stays sound whatever the
    // list does meanwhile. Appended definitions wait for the next call.
    for (std::size_t i = shortcutsToSet_.size(); i-- > 0;) {
        if (i >= shortcutsToSet_.size()) {
            continue;
        }
        MiraboSettingPtr setting = shortcutsToSet_[i];
        const std::string& trigger = setting->trigger();
        if (MiraboShortcutTrigger::isMouseTrigger(trigger) ||
            (setting->path().empty() && setting->selector().empty()) ||
            !MiraboShortcutTrigger::decode(trigger).valid) {
            removePending(setting.get());
            continue;
        }
        tk::MenuItemPtr item = findMenuItem(*setting);
        if (!item) {
            continue;  // its menu may not be filled yet
        }
        if (setShortcut(*setting, item)) {
            removePending(setting.get());
        }
    }
    settingKeys_ = false;
}

bool MiraboShortcuts::setShortcut(const MiraboSetting& setting, const tk::MenuItemPtr& item) {
    const std::string& trigger = setting.trigger();
    if (!item || MiraboShortcutTrigger::isMouseTrigger(trigger)) {
        return true;
    }
    MiraboShortcutTrigger::Decoded decoded = MiraboShortcutTrigger::decode(trigger);
    if (!decoded.valid) {
        return true;
    }
    if (!decoded.key.empty()) {
        tk::MenuItemPtr holder = findShortcut(decoded.key, decoded.mask);
        if (holder && holder != item) {
            setShortcut("", 0, holder);
        }
    }
    return setShortcut(decoded.key, decoded.mask, item);
}

bool MiraboShortcuts::setShortcut(const std::string& key, std::uint32_t mask,
                                  const tk::MenuItemPtr& item) {
    if (!item) {
        return false;
    }
    tk::MenuPtr menu = item->menu();
    const int index = menu ? menu->indexOfItem(item.get()) : -1;
    if (!menu || index < 0) {
        item->setKeyEquivalentModifierMask(mask);
        item->setKeyEquivalent(key);
        return true;
    }
    // Every menu shows and answers the new key only after the item has been cleared, taken
    // out and put back; the repeated settings at the end are on purpose. The menu is not asked
    // to update itself in between: in this toolkit that fills menus (a menu that rebuilds
    // itself on every opening would drop the very item being written), and menus show a
    // changed key equivalent at once anyway.
    item->setKeyEquivalent("");
    item->setKeyEquivalentModifierMask(0);
    menu->removeItem(item);
    menu->insertItem(item, index);
    if (menu->indexOfItem(item.get()) < 0) {
        // Someone who heard of the removal took the menu over; the item is not forced back.
        return false;
    }
    item->setKeyEquivalentModifierMask(mask);
    item->setKeyEquivalent(key);
    item->setTitle(item->title());
    item->setKeyEquivalentModifierMask(mask);
    item->setKeyEquivalent(key);
    return true;
}

tk::MenuItemPtr MiraboShortcuts::findShortcut(const std::string& key, std::uint32_t mask) {
    tk::MenuPtr mainMenu = tk::App().mainMenu();
    return mainMenu ? findShortcut(key, mask, *mainMenu) : nullptr;
}

tk::MenuItemPtr MiraboShortcuts::findShortcut(const std::string& key, std::uint32_t mask,
                                              tk::Menu& menu) {
    if (key.empty()) {
        return nullptr;
    }
    for (int i = 0; i < menu.numberOfItems(); ++i) {
        tk::MenuItemPtr item = menu.itemAtIndex(i);
        if (!item) {
            continue;
        }
        if (const tk::MenuPtr& submenu = item->submenu()) {
            if (tk::MenuItemPtr found = findShortcut(key, mask, *submenu)) {
                return found;
            }
            continue;
        }
        if (item->keyEquivalent() == key && item->keyEquivalentModifierMask() == mask) {
            return item;
        }
    }
    return nullptr;
}

void MiraboShortcuts::menuChangedNotification(const tk::Notification& notification) {
    auto menu = std::dynamic_pointer_cast<tk::Menu>(notification.object());
    const tk::Value& info = notification.userInfo();
    if (!menu || !info.isDictionary()) {
        return;
    }
    const tk::Value& index = info["NSMenuItemIndex"];
    // The menu may have changed again since the notification was posted: an index past the
    // end names nothing.
    tk::MenuItemPtr item =
        index.isNumber() ? menu->itemAtIndex(static_cast<int>(index.intValue())) : nullptr;
    if (!item) {
        return;
    }
    if (item->isEnabled()) {
        if (tk::MenuPtr submenu = item->submenu()) {
            updateMenu(*submenu);
        } else {
            // A definition already pending is not appended twice. It is still written now:
            // the item it waited for may be this one. (While setKeys() runs, the notifications
            // its own writing posts end at its re-entry guard.) Host menus change often; the
            // item's path is built only for a definition whose path could be it.
            const std::string& title = item->title();
            const std::string& selector = item->action().name();
            std::optional<std::string> path;
            for (const auto& setting : *settings()->array()) {
                if (!setting->path().ends_with(title) || setting->selector() != selector) {
                    continue;
                }
                if (!path) {
                    path = pathFor(*item);
                }
                if (setting->path() == *path) {
                    if (!isPending(setting.get())) {
                        shortcutsToSet_.push_back(setting);
                    }
                    break;
                }
            }
        }
    }
    if (!shortcutsToSet_.empty()) {
        setKeys();
    }
}

bool MiraboShortcuts::handleEvent(const tk::Event& event) {
    const std::string trigger = MiraboShortcutTrigger::encode(
        event.modifierFlags(), event.type() == tk::OtherMouseDown
                                   ? MiraboShortcutTrigger::mouseKey(event.buttonNumber())
                                   : event.charactersIgnoringModifiers());
    MiraboSettingPtr setting = MiraboCommon::findTrigger(trigger);
    if (!setting || setting->path().empty()) {
        return false;
    }
    tk::MenuItemPtr item = findMenuItem(*setting);
    if (!item) {
        // A lazily filled menu may hold it once it has filled itself.
        updateMenu();
        item = findMenuItem(*setting);
    }
    if (!item) {
        return false;
    }
    if (!item->isEnabled()) {
        if (tk::MenuPtr menu = item->menu()) {
            menu->update();
        }
    }
    setShortcut(*setting, item);
    tk::MenuPtr menu = item->menu();
    const int index = menu ? menu->indexOfItem(item.get()) : -1;
    if (!item->isEnabled() || index < 0) {
        return false;
    }
    menu->performActionForItemAtIndex(index);
    return true;
}
