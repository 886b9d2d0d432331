#pragma once

#include <memory>

#include "bundle/MiraboCommonUI.h"

// The mnemonics editor: the table editor with its own titles. The mnemonic is typed into
// the trigger cell and stored by the base editor under "Trigger"; the menu item is picked
// in the menu-selector column. The panel's frame is kept between runs.
class MiraboMnemonicsUI : public MiraboCommonUI {
    TK_OBJECT(MiraboMnemonicsUI)
public:
    using MiraboCommonUI::MiraboCommonUI;
    static std::shared_ptr<MiraboCommonUI> initWithSettings(
        const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate);

    // The panel title "Define Mnemonics", the trigger column's header "Mnemonic" and the
    // frame autosave name "MiraboMnemonicsPanel".
    void additionalInitialization() override;
};
