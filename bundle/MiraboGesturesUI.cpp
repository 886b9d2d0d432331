/*
 * Sets up the gesture table, its panel and the preview drawer, and writes learnt gestures and
 * picked context-menu items into the settings list. Learning runs from doubleClickInColumn, which
 * notes the definition, through learnGesture, which opens the panel and turns training on, to
 * processGesture, which stores the result. Both ways of storing find the list index at the moment
 * of writing and then reload the table with its selection kept. Closing either window arrives at
 * windowWillClose, which turns training off.
 */
#include "bundle/MiraboGesturesUI.h"

#include "bundle/MiraboGestureCell.h"
#include "bundle/MiraboUtils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Menu.h"

TK_DEFINE_CLASS(MiraboGesturesUI, "MiraboGesturesUI", MiraboCommonUI, {
    cls->addMethod(
        "tableViewSelectionDidChange:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboGesturesUI&>(self).tableViewSelectionDidChange(a.empty() ? tk::Value()
                                                                                       : a[0]);
            return {};
        },
        "v@:@");
    cls->addMethod(
        "toggleGesturePreview:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboGesturesUI&>(self).toggleGesturePreviewAction(a.empty() ? tk::Value()
                                                                                      : a[0]);
            return {};
        },
        "v@:@");
    cls->addMethod(
        "doubleClickInColumn:row:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            if (a.size() < 2) {
                return tk::Value(false);
            }
            return tk::Value(static_cast<MiraboGesturesUI&>(self).doubleClickInColumn(
                static_cast<int>(a[0].intValue()), static_cast<int>(a[1].intValue())));
        },
        "c@:ll");
    cls->addMethod(
        "tableDoubleClicked:",
        [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            auto& editor = static_cast<MiraboGesturesUI&>(self);
            // The action brings no position, so column and row come from the table's last click. A
            // negative column is turned down by doubleClickInColumn.
            if (const auto& table = editor.tableView()) {
                editor.doubleClickInColumn(table->clickedColumn(), table->clickedRow());
            }
            return {};
        },
        "v@:@");
    cls->addMethod(
        "processGesture:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboGesturesUI&>(self).processGesture(a.empty() ? std::string()
                                                                          : a[0].stringValue());
            return {};
        },
        "v@:@");
    cls->addMethod(
        "cancelGestureInput:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboGesturesUI&>(self).cancelGestureInput(a.empty() ? tk::Value() : a[0]);
            return {};
        },
        "v@:@");
    cls->addMethod(
        "menu:itemSelected:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto menu = a.empty() ? nullptr : a[0].object<tk::Menu>();
            // Without a menu or an index the answer is false, which leaves the choice to the menu.
            return tk::Value(menu && a.size() > 1 &&
                             static_cast<MiraboGesturesUI&>(self).menuItemSelected(
                                 *menu, static_cast<int>(a[1].intValue())));
        },
        "c@:@l");
})

namespace {

// Does nothing when the component is null or is no trainer, as the cast then gives null.
void setTraining(const std::shared_ptr<MiraboEditorDelegate>& component, bool training) {
    if (auto gestures = std::dynamic_pointer_cast<MiraboGestureTrainer>(component)) {
        gestures->setTraining(training);
    }
}

}  // namespace

std::shared_ptr<MiraboCommonUI> MiraboGesturesUI::initWithSettings(
    const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate) {
    auto editor = tk::make<MiraboGesturesUI>(settings, delegate);
    // A separate step after construction, because virtual calls made in a base constructor would
    // not reach this class's overrides.
    editor->initialize();
    return editor;
}

void MiraboGesturesUI::additionalInitialization() {
    if (triggerTC_) {
        auto cell = MiraboGestureCell::create(false);
        triggerTC_->setDataCell(cell);
        // A figure is never typed.
        triggerTC_->setEditable(false);
        // Column width and row height are taken from the cell's own size, so the small figure fits
        // its table cell.
        triggerTC_->setMinWidth(cell->cellSize().width);
        triggerTC_->setWidth(cell->cellSize().width);
        triggerTC_->setHeaderTitle(localized("Gest."));
        tableView_->setRowHeight(cell->cellSize().height);
        // A double click on a figure (no text cell, so never edited) is the table's double
        // action; the delegate covers edits started otherwise (Return).
        tableView_->setDoubleClickDelegate(self());
        tableView_->setTarget(self());
        tableView_->setDoubleAction(tk::sel("tableDoubleClicked:"));
    }
    panel_->setTitle(localized("Define Gestures"));
    panel_->setFrameAutosaveName("MiraboGesturesPanel");
    if (gesturePreviewDrawer_) {
        // The view starts at the origin with the drawer's size, since it becomes the drawer's
        // whole content.
        preview_ =
            tk::make<MiraboGesturePreview>(tk::Rect{{0, 0}, gesturePreviewDrawer_->frame().size});
        gesturePreviewDrawer_->setContentView(preview_);
        gesturePreviewDrawer_->setReleasedWhenClosed(false);
    }
    if (toggleGesturePreview_) {
        toggleGesturePreview_->setHidden(false);
        // The button is shown even without a drawer, but then it cannot be pressed.
        toggleGesturePreview_->setEnabled(gesturePreviewDrawer_ != nullptr);
        toggleGesturePreview_->setTarget(self());
        toggleGesturePreview_->setAction(tk::sel("toggleGesturePreview:"));
    }
}

