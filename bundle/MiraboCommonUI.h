#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bundle/MiraboEditorDelegate.h"
#include "bundle/MiraboSettings.h"
#include "bundle/MiraboTableView.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/DraggingInfo.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableColumn.h"
#include "platform/ui/Window.h"

class MiraboMenuSelectorCell;

// The definition table editor that all five editors share: a panel with a table of the
// component's definitions (row i is the definition at index i), Add, Delete and OK buttons,
// and rows that can be dragged to a new place. Its columns are told apart by their
// identifiers, which are the definition keys they show: "Path" (the menu item, picked in a
// copy of the host's menus), "Trigger" and "isGlobal" (the globe).
//
// The editor works on the component's live list: every change is made in place at once and
// the component acts on it while the panel is open. OK stores and applies the list
// (storeAndActivateSettings) and closes the panel; every other way of closing reverts it,
// because the component restores the backup it took when it made the editor
// (panelWillClose). The editor never makes or drops itself; the component does.
//
// Rows stay tied to their definitions. Another host's change to the global file may be
// merged into the list while the panel is open, removing or adding definitions under the
// table. The editor remembers which definition each row showed at the table's last reload,
// so an edit, a deletion or a drop always reaches the definition the user saw, never the
// one that slid into its place; a row whose definition is gone changes nothing. When the
// component says the list changed (updateDisplay) an edit in progress is finished on its own
// definition first, and the selection follows its definitions to their new rows.
//
// A drop is taken only when it comes from this editor's own table, its rows all still
// show the definitions that were dragged, and every row number is in range; anything else
// is refused without a change.
//
// Subclasses add to it through additionalInitialization(), called once after the panel is
// loaded and the cells are set, and through the operations MiraboTableView offers its data
// source. Made in two steps (the constructor cannot reach a subclass's hook):
// initWithSettings() makes the editor and runs initialize().
class MiraboCommonUI : public tk::Object, public tk::InterfaceOwner {
    TK_OBJECT(MiraboCommonUI)
public:
    // The pasteboard type of a row drag: an array of row numbers, ascending.
    static constexpr const char* PBType = "MiraboPBType";

    MiraboCommonUI(MiraboSettingsPtr settings,
                   const std::shared_ptr<MiraboEditorDelegate>& delegate);
    ~MiraboCommonUI() override;

    // initWithSettings:delegate:.
    static std::shared_ptr<MiraboCommonUI> initWithSettings(
        const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate);
    // The class an editor type stands for, as a component's uiClass() answers it. The
    // editor type needs a static initWithSettings(settings, delegate).
    template <class Editor>
    static MiraboUIClass uiClassOf() {
        return [](const MiraboSettingsPtr& settings,
                  const std::shared_ptr<MiraboEditorDelegate>& delegate)
                   -> std::shared_ptr<MiraboCommonUI> {
            return Editor::initWithSettings(settings, delegate);
        };
    }

    // Loads "ManagePanel", sets the globe and menu-selector cells, calls the hook and
    // registers the row drag. An interface file that cannot be loaded leaves the editor
    // without a panel (show() then shows nothing).
    virtual void initialize();
    // The subclasses' hook; nothing here.
    virtual void additionalInitialization();

    // Reloads the table and brings the panel to the front as the key window.
    virtual void show();
    // The list changed underneath (another host's globals): shows it again, see above.
    virtual void updateDisplay();

    // Actions. The sender is none when called by a program (the snippet and script editors
    // add that way, which names the new definition "Untitled", "Untitled 2", ...).
    virtual void addDefinition(const tk::Value& sender);
    virtual void deleteDefinition(const tk::Value& sender);
    virtual void ok(const tk::Value& sender);

