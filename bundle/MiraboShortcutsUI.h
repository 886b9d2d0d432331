#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboCommonUI.h"
#include "platform/ui/Event.h"

// The menu-shortcuts editor: the table editor whose trigger column holds the new key
// combination of each row's menu item, shown through MiraboShortcutFormatter. Shortcuts are
// never typed: with a row selected the user presses the combination itself, and the table
// (MiraboTableView) hands it here.
//   a key with Command or Control, or F1 to F35   -> "%X" modifier digit + the key ("8s",
//                                                    "3k" for Control-Option-K, "8S" for
//                                                    Command-Shift-S: the capital says Shift)
//   a mouse button other than left and right      -> digit + "m" + button number + 1 ("2m3")
//   the forward-delete key                        -> "0", no shortcut
// Before a key combination is stored, the host's menus are searched for an item that has it
// already; if one does, a sheet on the panel asks whether to use it anyway (applying the
// definitions then takes it from that item). The answer goes to the definition whose row
// the key was pressed in, whatever is selected when the sheet ends, and to none if that
// definition has gone from the list meanwhile.
//
// Recording only changes the list in memory: the files are written on OK with everything
// else, so closing the panel any other way leaves them as they were. Choosing a row's menu
// item in the menu selector copies that item's current shortcut into the row; an item
// without a key the toolkit knows gives an empty trigger rather than a modifier digit alone
// (which would clear the host item's own accelerator on OK).
class MiraboShortcutsUI : public MiraboCommonUI {
    TK_OBJECT(MiraboShortcutsUI)
public:
    using MiraboCommonUI::MiraboCommonUI;
    static std::shared_ptr<MiraboCommonUI> initWithSettings(
        const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate);

    // The trigger column's formatter and not-editable cell, the titles "Define Menu
    // Shortcuts" and "Menu Shortcut", the frame autosave name "MiraboShortcutsPanel".
    void additionalInitialization() override;

    // Records the key (none: forward delete, which clears) for the row. Always true: the
    // press is used up.
    bool performKeyEquivalentInRow(const tk::Event* event, int row);
    // Records the mouse button for the row; no duplicate check.
    void otherMouseDownInRow(const tk::Event& event, int row);
    // The duplicate sheet's answer: AlertFirstButtonReturn ("Use anyway") stores the trigger
    // into the definition, anything else changes nothing.
    void duplicateShortcutAlertSheetDidEnd(int returnCode, const std::string& trigger,
                                           const MiraboSettingPtr& definition);

    // The base's change, then for the menu-item column the picked item's current shortcut.
    void setObjectValue(tk::TableView& table, const tk::Value& value, const tk::TableColumn& column,
                        int row) override;

    // The trigger as the trigger column shows it ("8s" -> "⌘S").
    static std::string displayForm(const std::string& trigger);
    // The question of the duplicate sheet, the shortcut and the item's path put in as text.
    static std::string duplicateMessage(const std::string& shown, const std::string& path);

private:
    // Stores the trigger as the definition's, if it is still in the list, and reloads.
    void storeTrigger(const std::string& trigger, const MiraboSettingPtr& definition);
};
