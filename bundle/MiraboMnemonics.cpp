/*
 * Matches the text typed into a panel against the defined triggers and fires the menu item found.
 * A match stores the item and stops the modal run, and executeMnemonic() performs it later,
 * outside the text notification. The panel is held weakly, and closing it or destroying the
 * component aborts the run only while that panel is the modal window.
 */
#include "bundle/MiraboMnemonics.h"

#include "bundle/MiraboMnemonicsUI.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TextField.h"

TK_DEFINE_CLASS(MiraboMnemonics, "MiraboMnemonics", MiraboCommon, {
    cls->addMethod(
        "controlTextDidChange:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            if (auto note = a.empty() ? nullptr : a[0].object<tk::Notification>()) {
                static_cast<MiraboMnemonics&>(self).controlTextDidChange(*note);
            }
            return {};
        },
        "v@:@");
    cls->addMethod(
        "control:textView:doCommandBySelector:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            // With too few arguments the selector stays empty, which does not equal "cancel:", so
            // the command is reported as not handled.
            tk::Sel command = a.size() > 2 ? a[2].selValue() : tk::Sel();
            return tk::Value(static_cast<MiraboMnemonics&>(self).doCommandBySelector(command));
        },
        "c@:@@:");
    cls->addMethod(
        "windowWillClose:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            if (auto note = a.empty() ? nullptr : a[0].object<tk::Notification>()) {
                static_cast<MiraboMnemonics&>(self).windowWillClose(*note);
            }
            return {};
        },
        "v@:@");
})

std::shared_ptr<MiraboMnemonics> MiraboMnemonics::create() {
    return newComponent<MiraboMnemonics>();
}

MiraboMnemonics::~MiraboMnemonics() {
    // Nobody would be left to end a run that is still going on for the panel.
    tk::WindowPtr panel = panel_.lock();
    if (panel && tk::App().modalWindow() == panel) {
        tk::App().abortModal();
    }
}

void MiraboMnemonics::init() {
    MiraboCommon::init();
    selectedMenuItem_.reset();
}

std::string MiraboMnemonics::componentName() {
    return "Mnemonics";
}

MiraboUIClass MiraboMnemonics::uiClass() {
    return MiraboCommonUI::uiClassOf<MiraboMnemonicsUI>();
}

// Runs for each text change, so an item matched by earlier text is dropped even when the new text
// matches nothing.
MiraboSettingPtr MiraboMnemonics::findTrigger(const std::string& trigger) {
    selectedMenuItem_.reset();
    return MiraboCommon::findTrigger(trigger);
}

void MiraboMnemonics::setPanel(const tk::WindowPtr& panel, const tk::Id& field) {
    panel_ = panel;
    if (panel) {
        panel->setDelegate(self());
    }
    if (auto textField = std::dynamic_pointer_cast<tk::TextField>(field)) {
        textField->setDelegate(self());
    }
}

void MiraboMnemonics::controlTextDidChange(const tk::Notification& notification) {
    auto field = std::dynamic_pointer_cast<tk::Control>(notification.object());
    if (!field) {
        return;
    }
    MiraboSettingPtr setting = findTrigger(field->stringValue());
    if (!setting) {
        return;
    }
    tk::MenuItemPtr item = findMenuItem(*setting);
    // The run goes on here: nothing is selected, and the lookup is repeated only when the text
    // changes again.
    if (!item) {
        updateMenu();
        return;
    }
    // Stored before the run is stopped, so the item is in place when the modal call returns with
    // code 1.
    selectedMenuItem_ = item;
    tk::App().stopModalWithCode(1);
}

bool MiraboMnemonics::doCommandBySelector(tk::Sel command) {
    static const tk::Sel cancel = tk::sel("cancel:");
    if (command != cancel) {
        return false;
    }
    tk::App().stopModal();
    return true;
}

void MiraboMnemonics::windowWillClose(const tk::Notification& notification) {
    tk::WindowPtr panel = panel_.lock();
    // Both tests matter: another window's closing, or this panel closing while it is not modal,
    // must not abort a run that belongs to something else.
    if (panel && notification.object() == panel && tk::App().modalWindow() == panel) {
        tk::App().abortModal();
    }
}

void MiraboMnemonics::executeMnemonic() {
    // Taken out of the member before it is performed, so an action that leads back here finds
    // nothing to fire twice. The local pointer keeps the item alive meanwhile.
    tk::MenuItemPtr item = std::move(selectedMenuItem_);
    selectedMenuItem_.reset();
    if (!item) {
        return;
    }
    if (tk::MenuPtr menu = item->menu()) {
        // Looked up now rather than at match time, because the menu may have changed in between; a
        // negative index means that nothing is performed.
        int index = menu->indexOfItem(item.get());
        if (index >= 0) {
            menu->performActionForItemAtIndex(index);
        }
    }
}