void MiraboGesturesUI::show() {
    MiraboCommonUI::show();
    // Comes after the base class has shown the panel: placePreview() tests the panel's visibility
    // and would order the drawer out if called earlier.
    placePreview();
}

void MiraboGesturesUI::placePreview() {
    if (!gesturePreviewDrawer_ || !panel_) {
        return;
    }
    // With the panel hidden, a toggle only changes previewOpen_; the drawer itself waits for the
    // next show().
    if (!previewOpen_ || !panel_->isVisible()) {
        gesturePreviewDrawer_->orderOut();
        return;
    }
    panel_->openDrawer(gesturePreviewDrawer_);
}

void MiraboGesturesUI::tableViewSelectionDidChange(const tk::Value& notification) {
    auto note = notification.object<tk::Notification>();
    // Notifications about another table, or arriving before the preview exists, are ignored.
    if (!note || !tableView_ || note->object() != tableView_ || !preview_) {
        return;
    }
    const std::vector<int> rows = tableView_->selectedRowIndexes();
    // The count is tested before front(), which needs a non-empty vector. With no row or two rows
    // selected the definition is null and the preview is emptied.
    MiraboSettingPtr definition = rows.size() == 1 ? definitionAtRow(rows.front()) : nullptr;
    preview_->setGesture(definition ? definition->trigger() : "");
    // What was taken belongs to the row it was taken for.
    preview_->setNote("");
}

bool MiraboGesturesUI::interceptsMenus() const {
    return panel_ && panel_->isVisible() && tableView_ &&
           tableView_->selectedRowIndexes().size() == 1;
}

bool MiraboGesturesUI::menuItemSelected(tk::Menu& menu, int index) {
    // Every test down to the list index answers false before anything is written, so a refused
    // choice leaves the row as it was.
    if (!interceptsMenus() || !menu.isContextMenu() || !settings()) {
        return false;
    }
    // The item a gesture fires is no choice of the user's.
    if (auto gestures = std::dynamic_pointer_cast<MiraboGestureTrainer>(delegate());
        gestures && gestures->isPerformingContextMenuItem()) {
        return false;
    }
    tk::MenuItemPtr item = menu.itemAtIndex(index);
    // A separator or the parent of a submenu is no item that could be fired later, so it is not
    // taken.
    if (!item || item->isSeparatorItem() || item->hasSubmenu()) {
        return false;
    }
    const int row = tableView_->selectedRowIndexes().front();
    // The table's row number is turned into an index of the settings list, which is what
    // setObject() expects. interceptsMenus() has already established that exactly one row is
    // selected.
    const int listIndex = indexOfRow(row);
    if (listIndex < 0) {
        return false;  // the row's definition went meanwhile: nothing to store it in
    }
    const std::string path = MiraboUtils::menuItemPathFor(*item);
    const auto at = static_cast<std::size_t>(listIndex);
    settings()->setObject(tk::Value(std::string(MiraboGestureTrainer::ContextMenuPrefix) + path),
                          "Path", at);
    // An item without an action stores an empty selector, which also replaces one left from an
    // earlier pick.
    settings()->setObject(tk::Value(item->action() ? item->action().name() : std::string()),
                          "Selector", at);
    reloadKeepingSelection();
    if (preview_) {
        std::string note = localized("Picked from the context menu: %@");
        // The mark is two characters long and gives way to the path: "Copy" turns the untranslated
        // text into "Picked from the context menu: Copy". A translation without the mark is shown
        // unchanged.
        if (std::size_t mark = note.find("%@"); mark != std::string::npos) {
            note.replace(mark, 2, path);
        }
        // Set after the reload, because a selection change reported during it would clear the
        // note.
        preview_->setNote(note);
    }
    return true;
}

