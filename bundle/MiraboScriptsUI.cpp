#include "bundle/MiraboScriptsUI.h"

TK_DEFINE_CLASS(MiraboScriptsUI, "MiraboScriptsUI", MiraboTextSnippetsUI)

std::shared_ptr<MiraboCommonUI> MiraboScriptsUI::initWithSettings(
    const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate) {
    auto editor = tk::make<MiraboScriptsUI>(settings, delegate);
    editor->initialize();
    return editor;
}

void MiraboScriptsUI::initialize() {
    MiraboTextSnippetsUI::initialize();
    if (panel_) {
        panel_->setTitle(localized("Scripts"));
    }
}
