#include "bundle/MiraboTextSnippets.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bundle/MiraboMenuGroups.h"
#include "bundle/MiraboTextSnippetsUI.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/MenuItem.h"

TK_DEFINE_CLASS(MiraboTextSnippets, "MiraboTextSnippets", MiraboCommon, {
    cls->addMethod(
        "miraboPerformMenuAction:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            if (auto item = a.empty() ? nullptr : a[0].object<tk::MenuItem>()) {
                static_cast<MiraboTextSnippets&>(self).miraboPerformMenuAction(item);
            }
            return {};
        },
        "v@:@");
})

namespace {

// The menu's first items come from the interface file and are never touched.
constexpr int FixedItems = 2;

// The host whose text fields take one character per key event.
constexpr const char* JavaHostName = "JavaApplicationStub";

void sendKeyPair(const std::string& characters, unsigned keyCode) {
    for (int type : {tk::KeyDown, tk::KeyUp}) {
        tk::App().sendEvent(tk::Event::keyEventWithType(type, tk::Point{0, 0}, 0, 0.0, 0, nullptr,
                                                        characters, characters, false, keyCode));
    }
}

// The text's characters, each as UTF-8 with the character that picks its key code (itself
// when ASCII; U+FFFD, which has no key of its own, otherwise). A character outside the basic
// plane stays whole: its two UTF-16 halves could not travel as text one by one.
std::vector<std::pair<std::string, char16_t>> characterPieces(const std::string& text) {
    std::vector<std::pair<std::string, char16_t>> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        length = std::min(length, text.size() - i);
        pieces.emplace_back(text.substr(i, length), byte < 0x80 ? char16_t(byte) : u'\uFFFD');
        i += length;
    }
    return pieces;
}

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
    return MiraboCommonUI::uiClassOf<MiraboTextSnippetsUI>();
}

void MiraboTextSnippets::activateSettings() {
    static const tk::Sel perform = tk::sel("miraboPerformMenuAction:");
    tk::MenuPtr menu = myMenu_.lock();
    if (!menu) {
        return;
    }
    // The list as it is now: groups filled later show the definitions of this rebuild.
    auto list = std::make_shared<const MiraboSettings::List>(*settings()->array());
    auto entries = std::make_shared<MiraboMenuGroups::Entries>();
    entries->count = list->size();
    entries->title = [list](std::size_t i) { return (*list)[i]->trigger(); };
    entries->make = [list, target = std::weak_ptr<tk::Object>(self())](std::size_t i) {
        const MiraboSettingPtr& setting = (*list)[i];
        tk::MenuItemPtr item = tk::MenuItem::create(setting->trigger(), perform, "");
        item->setTarget(target.lock());
        item->setRepresentedObject(tk::Value(setting));
        return item;
    };
    // One batch: the host's menus show the new list in one update, however long it is.
    tk::MenuChangeBatch batch(menu);
    menu->removeItemsFromIndex(FixedItems);
    MiraboMenuGroups::append(*menu, entries);
}

unsigned MiraboTextSnippets::javaKeyCode(char16_t unit) {
    switch (unit) {
        case u'\n':
            return 0x24;
        case u' ':
            return 0x31;
        case u'\t':
            return 0x30;
        default:
            return 0;
    }
}

MiraboSettingPtr MiraboTextSnippets::settingForItem(const tk::MenuItem& item) const {
    const auto& list = *settings()->array();
    if (auto own = item.representedObject().object<MiraboSetting>()) {
        if (std::find(list.begin(), list.end(), own) != list.end()) {
            return own;
        }
    }
    for (const auto& setting : list) {
        if (setting->trigger() == item.title()) {
            return setting;
        }
    }
    return nullptr;
}

void MiraboTextSnippets::miraboPerformMenuAction(const tk::MenuItemPtr& item) {
    if (!item) {
        return;
    }
    if (auto setting = settingForItem(*item)) {
        runWithSetting(setting);
    }
}

void MiraboTextSnippets::runWithSetting(const MiraboSettingPtr& setting) {
    if (!setting) {
        return;
    }
    const std::string& text = setting->path();
    if (tk::App().processName() == JavaHostName) {
        for (const auto& [characters, unit] : characterPieces(text)) {
            sendKeyPair(characters, javaKeyCode(unit));
        }
        return;
    }
    sendKeyPair(text, 0);
}

void MiraboTextSnippets::globalsChanged() {
    activateSettings();
}
