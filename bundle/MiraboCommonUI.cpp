#include "bundle/MiraboCommonUI.h"

TK_DEFINE_CLASS(MiraboCommonUI, "MiraboCommonUI", tk::Object)

MiraboCommonUI::MiraboCommonUI(MiraboSettingsPtr settings, MiraboCommon& delegate)
    : settings_(std::move(settings)),
      // A component made outside a shared pointer simply has no delegate to call back.
      delegate_(std::static_pointer_cast<MiraboCommon>(delegate.weak_from_this().lock())) {}

MiraboCommonUI::~MiraboCommonUI() = default;

std::shared_ptr<MiraboCommonUI> MiraboCommonUI::initWithSettings(const MiraboSettingsPtr& settings,
                                                                 MiraboCommon& delegate) {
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
