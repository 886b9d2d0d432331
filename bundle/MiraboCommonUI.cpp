#include "bundle/MiraboCommonUI.h"

TK_DEFINE_CLASS(MiraboCommonUI, "MiraboCommonUI", tk::Object)

MiraboCommonUI::MiraboCommonUI(MiraboSettingsPtr settings,
                               const std::shared_ptr<MiraboEditorDelegate>& delegate)
    : settings_(std::move(settings)), delegate_(delegate) {}

MiraboCommonUI::~MiraboCommonUI() = default;

std::shared_ptr<MiraboCommonUI> MiraboCommonUI::initWithSettings(
    const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate) {
    return tk::make<MiraboCommonUI>(settings, delegate);
}

void MiraboCommonUI::show() {
    visible_ = true;
    updateDisplay();
}

void MiraboCommonUI::updateDisplay() {
    displayedCount_ = settings_ ? settings_->count() : 0;
    ++displayCount_;
}

void MiraboCommonUI::close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    visible_ = false;
    if (auto component = delegate()) {
        component->panelWillClose();
    }
}

void MiraboCommonUI::confirm() {
    if (auto component = delegate()) {
        component->storeAndActivateSettings();
    }
    close();
}
