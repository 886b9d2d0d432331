#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboCommon.h"
#include "platform/ui/Event.h"

// The menu shortcuts component: gives host menu items new key equivalents or mouse
// shortcuts. Definitions whose item has not been found yet wait in shortcutsToSet.
class MiraboShortcuts : public MiraboCommon {
    TK_OBJECT(MiraboShortcuts)
public:
    static std::shared_ptr<MiraboShortcuts> create();

    void init() override;
    std::string componentName() override;
    MiraboUIClass uiClass() override;
    // Lets lazily filled host menus fill themselves first, so that the editor's menu
    // selector offers every item.
    void showPanel() override;
    // Fires the menu item whose shortcut the event is (a key press with Command or Function,
    // or a press of a further mouse button); answers whether it did. Also reachable as
    // "handleEvent:", which is how the event dispatch asks.
    virtual bool handleEvent(const tk::Event& event);

    const MiraboSettings::List& shortcutsToSet() const { return shortcutsToSet_; }
    bool settingKeys() const { return settingKeys_; }

private:
    MiraboSettings::List shortcutsToSet_;
    bool settingKeys_ = false;
};