void MiraboGesturesUI::toggleGesturePreviewAction(const tk::Value&) {
    previewOpen_ = !previewOpen_;
    placePreview();
}

bool MiraboGesturesUI::setOutlet(const std::string& name, const tk::Id& object) {
    if (name == "gesturePanel") {
        // An object that is not a window leaves the pointer null, which learnGesture() treats as a
        // failed load.
        gesturePanel_ = std::dynamic_pointer_cast<tk::Window>(object);
        return true;
    }
    return MiraboCommonUI::setOutlet(name, object);
}

bool MiraboGesturesUI::doubleClickInColumn(int column, int row) {
    // The range tests stand before the lookup, so the column list is never indexed out of bounds.
    if (!tableView_ || !triggerTC_ || column < 0 ||
        column >= static_cast<int>(tableView_->tableColumns().size()) ||
        tableView_->tableColumns()[static_cast<std::size_t>(column)] != triggerTC_) {
        return false;
    }
    MiraboSettingPtr definition = definitionAtRow(row);
    if (!definition) {
        // Still true without a definition: the click was on the figure column, so nothing is to be
        // edited, but no learning starts.
        return true;
    }
    learnDefinition_ = definition;
    learning_ = true;
    learnGesture();
    return true;
}

void MiraboGesturesUI::learnGesture() {
    if (!gesturePanel_) {
        std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
        // The editor is passed as owner and gesturePanel_ is filled through setOutlet(), so the
        // pointer is tested again after loading.
        if (!bundle || !tk::loadInterfaceFile("EnterGesture", *this, *bundle).loaded ||
            !gesturePanel_) {
            tk::log("The gesture panel could not be loaded; no gesture is learnt");
            // Leaves the pointer null, so the next double click tries the load afresh.
            gesturePanel_.reset();
            return;
        }
        // The panel is kept and shown again for later gestures, so closing must not release it.
        gesturePanel_->setReleasedWhenClosed(false);
    }
    // Set at each opening, since closing the editor removes the delegate.
    gesturePanel_->setDelegate(self());
    gesturePanel_->center();
    gesturePanel_->makeKeyAndOrderFront();
    setTraining(delegate(), true);
}

void MiraboGesturesUI::processGesture(const std::string& gesture) {
    // Both values are read before endLearning(), which clears them.
    MiraboSettingPtr definition = learnDefinition_.lock();
    const bool learning = learning_;
    endLearning();
    // An empty gesture ends learning too, but the old trigger stays.
    if (gesture.empty() || !learning || !settings()) {
        return;
    }
    MiraboSettings::ListPtr list = settings()->array();
    for (std::size_t i = 0; definition && list && i < list->size(); ++i) {
        // Compared by identity, so the index is the definition's present place: if it moved from 4
        // to 2 while the panel was open, the gesture is written at 2.
        if ((*list)[i] == definition) {
            settings()->setObject(tk::Value(gesture), "Trigger", i);
            reloadKeepingSelection();
            if (preview_) {
                preview_->setGesture(gesture);
            }
            return;
        }
    }
    tk::log("A learnt gesture was dropped: its definition is no longer in the list");
}

void MiraboGesturesUI::cancelGestureInput(const tk::Value&) {
    setTraining(delegate(), false);
}

void MiraboGesturesUI::endLearning() {
    // Cleared before the panel closes, because close() leads back into windowWillClose() while
    // this method is still running.
    learnDefinition_.reset();
    learning_ = false;
    if (gesturePanel_ && gesturePanel_->isVisible()) {
        gesturePanel_->close();  // windowWillClose ends training
    }
    // Covers a panel that was not visible or never loaded, where no close notification would end
    // training.
    setTraining(delegate(), false);
}

void MiraboGesturesUI::windowWillClose(const tk::Value& notification) {
    auto note = notification.object<tk::Notification>();
    // The gesture panel's closing is handled here alone and does not reach the base class, which
    // is told of other windows.
    if (note && gesturePanel_ && note->object() == gesturePanel_) {
        cancelGestureInput(tk::Value());
        return;
    }
    if (note && panel_ && note->object() == panel_) {
        if (gesturePreviewDrawer_) {
            gesturePreviewDrawer_->orderOut();
        }
        // Training and the gesture panel must not outlive the editor.
        endLearning();
        if (gesturePanel_) {
            // Follows endLearning(), as the delegate is needed to hear of the panel's closing.
            gesturePanel_->setDelegate(nullptr);
        }
    }
    MiraboCommonUI::windowWillClose(notification);
}
