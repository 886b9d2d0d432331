#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboCommon.h"
#include "platform/ui/MenuItem.h"

// The mnemonics component: a short abbreviation typed into the mnemonic panel fires the
// menu item defined for it. The item found for the typed text is kept until it is
// performed or forgotten.
class MiraboMnemonics : public MiraboCommon {
    TK_OBJECT(MiraboMnemonics)
public:
    static std::shared_ptr<MiraboMnemonics> create();

    void init() override;
    std::string componentName() override;
    MiraboUIClass uiClass() override;
    // Forgets the selected item first, so a stale match never fires.
    MiraboSettingPtr findTrigger(const std::string& trigger) override;

    // Performs the selected item, if it is still in a menu, and forgets it.
    void executeMnemonic();

    const tk::MenuItemPtr& selectedMenuItem() const { return selectedMenuItem_; }
    void setSelectedMenuItem(tk::MenuItemPtr item) { selectedMenuItem_ = std::move(item); }

private:
    tk::MenuItemPtr selectedMenuItem_;
};
