/*
 * Creates the mnemonics editor in two steps, construction and then initialize(), and replaces the
 * base table editor's titles with its own.
 */
#include "bundle/MiraboMnemonicsUI.h"

TK_DEFINE_CLASS(MiraboMnemonicsUI, "MiraboMnemonicsUI", MiraboCommonUI)

std::shared_ptr<MiraboCommonUI> MiraboMnemonicsUI::initWithSettings(
    const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate) {
    auto editor = tk::make<MiraboMnemonicsUI>(settings, delegate);
    editor->initialize();
    return editor;
}

void MiraboMnemonicsUI::additionalInitialization() {
    panel_->setTitle(localized("Define Mnemonics"));
    // The trigger column may be absent, but panel_ must already exist here.
    if (triggerTC_) {
        triggerTC_->setHeaderTitle(localized("Mnemonic"));
    }
    panel_->setFrameAutosaveName("MiraboMnemonicsPanel");
}
