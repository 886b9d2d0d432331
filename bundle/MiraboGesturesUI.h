#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboGesturePreview.h"

// The gestures editor: the table editor whose trigger column shows each gesture as a small
// figure (MiraboGestureCell, rows 32 high), with a pane beside the panel that shows the
// selected row's gesture large. The pane is the panel's drawer: a window of its own, placed
// along the panel's right edge when the panel is shown, opened and closed with the panel's
// Preview button. It shows "" (nothing) unless exactly one row is selected.
//
// Gestures are learnt, not typed: a double click on a row's figure opens the "EnterGesture"
// panel and puts the gestures component into training, so the next gesture the user makes
// is handed here (processGesture) instead of firing, and becomes that row's trigger. The
// row's definition is remembered, not its number, so a row moved or deleted meanwhile (by
// the user or a merge of another host's globals) never receives another's gesture; a
// deleted one receives none. Closing the gesture panel ends training; closing the editor
// closes the gesture panel too, so training never outlives the editor.
//
// Items of context menus are picked, not chosen from the copy of the main menu: while the
// panel is open and exactly one row is selected, the user opens a view's context menu in the
// host and chooses an item there. The menu hook asks this editor first (menuItemSelected);
// the editor takes the choice, so the item does not fire, stores "Context Menu: " and the
// item's path (with the item's action as selector) in the selected row, and says in the
// preview pane what it took. Every other choice goes to the host as always: an item of the
// main menu, of a combo box or a menu button, any choice with no row or several rows
// selected, and the context-menu item a gesture fires.
class MiraboGesturesUI : public MiraboCommonUI {
    TK_OBJECT(MiraboGesturesUI)
public:
    using MiraboCommonUI::MiraboCommonUI;
    static std::shared_ptr<MiraboCommonUI> initWithSettings(
        const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate);

    // The small gesture cell in the trigger column, the row height, the titles "Define
    // Gestures" and "Gest.", the frame autosave name "MiraboGesturesPanel", the preview pane
    // and its button.
    void additionalInitialization() override;
    // Shows the panel with the preview pane beside it, when the pane is open.
    void show() override;

    // The table's selection changed: the preview follows it.
    void tableViewSelectionDidChange(const tk::Value& notification);
    // Opens or closes the preview pane (the Preview button's action).
    void toggleGesturePreviewAction(const tk::Value& sender);
    void windowWillClose(const tk::Value& notification) override;
    bool setOutlet(const std::string& name, const tk::Id& object) override;

    // The table's double-click delegate: on the figure column, learns a gesture for the row
    // and answers true (nothing is edited); false for the other columns.
    bool doubleClickInColumn(int column, int row);
    // Shows the gesture panel (loaded on first use), centred, and starts training.
    void learnGesture();
    // The gesture the user made while training: closes the gesture panel and stores the
    // gesture as the trigger of the definition learning started for.
    void processGesture(const std::string& gesture);
    // Ends training; the gesture panel stays as it is.
    void cancelGestureInput(const tk::Value& sender);

    // The menu hook's question before the menu performs its item at the index: true when
    // the editor took the choice (see above), and the item is then not performed.
    // Example: one row selected, "Select All" of a text view's context menu -> the row's
    // path becomes "Context Menu: Select All", the result true.
    bool menuItemSelected(tk::Menu& menu, int index);
    // Whether a choice in a context menu would be taken now: the panel is shown and exactly
    // one row is selected.
    bool interceptsMenus() const;

    const tk::WindowPtr& gesturePanel() const { return gesturePanel_; }

    const std::shared_ptr<MiraboGesturePreview>& preview() const { return preview_; }
    bool isPreviewOpen() const { return previewOpen_; }

private:
    void placePreview();

    // Closes the gesture panel (ending training) and forgets the definition being learnt.
    void endLearning();

    std::shared_ptr<MiraboGesturePreview> preview_;
    tk::WindowPtr gesturePanel_;
    std::weak_ptr<MiraboSetting> learnDefinition_;
    // Between a double click on a figure and the gesture panel closing.
    bool learning_ = false;
    bool previewOpen_ = true;
};
