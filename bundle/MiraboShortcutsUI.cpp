#include "bundle/MiraboShortcutsUI.h"

#include "bundle/MiraboMenuItem.h"
#include "bundle/MiraboShortcutFormatter.h"
#include "bundle/MiraboShortcutTrigger.h"
#include "bundle/MiraboUtils.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TextFieldCell.h"

TK_DEFINE_CLASS(MiraboShortcutsUI, "MiraboShortcutsUI", MiraboCommonUI, {
    cls->addMethod(
        "performKeyEquivalent:inRow:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto event = a.empty() ? nullptr : a[0].object<tk::Event>();
            int row = a.size() > 1 ? static_cast<int>(a[1].intValue()) : -1;
            return tk::Value(
                static_cast<MiraboShortcutsUI&>(self).performKeyEquivalentInRow(event.get(), row));
        },
        "c@:@l");
    cls->addMethod(
        "otherMouseDown:inRow:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto event = a.empty() ? nullptr : a[0].object<tk::Event>();
            if (event) {
                static_cast<MiraboShortcutsUI&>(self).otherMouseDownInRow(
                    *event, a.size() > 1 ? static_cast<int>(a[1].intValue()) : -1);
            }
            return {};
        },
        "v@:@l");
})

namespace {

const char* const kTrigger = "Trigger";

// Puts each argument, in order, in place of the next "%@" of the text; the arguments are
// never read as formats themselves.
std::string fill(const std::string& text, std::initializer_list<std::string> arguments) {
    std::string result;
    auto next = arguments.begin();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "%@") == 0 && next != arguments.end()) {
            result += *next++;
            i += 2;
        } else {
            result += text[i++];
        }
    }
    return result;
}

}  // namespace

std::shared_ptr<MiraboCommonUI> MiraboShortcutsUI::initWithSettings(
    const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate) {
    auto editor = tk::make<MiraboShortcutsUI>(settings, delegate);
    editor->initialize();
    return editor;
}

void MiraboShortcutsUI::additionalInitialization() {
    if (triggerTC_) {
        auto cell = tk::make<tk::TextFieldCell>();
        cell->setFormatter(tk::make<MiraboShortcutFormatter>());
        cell->setEditable(false);
        triggerTC_->setDataCell(cell);
        // Shortcuts are pressed, never typed into the cell.
        triggerTC_->setEditable(false);
        triggerTC_->setWidth(triggerTC_->width() / 2);
        triggerTC_->setHeaderTitle(localized("Menu Shortcut"));
    }
    panel_->setTitle(localized("Define Menu Shortcuts"));
    panel_->setFrameAutosaveName("MiraboShortcutsPanel");
}

std::string MiraboShortcutsUI::displayForm(const std::string& trigger) {
    return MiraboShortcutFormatter().stringForObjectValue(tk::Value(trigger));
}

std::string MiraboShortcutsUI::duplicateMessage(const std::string& shown, const std::string& path) {
    return fill(localized("The shortcut '%@' is already in use for '%@', would you like to use "
                          "it anyway (deleting it for '%@')?"),
                {shown, path, path});
}

bool MiraboShortcutsUI::performKeyEquivalentInRow(const tk::Event* event, int row) {
    MiraboSettingPtr definition = definitionAtRow(row);
    if (!definition) {
        return true;
    }
    const std::string key = event ? event->charactersIgnoringModifiers() : "";
    const std::uint32_t flags = event ? event->modifierFlags() : 0;
    const std::string trigger = MiraboShortcutTrigger::encode(flags, key);
    auto component = std::dynamic_pointer_cast<MiraboShortcutLookup>(delegate());
    tk::MenuItemPtr taken;
    if (component && !key.empty()) {
        taken = component->findShortcut(
            key, MiraboShortcutTrigger::maskOfCode(MiraboShortcutTrigger::code(trigger)));
    }
    if (!taken) {
        storeTrigger(trigger, definition);
        return true;
    }
    tk::Alert alert;
    alert.setMessageText(localized("Shortcut already in use"));
    alert.setInformativeText(
        duplicateMessage(displayForm(trigger), MiraboUtils::menuItemPathFor(*taken)));
    alert.addButtonWithTitle(localized("Use anyway"));
    alert.addButtonWithTitle(localized("Cancel"));
    std::weak_ptr<MiraboShortcutsUI> weak =
        std::static_pointer_cast<MiraboShortcutsUI>(shared_from_this());
    std::weak_ptr<MiraboSetting> weakDefinition = definition;
    alert.beginSheetModalForWindow(panel_, [weak, weakDefinition, trigger](int code) {
        if (auto editor = weak.lock()) {
            editor->duplicateShortcutAlertSheetDidEnd(code, trigger, weakDefinition.lock());
        }
    });
    return true;
}

void MiraboShortcutsUI::otherMouseDownInRow(const tk::Event& event, int row) {
    if (MiraboSettingPtr definition = definitionAtRow(row)) {
        storeTrigger(
            MiraboShortcutTrigger::encode(event.modifierFlags(),
                                          MiraboShortcutTrigger::mouseKey(event.buttonNumber())),
            definition);
    }
}

void MiraboShortcutsUI::duplicateShortcutAlertSheetDidEnd(int returnCode,
                                                          const std::string& trigger,
                                                          const MiraboSettingPtr& definition) {
    if (returnCode != tk::AlertFirstButtonReturn) {
        return;
    }
    // The question promised to take the key from the row that had it; left there, both
    // rows would hold it and the old item would keep firing.
    MiraboSettings::ListPtr list = settings() ? settings()->array() : nullptr;
    for (std::size_t i = 0; definition && list && i < list->size(); ++i) {
        if ((*list)[i] != definition && (*list)[i]->trigger() == trigger) {
            settings()->setObject(tk::Value(std::string()), kTrigger, i);
        }
    }
    storeTrigger(trigger, definition);
}

void MiraboShortcutsUI::storeTrigger(const std::string& trigger,
                                     const MiraboSettingPtr& definition) {
    MiraboSettings::ListPtr list = settings() ? settings()->array() : nullptr;
    for (std::size_t i = 0; definition && list && i < list->size(); ++i) {
        if ((*list)[i] == definition) {
            settings()->setObject(tk::Value(trigger), kTrigger, i);
            reloadKeepingSelection();
            return;
        }
    }
    tk::log("A recorded shortcut was dropped: its definition is no longer in the list");
}

void MiraboShortcutsUI::setObjectValue(tk::TableView& table, const tk::Value& value,
                                       const tk::TableColumn& column, int row) {
    MiraboCommonUI::setObjectValue(table, value, column, row);
    if (value.isNil() || !menuItemTC_ || &column != menuItemTC_.get()) {
        return;
    }
    auto entry = value.object<MiraboMenuItem>();
    tk::MenuItemPtr host = entry ? entry->hostItem() : nullptr;
    MiraboSettingPtr definition = definitionAtRow(row);
    if (!host || !definition) {
        return;
    }
    // A key the toolkit does not know is no shortcut to copy.
    const std::string& key = host->keyEquivalent();
    storeTrigger(
        key.empty() ? "" : MiraboShortcutTrigger::encode(host->keyEquivalentModifierMask(), key),
        definition);
}
