#include "bundle/MiraboTextSnippets.h"

#include "bundle/MiraboCommonUI.h"

TK_DEFINE_CLASS(MiraboTextSnippets, "MiraboTextSnippets", MiraboCommon)

namespace {

// The menu's first items come from the interface file and are never touched.
constexpr int FixedItems = 2;

}  // namespace

std::shared_ptr<MiraboTextSnippets> MiraboTextSnippets::initForMenu(const tk::MenuPtr& menu) {
    return newForMenu<MiraboTextSnippets>(menu);
}

void MiraboTextSnippets::setUpForMenu(const tk::MenuPtr& menu) {
    init();
    myMenu_ = menu;
    activateSettings();
}

std::string MiraboTextSnippets::componentName() {
    return "TextSnippets";
}

MiraboUIClass MiraboTextSnippets::uiClass() {
    return MiraboCommonUI::uiClassOf<MiraboCommonUI>();
}

void MiraboTextSnippets::activateSettings() {
    static const tk::Sel perform = tk::sel("miraboPerformMenuAction:");
    tk::MenuPtr menu = myMenu_.lock();
    if (!menu) {
        return;
    }
    // One batch: the host's menus show the new list in one update, however long it is.
    tk::MenuChangeBatch batch(menu);
    menu->removeItemsFromIndex(FixedItems);
    for (const auto& setting : *settings()->array()) {
        tk::MenuItemPtr item = menu->addItem(setting->trigger(), perform, "");
        item->setTarget(self());
    }
}

void MiraboTextSnippets::globalsChanged() {
    activateSettings();
}
