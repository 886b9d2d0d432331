/*
 * Edits a shared, live list of definitions through a table. Table callbacks and button actions
 * arrive as runtime messages, are unpacked in the class definition and forwarded to member
 * functions. Between the table and the list stands shownRows_, a copy of the list's pointers taken
 * at each reload; edits and deletions turn a row number into a current list index through it, and
 * drops are refused when the two disagree. Work that must use the old rows, such as finishing an
 * edit or noting the selection, therefore comes before a reload. Closing can start from the OK
 * button, from close() or from the window itself, and closed_ keeps the component from being told
 * twice.
 */
#include "bundle/MiraboCommonUI.h"

#include <algorithm>

#include "bundle/MiraboGlobalFlagCell.h"
#include "bundle/MiraboMenuSelectorCell.h"
#include "bundle/MiraboRowEdits.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace {

// Every drag operation but move and delete: the drop is between rows (1 + 2 + 4 + 8).
constexpr unsigned kDropAboveMask = tk::DragOperationCopy | tk::DragOperationLink |
                                    tk::DragOperationGeneric | tk::DragOperationPrivate;

// The cast is unchecked. It holds because the methods that use it are registered on this class
// alone, so the receiver is a MiraboCommonUI or a subclass of it.
MiraboCommonUI& editorOf(tk::Object& self) {
    return static_cast<MiraboCommonUI&>(self);
}
// An index past the end gives a reference to one static nil value, so a short argument list reads
// as missing arguments and the reference stays valid after the return.
const tk::Value& arg(tk::Args a, std::size_t i) {
    static const tk::Value none;
    return i < a.size() ? a[i] : none;
}
int intArg(tk::Args a, std::size_t i) {
    return static_cast<int>(arg(a, i).intValue());
}

// Registers an action "name:" that forwards its sender to a member function.
template <void (MiraboCommonUI::*F)(const tk::Value&)>
void action(tk::Class* cls, const char* name) {
    // The lambda captures nothing, because F is a template argument. A call through a pointer to a
    // virtual member still picks the override, so a subclass that overrides ok or addDefinition
    // gets the message without registering it again.
    cls->addMethod(
        name,
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            (editorOf(self).*F)(arg(a, 0));
            return {};
        },
        "v@:@");
}

}  // namespace

