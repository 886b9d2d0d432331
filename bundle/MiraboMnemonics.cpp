#include "bundle/MiraboMnemonics.h"

#include "bundle/MiraboCommonUI.h"
#include "platform/ui/Menu.h"

TK_DEFINE_CLASS(MiraboMnemonics, "MiraboMnemonics", MiraboCommon)

std::shared_ptr<MiraboMnemonics> MiraboMnemonics::create() {
    return newComponent<MiraboMnemonics>();
}

void MiraboMnemonics::init() {
    MiraboCommon::init();
    selectedMenuItem_.reset();
}

std::string MiraboMnemonics::componentName() {
    return "Mnemonics";
}

MiraboUIClass MiraboMnemonics::uiClass() {
    return MiraboCommonUI::uiClassOf<MiraboCommonUI>();
}

MiraboSettingPtr MiraboMnemonics::findTrigger(const std::string& trigger) {
    selectedMenuItem_.reset();
    return MiraboCommon::findTrigger(trigger);
}

void MiraboMnemonics::executeMnemonic() {
    tk::MenuItemPtr item = std::move(selectedMenuItem_);
    selectedMenuItem_.reset();
    if (!item) {
        return;
    }
    if (tk::MenuPtr menu = item->menu()) {
        int index = menu->indexOfItem(item.get());
        if (index >= 0) {
            menu->performActionForItemAtIndex(index);
        }
    }
}
