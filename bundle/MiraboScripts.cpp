#include "bundle/MiraboScripts.h"

#include "bundle/MiraboCommonUI.h"

TK_DEFINE_CLASS(MiraboScripts, "MiraboScripts", MiraboTextSnippets)

std::shared_ptr<MiraboScripts> MiraboScripts::initForMenu(const tk::MenuPtr& menu) {
    return newForMenu<MiraboScripts>(menu);
}

std::string MiraboScripts::componentName() {
    return "Scripts";
}

MiraboUIClass MiraboScripts::uiClass() {
    return MiraboCommonUI::uiClassOf<MiraboCommonUI>();
}
