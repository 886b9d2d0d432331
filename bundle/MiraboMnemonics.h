#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboCommon.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Window.h"

// The mnemonics component: a short abbreviation typed into the mnemonic panel fires the
// menu item defined for it. The component is the delegate of the panel's text field and of
// the panel itself. After every keystroke the whole text is compared, exactly and
// case-sensitively, with the definitions' triggers; the first match whose item is found ends
// the panel's modal run with code 1, and the controller then calls executeMnemonic(). So a
// mnemonic that begins a longer one fires first, and the longer one cannot be typed.
//
// The run ends without a result on Escape (the field's "cancel:") and whenever the panel
// closes otherwise (the window manager's close button, the component going away), so the
// host's other windows are never left blocked behind a run that nobody can end.
class MiraboMnemonics : public MiraboCommon {
    TK_OBJECT(MiraboMnemonics)
public:
    static std::shared_ptr<MiraboMnemonics> create();
    ~MiraboMnemonics() override;

    void init() override;
    std::string componentName() override;
    MiraboUIClass uiClass() override;
    // Forgets the selected item first, so a stale match never fires.
    MiraboSettingPtr findTrigger(const std::string& trigger) override;

    // Becomes the delegate of the panel (its closing ends the run) and of its text field.
    void setPanel(const tk::WindowPtr& panel, const tk::Id& field);

    // The field's text changed ("controlTextDidChange:"): a mnemonic whose item is found
    // selects the item and ends the run with code 1; one whose item is missing lets lazily
    // filled menus fill themselves for the next keystroke.
    void controlTextDidChange(const tk::Notification& notification);
    // An editing command of the field ("control:textView:doCommandBySelector:"): "cancel:"
    // ends the run without a result and is handled; the field does every other one itself.
    bool doCommandBySelector(tk::Sel command);
    // The panel is closing ("windowWillClose:"): a run still going on for it is aborted.
    void windowWillClose(const tk::Notification& notification);

    // Performs the selected item, if it is still in a menu, and forgets it.
    void executeMnemonic();

    const tk::MenuItemPtr& selectedMenuItem() const { return selectedMenuItem_; }
    void setSelectedMenuItem(tk::MenuItemPtr item) { selectedMenuItem_ = std::move(item); }

private:
    tk::MenuItemPtr selectedMenuItem_;
    std::weak_ptr<tk::Window> panel_;
};
