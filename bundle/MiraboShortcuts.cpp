#include "bundle/MiraboShortcuts.h"

#include "bundle/MiraboCommonUI.h"

TK_DEFINE_CLASS(MiraboShortcuts, "MiraboShortcuts", MiraboCommon, {
    cls->addMethod(
        "handleEvent:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            std::shared_ptr<tk::Event> event = a.empty() ? nullptr : a[0].object<tk::Event>();
            return tk::Value(event && static_cast<MiraboShortcuts&>(self).handleEvent(*event));
        },
        "c@:@");
})

std::shared_ptr<MiraboShortcuts> MiraboShortcuts::create() {
    return newComponent<MiraboShortcuts>();
}

void MiraboShortcuts::init() {
    MiraboCommon::init();
    shortcutsToSet_.clear();
    shortcutsToSet_.reserve(16);
    settingKeys_ = false;
}

std::string MiraboShortcuts::componentName() {
    return "Shortcuts";
}

MiraboUIClass MiraboShortcuts::uiClass() {
    return MiraboCommonUI::uiClassOf<MiraboCommonUI>();
}

void MiraboShortcuts::showPanel() {
    updateMenu();
    MiraboCommon::showPanel();
}

bool MiraboShortcuts::handleEvent(const tk::Event&) {
    return false;
}