TK_DEFINE_CLASS(MiraboCommonUI, "MiraboCommonUI", tk::Object, {
    action<&MiraboCommonUI::addDefinition>(cls, "addDefinition:");
    action<&MiraboCommonUI::deleteDefinition>(cls, "deleteDefinition:");
    action<&MiraboCommonUI::ok>(cls, "ok:");
    action<&MiraboCommonUI::windowWillClose>(cls, "windowWillClose:");
    cls->addMethod(
        "numberOfRowsInTableView:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            // Without a table the answer is 0 and the editor is not asked, so shownRows_ keeps its
            // previous contents.
            auto table = arg(a, 0).object<tk::TableView>();
            return table ? tk::Value(editorOf(self).numberOfRowsInTableView(*table)) : tk::Value(0);
        },
        "l@:@");
    cls->addMethod(
        "tableView:objectValueForTableColumn:row:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto table = arg(a, 0).object<tk::TableView>();
            auto column = arg(a, 1).object<tk::TableColumn>();
            if (!table || !column) {
                return {};
            }
            return editorOf(self).objectValueForTableColumn(*table, *column, intArg(a, 2));
        },
        "@@:@@l");
    cls->addMethod(
        "tableView:setObjectValue:forTableColumn:row:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto table = arg(a, 0).object<tk::TableView>();
            // In this selector the new value stands between the table and the column, so the
            // column is argument 2 and the row argument 3, one further along than in the reading
            // method above.
            auto column = arg(a, 2).object<tk::TableColumn>();
            if (table && column) {
                editorOf(self).setObjectValue(*table, arg(a, 1), *column, intArg(a, 3));
            }
            return {};
        },
        "v@:@@@l");
    cls->addMethod(
        "tableView:writeRows:toPasteboard:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto table = arg(a, 0).object<tk::TableView>();
            auto pasteboard = arg(a, 2).object<tk::Pasteboard>();
            if (!table || !pasteboard) {
                return tk::Value(false);
            }
            // The order of the rows is kept, because writeRows and acceptDrop later pair row
            // numbers and definitions by position.
            std::vector<int> rows;
            for (const tk::Value& row : arg(a, 1).arrayValue()) {
                rows.push_back(static_cast<int>(row.intValue()));
            }
            return tk::Value(editorOf(self).writeRows(*table, rows, *pasteboard));
        },
        "c@:@@@");
    cls->addMethod(
        "tableView:validateDrop:proposedRow:proposedDropOperation:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto table = arg(a, 0).object<tk::TableView>();
            auto info = arg(a, 1).object<tk::DraggingInfo>();
            if (!table || !info) {
                return tk::Value(0);
            }
            return tk::Value(static_cast<std::int64_t>(
                editorOf(self).validateDrop(*table, *info, intArg(a, 2), intArg(a, 3))));
        },
        "L@:@@li");
    cls->addMethod(
        "tableView:acceptDrop:row:dropOperation:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto table = arg(a, 0).object<tk::TableView>();
            auto info = arg(a, 1).object<tk::DraggingInfo>();
            if (!table || !info) {
                return tk::Value(false);
            }
            return tk::Value(editorOf(self).acceptDrop(*table, *info, intArg(a, 2), intArg(a, 3)));
        },
        "c@:@@li");
})

MiraboCommonUI::MiraboCommonUI(MiraboSettingsPtr settings,
                               const std::shared_ptr<MiraboEditorDelegate>& delegate)
    : settings_(std::move(settings)), delegate_(delegate) {}

// The table, the panel and the text area refer to the editor without owning it.
MiraboCommonUI::~MiraboCommonUI() = default;

std::shared_ptr<MiraboCommonUI> MiraboCommonUI::initWithSettings(
    const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate) {
    auto editor = tk::make<MiraboCommonUI>(settings, delegate);
    // The result of loading is not reported: the editor is returned even when its panel could not
    // be loaded, and the other methods test panel_ and tableView_ for null.
    editor->initialize();
    return editor;
}

std::string MiraboCommonUI::localized(const std::string& key) {
    return tk::localized(key);
}

bool MiraboCommonUI::loadPanel(const std::string& name) {
    // The interface files name the table's class in the tree view's "name".
    static const bool registered = [] {
        // Runs once per process, at the first load, and must come before loadInterfaceFile so that
        // the class name is known when the file is read.
        tk::registerInterfaceClass("MiraboTableView",
                                   [] { return tk::Id(MiraboTableView::create()); });
        return true;
    }();
    (void)registered;
    std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
    // The editor is passed as the owner, and its outlets are filled through setOutlet; the checks
    // below look at what arrived there.
    if (!bundle || !tk::loadInterfaceFile(name, *this, *bundle).loaded) {
        return false;  // the loader said why
    }
    if (!panel_ || !tableView_) {
        tk::log("The interface file '" + name + "' has no panel or no table; no editor shown");
        // All outlets are dropped together, so that a half-filled file leaves the same state as no
        // panel and no caller finds a table without its window.
        panel_.reset();
        tableView_.reset();
        globalFlagTC_.reset();
        menuItemTC_.reset();
        triggerTC_.reset();
        gesturePreviewDrawer_.reset();
        gesturePreview_.reset();
        toggleGesturePreview_.reset();
        return false;
    }
    // The file cannot name a data source; the editor is the table's and its delegate.
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    // A delegate that is already set is kept. The editor hears windowWillClose: from the panel as
    // its delegate.
    if (!panel_->delegate()) {
        panel_->setDelegate(self());
    }
    if (gesturePreviewDrawer_) {
        panel_->addDrawer(gesturePreviewDrawer_);
    }
    return true;
}

