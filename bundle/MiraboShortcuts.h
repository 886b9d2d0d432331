#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bundle/MiraboCommon.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Event.h"

// The menu shortcuts component: gives host menu items new key equivalents or mouse
// shortcuts. Each definition names a menu item (path and selector) and carries the shortcut
// as its trigger, encoded as MiraboShortcutTrigger describes.
//
// Keyboard shortcuts are written into the items themselves, so the host's menus show and
// answer them: at start, after every confirmed edit, and whenever a menu adds or changes an
// item. Definitions whose item has not been found yet wait in shortcutsToSet; menus that
// fill themselves only when opened get theirs as soon as the item appears. Mouse shortcuts
// are never written into menus: the event dispatch hands every press of a further mouse
// button here, as it does every key press made with Command or Function, and handleEvent()
// performs the defined item itself.
//
// A replaced key equivalent is not remembered: it stays gone, also after the definition that
// replaced it is deleted, until the host quits.
class MiraboShortcuts : public MiraboCommon, public MiraboShortcutLookup {
    TK_OBJECT(MiraboShortcuts)
public:
    static std::shared_ptr<MiraboShortcuts> create();

    // Base initialisation, every definition pending and written where its item exists, and
    // the menu notifications for added and changed items observed.
    void init() override;
    std::string componentName() override;
    MiraboUIClass uiClass() override;
    // Lets lazily filled host menus fill themselves first, so that the editor's menu
    // selector offers every item.
    void showPanel() override;
    // Makes every definition pending again and writes them.
    void activateSettings() override;

    // Writes the pending definitions whose items exist now, from the last to the first;
    // mouse triggers and definitions that name nothing or carry an empty trigger are dropped.
    // Does nothing when called again while it runs (writing posts menu notifications).
    void setKeys();
    // Writes one definition's keyboard shortcut into the item, taking it away from any other
    // item that has it. A trigger of the code alone leaves the item without a key equivalent.
    // Answers false only when the item's menu dropped it while updating (nothing written).
    bool setShortcut(const MiraboSetting& setting, const tk::MenuItemPtr& item);
    // Sets the key equivalent and its modifier mask of one item, taking the item out of its
    // menu and back so that every menu shows and answers the change. Answers false, having
    // written nothing, when the menu drops the item as it updates (a menu that refills itself).
    bool setShortcut(const std::string& key, std::uint32_t mask, const tk::MenuItemPtr& item);
    // The leaf item, anywhere in the host's menus (or in this menu and its submenus), whose
    // key equivalent is exactly the key string (case-sensitive) and whose modifier mask is
    // exactly the mask; none for "".
    tk::MenuItemPtr findShortcut(const std::string& key, std::uint32_t mask) override;
    tk::MenuItemPtr findShortcut(const std::string& key, std::uint32_t mask, tk::Menu& menu);
    // A menu added or changed the item at the notification's "NSMenuItemIndex": a submenu
    // fills itself, a leaf item's definition becomes pending, and pending ones are written.
    // An index that no longer names an item is ignored.
    void menuChangedNotification(const tk::Notification& notification);

    // Performs the item whose shortcut the event is (a key press with Command or Function, or
    // a press of a further mouse button) and answers whether it did. The item is found as
    // every component finds items (exact path, else the only item with the same action), so
    // titles that contain "/" work. Also reachable as "handleEvent:", which is how the event
    // dispatch asks.
    virtual bool handleEvent(const tk::Event& event);

    const MiraboSettings::List& shortcutsToSet() const { return shortcutsToSet_; }
    bool settingKeys() const { return settingKeys_; }

private:
    bool isPending(const MiraboSetting* setting) const;
    void removePending(const MiraboSetting* setting);

    MiraboSettings::List shortcutsToSet_;
    bool settingKeys_ = false;
};