    // The table's data source.
    virtual int numberOfRowsInTableView(tk::TableView& table);
    virtual tk::Value objectValueForTableColumn(tk::TableView& table, const tk::TableColumn& column,
                                                int row);
    virtual void setObjectValue(tk::TableView& table, const tk::Value& value,
                                const tk::TableColumn& column, int row);
    virtual bool writeRows(tk::TableView& table, const std::vector<int>& rows,
                           tk::Pasteboard& pasteboard);
    virtual unsigned validateDrop(tk::TableView& table, const tk::DraggingInfo& info, int row,
                                  int operation);
    virtual bool acceptDrop(tk::TableView& table, const tk::DraggingInfo& info, int row,
                            int operation);
    // The panel's delegate: the panel closing tells the component (panelWillClose).
    virtual void windowWillClose(const tk::Value& notification);

    // Closes the panel as its close box does (reverting unless OK came first); an editor
    // without a panel tells the component directly. A second call does nothing.
    virtual void close();
    // OK, as a program would press it.
    void confirm() { ok(tk::Value()); }

    bool setOutlet(const std::string& name, const tk::Id& object) override;

    bool isVisible() const { return panel_ ? panel_->isVisible() : false; }
    bool isClosed() const { return closed_; }
    const MiraboSettingsPtr& settings() const { return settings_; }
    std::shared_ptr<MiraboEditorDelegate> delegate() const { return delegate_.lock(); }
    // How many definitions the table showed at its last reload.
    std::size_t displayedCount() const { return shownRows_.size(); }
    // How often the list was shown again (show, updateDisplay), so that a change
    // underneath can be seen to reach it.
    int displayCount() const { return displayCount_; }

    const tk::WindowPtr& panel() const { return panel_; }
    const MiraboTableViewPtr& tableView() const { return tableView_; }
    const tk::TableColumnPtr& globalFlagTC() const { return globalFlagTC_; }
    const tk::TableColumnPtr& menuItemTC() const { return menuItemTC_; }
    const tk::TableColumnPtr& triggerTC() const { return triggerTC_; }
    const tk::WindowPtr& gesturePreviewDrawer() const { return gesturePreviewDrawer_; }
    const tk::ViewPtr& gesturePreview() const { return gesturePreview_; }
    const std::shared_ptr<tk::Button>& toggleGesturePreview() const {
        return toggleGesturePreview_;
    }

    // The definition the row showed at the table's last reload, if it is still in the list.
    MiraboSettingPtr definitionAtRow(int row) const;
    // Its index in the list now, or -1 (row out of range, or its definition gone).
    int indexOfRow(int row) const;

protected:
    // Loads the interface file with this editor as owner; false (logged) when it cannot.
    bool loadPanel(const std::string& name);
    // Makes the table show the list as it is now, keeping the selection on its definitions.
    void reloadKeepingSelection();
    // Selects the rows alone (those out of range ignored) and shows the first.
    void selectRows(const std::vector<int>& rows);
    // The localised text of the suite for an English key.
    static std::string localized(const std::string& key);

    tk::WindowPtr panel_;
    tk::TableColumnPtr globalFlagTC_;
    tk::TableColumnPtr menuItemTC_;
    tk::TableColumnPtr triggerTC_;
    tk::WindowPtr gesturePreviewDrawer_;
    tk::ViewPtr gesturePreview_;
    std::shared_ptr<tk::Button> toggleGesturePreview_;
    MiraboTableViewPtr tableView_;

private:
    // The list differs from what the table shows (a merge changed it without a reload).
    bool listDiffersFromRows() const;
    // The rows show the list as it is now.
    void rememberRows();

    MiraboSettingsPtr settings_;
    std::weak_ptr<MiraboEditorDelegate> delegate_;
    // The definition of each row at the table's last reload.
    std::vector<MiraboSettingPtr> shownRows_;
    // The definitions of the drag in progress, in the order of their rows.
    std::vector<MiraboSettingPtr> draggedDefinitions_;
    int displayCount_ = 0;
    bool closed_ = false;
};

using MiraboCommonUIPtr = std::shared_ptr<MiraboCommonUI>;