void MiraboCommonUI::initialize() {
    if (!loadPanel("ManagePanel")) {
        // Leaving here also skips the hook, so additionalInitialization can count on panel_ and
        // tableView_ being set when it is called below.
        return;
    }
    auto globalFlag = MiraboGlobalFlagCell::create();
    auto menuSelector = MiraboMenuSelectorCell::initTextCell("", true);
    // The columns are optional, unlike the panel and the table: a file without one of them still
    // gives a working editor.
    if (menuItemTC_) {
        menuItemTC_->setDataCell(menuSelector);
    }
    if (globalFlagTC_) {
        globalFlagTC_->setDataCell(globalFlag);
    }
    // Comes after the cells are set, so a subclass can replace them in its hook.
    additionalInitialization();
    tableView_->registerForDraggedTypes({PBType});
}

void MiraboCommonUI::additionalInitialization() {}

// The result tells only whether the name is known. An object of the wrong type leaves the outlet
// null and still answers true; loadPanel then rejects a null panel or table, while the other
// outlets may stay null.
bool MiraboCommonUI::setOutlet(const std::string& name, const tk::Id& object) {
    // The columns' identifiers (the definition keys they show) come from the file.
    auto column = [&](tk::TableColumnPtr& field) {
        field = std::dynamic_pointer_cast<tk::TableColumn>(object);
    };
    if (name == "panel") {
        panel_ = std::dynamic_pointer_cast<tk::Window>(object);
    } else if (name == "globalFlagTC") {
        column(globalFlagTC_);
    } else if (name == "menuItemTC") {
        column(menuItemTC_);
    } else if (name == "triggerTC") {
        column(triggerTC_);
    } else if (name == "gesturePreviewDrawer") {
        gesturePreviewDrawer_ = std::dynamic_pointer_cast<tk::Window>(object);
    } else if (name == "gesturePreview") {
        gesturePreview_ = std::dynamic_pointer_cast<tk::View>(object);
    } else if (name == "toggleGesturePreview") {
        toggleGesturePreview_ = std::dynamic_pointer_cast<tk::Button>(object);
    } else if (name == "tableView") {
        // A plain table view fails this cast, which is why loadPanel registers the table's class
        // before it reads the file.
        tableView_ = std::dynamic_pointer_cast<MiraboTableView>(object);
    } else {
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ showing

void MiraboCommonUI::show() {
    ++displayCount_;
    if (tableView_) {
        reloadKeepingSelection();
    } else {
        // With no table there is no reload to call numberOfRowsInTableView, so the copy behind
        // displayedCount() has to be refreshed directly.
        rememberRows();
    }
    if (panel_) {
        panel_->makeKeyAndOrderFront();
    }
}

void MiraboCommonUI::updateDisplay() {
    ++displayCount_;
    if (!tableView_) {
        // Without a panel there is nothing to show; the count still follows the list.
        rememberRows();
        return;
    }
    // The typed text belongs to the definition the user was editing, wherever it is now.
    if (tableView_->editedRow() >= 0) {
        // Must come before the reload, while shownRows_ still matches the row being edited. With
        // rows A, B, C and an edit in row 2, a merge that removes A leaves C at index 1;
        // setObjectValue gets row 2 and finds index 1 through indexOfRow.
        tableView_->endEditing();
    }
    reloadKeepingSelection();
}

void MiraboCommonUI::reloadKeepingSelection() {
    // The selection is noted as definitions, because reloadData replaces shownRows_ and the old
    // row numbers lose their meaning. If B and C are selected in A, B, C and A goes away, rows 1
    // and 2 become 0 and 1; a selected definition that is gone drops out.
    std::vector<MiraboSettingPtr> selected;
    for (int row : tableView_->selectedRowIndexes()) {
        if (row >= 0 && static_cast<std::size_t>(row) < shownRows_.size()) {
            selected.push_back(shownRows_[static_cast<std::size_t>(row)]);
        }
    }
    tableView_->reloadData();
    std::vector<int> rows;
    for (const MiraboSettingPtr& setting : selected) {
        auto it = std::find(shownRows_.begin(), shownRows_.end(), setting);
        if (it != shownRows_.end()) {
            rows.push_back(static_cast<int>(it - shownRows_.begin()));
        }
    }
    if (rows != tableView_->selectedRowIndexes()) {
        tableView_->selectRowIndexes(rows, tk::SelectionExtension::Replace);
    }
}

void MiraboCommonUI::selectRows(const std::vector<int>& rows) {
    if (!tableView_) {
        return;
    }
    // An empty list clears the selection rather than leaving it as it was; deleteDefinition relies
    // on this when no row is left to select.
    if (rows.empty()) {
        tableView_->deselectAll();
        return;
    }
    // The first row replaces the old selection and the others extend it, so the order of these
    // calls matters.
    tableView_->selectRow(rows.front(), tk::SelectionExtension::Replace);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        tableView_->selectRow(rows[i], tk::SelectionExtension::Extend);
    }
    tableView_->scrollRowToVisible(rows.front());
}

bool MiraboCommonUI::listDiffersFromRows() const {
    // Compares which definitions are present and in what order. A move, an addition or a removal
    // counts as a difference, but a changed value inside a definition does not.
    return !settings_ || *settings_->array() != shownRows_;
}

MiraboSettingPtr MiraboCommonUI::definitionAtRow(int row) const {
    int index = indexOfRow(row);
    // A valid index also means that settings_ is not null, since indexOfRow answers -1 without it.
    return index >= 0 ? settings_->objectAtIndex(static_cast<std::size_t>(index)) : nullptr;
}

int MiraboCommonUI::indexOfRow(int row) const {
    if (!settings_ || row < 0 || static_cast<std::size_t>(row) >= shownRows_.size()) {
        return -1;
    }
    const MiraboSettingPtr& shown = shownRows_[static_cast<std::size_t>(row)];
    const MiraboSettings::List& list = *settings_->array();
    // Usually still in its place; otherwise wherever a merge put it.
    if (static_cast<std::size_t>(row) < list.size() &&
        list[static_cast<std::size_t>(row)] == shown) {
        return row;
    }
    // Example: the table shows A, B, C and the list is now B, C. Row 2 lies past the end of the
    // list, so the search finds C at index 1; row 0 holds B instead of A, and the search for A
    // ends in -1.
    auto it = std::find(list.begin(), list.end(), shown);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// ------------------------------------------------------------------ actions

void MiraboCommonUI::addDefinition(const tk::Value& sender) {
    if (!settings_) {
        return;
    }
    // Read before the addition, because the old count is used as the new definition's index: with
    // three definitions, the new one is named at index 3 and selected as row 3.
    const std::size_t n = settings_->count();
    settings_->addObject();
    if (sender.isNil()) {
        std::shared_ptr<MiraboEditorDelegate> component = delegate();
        std::string name =
            MiraboRowEdits::uniqueName(localized("Untitled"), [&](const std::string& candidate) {
                // The component is asked about the name while it exists; this editor's own list is
                // searched only when the weak pointer has expired.
                if (component) {
                    return component->findTrigger(candidate) != nullptr;
                }
                const MiraboSettings::List& list = *settings_->array();
                return std::any_of(list.begin(), list.end(), [&](const MiraboSettingPtr& s) {
                    return s->trigger() == candidate;
                });
            });
        settings_->setObject(tk::Value(name), "Trigger", n);
    }
    if (tableView_) {
        // The new row does not exist for the table until it reloads, so the selection has to
        // follow.
        tableView_->reloadData();
        selectRows({static_cast<int>(n)});
    } else {
        rememberRows();
    }
}

void MiraboCommonUI::deleteDefinition(const tk::Value&) {
    if (!settings_ || !tableView_) {
        return;
    }
    if (tableView_->editedRow() >= 0) {
        // The typed text is dropped, unlike in ok and updateDisplay, and this happens before the
        // list changes so that no edit is left open on a row that is about to go or shift.
        tableView_->cancelEditing();
    }
    // The rows the user selected, as indexes of the list now (their definitions may have
    // moved under a merge; rows whose definitions are gone are skipped).
    std::vector<int> indexes;
    for (int row : tableView_->selectedRowIndexes()) {
        int index = indexOfRow(row);
        if (index >= 0) {
            indexes.push_back(index);
        }
    }
    // A merge may have reordered the list, so ascending rows can turn into descending indexes,
    // such as rows 0 and 1 into indexes 1 and 0. Sorting gives deleteRows ascending indexes again.
    std::sort(indexes.begin(), indexes.end());
    int select = MiraboRowEdits::deleteRows(*settings_, indexes);
    tableView_->reloadData();
    // A negative answer from deleteRows means there is nothing to select, and the empty list then
    // clears the selection.
    selectRows(select >= 0 ? std::vector<int>{select} : std::vector<int>{});
}

void MiraboCommonUI::ok(const tk::Value&) {
    if (closed_) {
        return;
    }
    // What is being typed into a cell is part of what the user confirms.
    if (tableView_ && tableView_->editedRow() >= 0) {
        tableView_->endEditing();
    }
    // Kept through the close, which makes the component give the editor up.
    tk::Id keep = self();
    if (auto component = delegate()) {
        // Has to come before the close, because closing ends in panelWillClose, where the
        // component goes back to its backup unless the list has been stored.
        component->storeAndActivateSettings();
    }
    if (panel_) {
        // A close that goes through reaches windowWillClose, which sets closed_, so the test below
        // then finds nothing left to do.
        panel_->performClose();
    }
    if (!closed_) {
        // No panel, or one that refused to close: the component still ends the cycle.
        close();
    }
}

void MiraboCommonUI::close() {
    if (closed_) {
        return;
    }
    tk::Id keep = self();
    if (panel_ && panel_->isVisible()) {
        panel_->close();  // reaches windowWillClose:
    }
    if (!closed_) {
        // Set before the component is called, so that a nested close() or ok() returns at once and
        // panelWillClose is not sent again.
        closed_ = true;
        if (auto component = delegate()) {
            component->panelWillClose();
        }
    }
}

void MiraboCommonUI::windowWillClose(const tk::Value& notification) {
    auto note = notification.object<tk::Notification>();
    // Closing another window, or a panel whose end was already reported, is ignored.
    if (!note || !panel_ || note->object() != panel_ || closed_) {
        return;
    }
    closed_ = true;
    if (tableView_ && tableView_->editedRow() >= 0) {
        // Text still being typed is discarded here; ok has already finished its edit before it
        // closes the panel.
        tableView_->cancelEditing();
    }
    if (auto component = delegate()) {
        component->panelWillClose();
    }
}

// ------------------------------------------------------------------ data source

void MiraboCommonUI::rememberRows() {
    if (settings_) {
        // Copies the pointers and not the definitions: a changed value is visible through the old
        // rows at once, while additions, removals and moves appear only after the next reload.
        shownRows_ = *settings_->array();
    } else {
        shownRows_.clear();
    }
}

int MiraboCommonUI::numberOfRowsInTableView(tk::TableView&) {
    // Every reload of the table asks this first: the rows now show the list as it is.
    rememberRows();
    return static_cast<int>(shownRows_.size());
}

tk::Value MiraboCommonUI::objectValueForTableColumn(tk::TableView&, const tk::TableColumn& column,
                                                    int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= shownRows_.size()) {
        return {};
    }
    // Reads from the remembered rows and not from the list, so a row whose definition was merged
    // away keeps showing its own values until the reload.
    return shownRows_[static_cast<std::size_t>(row)]->objectForKey(column.identifier());
}

void MiraboCommonUI::setObjectValue(tk::TableView&, const tk::Value& value,
                                    const tk::TableColumn& column, int row) {
    // A nil value changes nothing; it does not clear the key.
    if (value.isNil()) {
        return;
    }
    int index = indexOfRow(row);
    if (index < 0) {
        tk::log("A change to row " + std::to_string(row) +
                " was dropped: its definition is no longer in the list");
        return;
    }
    settings_->setObject(value, column.identifier(), static_cast<std::size_t>(index));
}

bool MiraboCommonUI::writeRows(tk::TableView&, const std::vector<int>& rows,
                               tk::Pasteboard& pasteboard) {
    tk::Array list;
    draggedDefinitions_.clear();
    for (int row : rows) {
        // Every row number goes to the pasteboard, but only rows in range add a definition. Rows 1
        // and 9 of a three-row table give two numbers and one definition, and acceptDrop refuses
        // the drag because the counts differ.
        list.push_back(tk::Value(row));
        if (row >= 0 && static_cast<std::size_t>(row) < shownRows_.size()) {
            draggedDefinitions_.push_back(shownRows_[static_cast<std::size_t>(row)]);
        }
    }
    pasteboard.declareTypes({PBType}, nullptr);
    pasteboard.setPropertyList(tk::Value(list), PBType);
    return true;
}

unsigned MiraboCommonUI::validateDrop(tk::TableView&, const tk::DraggingInfo&, int, int operation) {
    // Only the drop position is judged here, and 0 refuses a drop onto a row. The source and the
    // dragged rows are checked in acceptDrop.
    return operation == tk::TableViewDropAbove ? kDropAboveMask : 0;
}

bool MiraboCommonUI::acceptDrop(tk::TableView& table, const tk::DraggingInfo& info, int row,
                                int operation) {
    if (operation != tk::TableViewDropAbove || !settings_) {
        return false;
    }
    // Only this table's own drag carries rows of this table.
    if (info.draggingSource().get() != &table || &table != tableView_.get()) {
        tk::log("A drop from outside the editor's table was refused");
        return false;
    }
    std::vector<int> rows;
    const std::shared_ptr<tk::Pasteboard>& pasteboard = info.draggingPasteboard();
    tk::Value list = pasteboard ? pasteboard->propertyListForType(PBType) : tk::Value();
    for (const tk::Value& value : list.arrayValue()) {
        if (!value.isNumber()) {
            return false;
        }
        rows.push_back(static_cast<int>(value.intValue()));
    }
    // The rows must still show what was dragged, in a list the table shows as it is.
    bool same = !listDiffersFromRows() && rows.size() == draggedDefinitions_.size();
    // Needed besides the list comparison, because a reload during the drag makes list and rows
    // agree again. If A and C were dragged as rows 0 and 2 and A then disappears, row 0 shows B,
    // which is not the remembered A, so the drop is refused.
    for (std::size_t i = 0; same && i < rows.size(); ++i) {
        same = rows[i] >= 0 && static_cast<std::size_t>(rows[i]) < shownRows_.size() &&
               shownRows_[static_cast<std::size_t>(rows[i])] == draggedDefinitions_[i];
    }
    // Cleared whatever the outcome, so the definitions of this drag cannot vouch for a later drop.
    draggedDefinitions_.clear();
    if (!same) {
        tk::log("A drop of rows that changed during the drag was refused");
        return false;
    }
    std::optional<std::vector<int>> selection = MiraboRowEdits::moveRows(*settings_, rows, row);
    if (!selection) {
        return false;
    }
    // The rows in the selection are positions after the move, so the table must show the new order
    // before they are selected.
    tableView_->reloadData();
    selectRows(*selection);
    return true;
}
