// A TableView shown as a GtkTreeView. The toolkit table stays the model of record: its data
// source fills a GtkListStore (three store columns per table column: text, check state and
// picture), rows selected in GTK become the table's selection and the other way round, and
// what the user does in the tree view reaches the table's hooks as toolkit events, so a
// subclass's keyDown, otherMouseDown, performKeyEquivalent and editColumn see GTK input too.
// Editing happens in GTK's own cell editor, started only through editColumn. Rows are
// dragged with the tree view's own row drag, offered only within the same widget; the table
// decides (and its data source moves the rows) while GTK's list is only refilled.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkEventTranslator.h"
#include "platform/backends/gtk/GtkNativeViews.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PopUpButtonCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextFieldCell.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

// The drag target: rows of this very tree view only.
GtkTargetEntry kRowTarget = {const_cast<gchar*>("application/x-mirabo-table-rows"),
                             GTK_TARGET_SAME_WIDGET, 0};
// Table column i owns the store columns 3i, 3i+1 and 3i+2, so column 2 has its text in 6, its
// check state in 7 and its picture in 8. rebuildColumns lays out the types in this order and
// refill writes by it; the two must change together.
constexpr int kStorePerColumn = 3;  // text, check state, picture

// Decided per column when the columns are rebuilt. It picks the renderer, the one store column of
// the three that refill writes, and how a click is taken: PullDown is shown as text but answers
// clicks as Picture does, while Drawn is shown as a picture and leaves its clicks to GTK's
// selection.
enum class CellKind { Text, Toggle, Picture, PullDown, Drawn };

// The first test that matches wins, so the order counts for a cell class that would pass more than
// one of them. A cell of none of these classes still shows up, as a picture of its own drawing.
CellKind kindOf(const Cell& cell) {
    if (dynamic_cast<const TextFieldCell*>(&cell)) {
        return CellKind::Text;
    }
    if (auto* b = dynamic_cast<const ButtonCell*>(&cell)) {
        // GTK's toggle renderer draws its own check mark and knows nothing of the cell's images,
        // so a button that has either image, or is set to show an image alone, goes through the
        // picture path.
        bool pictured = b->image() || b->alternateImage() || b->imagePosition() == ImageOnly;
        return pictured ? CellKind::Picture : CellKind::Toggle;
    }
    if (dynamic_cast<const PopUpButtonCell*>(&cell)) {
        return CellKind::PullDown;
    }
    return CellKind::Drawn;
}

// Ties one table to one tree view. Changes in the table arrive through tableChanged, and the
// static signal handlers carry the user's actions back. The bridge belongs to its widget and is
// deleted in onDestroy; it holds the table weakly, so the table may go first and the methods lock
// it and check before use.
class TableBridge : public TableView::Observer {
public:
    // `scrolls`: wrapped in a scrolled window of its own (a table whose container is no
    // scrolled window); otherwise the bare tree view, which a scrolled window takes as it is.
    TableBridge(const std::shared_ptr<TableView>& table, bool scrolls);
    ~TableBridge() override;

    // The outermost widget, which is what the caller places and what the bridge's life hangs on:
    // the constructor connects "destroy" to this one, not always to the tree view.
    GtkWidget* widget() const { return scrolled_ ? scrolled_ : GTK_WIDGET(tree_); }
    void tableChanged(TableView::Change change) override;

private:
    // Passed to the renderer's signals as their data, so its address has to stay put. That is why
    // columns_ holds pointers: the vector may grow without moving a Column. The tree view owns the
    // GTK column and renderer; the pointers here are borrowed.
    struct Column {
        TableBridge* bridge = nullptr;
        int index = 0;
        CellKind kind = CellKind::Text;
        GtkTreeViewColumn* column = nullptr;
        GtkCellRenderer* renderer = nullptr;
    };

    std::shared_ptr<TableView> table() const { return table_.lock(); }
    void rebuildColumns();
    void refill();
    void applySelection();
    void applyAppearance();
    void applyEditing();
    void scrollToRow();
    void scheduleRefill();
    int rowOfPath(GtkTreePath* path) const;
    int columnIndexOf(GtkTreeViewColumn* column) const;
    GdkPixbuf* pictureFor(const Cell& cell, int width, int height);
    std::optional<EventData> translate(GdkEvent* event);
    // The toolkit event of a key press already translated once (no repeat counted again).
    std::optional<EventData> keyEventOf(GdkEvent* event);
    void doubleClicked(int row, int column, const Event* event);

    static void onSelectionChanged(GtkTreeSelection* selection, gpointer self);
    static gboolean onKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static gboolean onKeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer self);
    // The keyboard goes elsewhere: keys held now are released out of the table's hearing.
    static gboolean onFocusOut(GtkWidget* widget, GdkEventFocus* event, gpointer self);
    static void onGrabNotify(GtkWidget* widget, gboolean wasGrabbed, gpointer self);
    static gboolean onButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static void onRowActivated(GtkTreeView* tree, GtkTreePath* path, GtkTreeViewColumn* column,
                               gpointer self);
    static void onEdited(GtkCellRendererText* renderer, gchar* path, gchar* text, gpointer column);
    static void onEditingCanceled(GtkCellRenderer* renderer, gpointer column);
    static void onToggled(GtkCellRendererToggle* renderer, gchar* path, gpointer column);
    static void onDragBegin(GtkWidget* widget, GdkDragContext* context, gpointer self);
    static gboolean onDragMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                 guint time, gpointer self);
    static gboolean onDragDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                               guint time, gpointer self);
    static void onDragDataGet(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data,
                              guint info, guint time, gpointer self);
    static void onDragEnd(GtkWidget* widget, GdkDragContext* context, gpointer self);
    static gboolean onRefillIdle(gpointer self);
    static void onDestroy(GtkWidget* widget, gpointer self);

    // Where a drop at a point of the tree view's bin window lands.
    std::pair<int, TableViewDropOperation> dropTarget(int x, int y) const;

    std::weak_ptr<TableView> table_;
    TableView* raw_;
    GtkWidget* scrolled_ = nullptr;
    GtkTreeView* tree_ = nullptr;
    // The bridge's own reference, beside the one the tree view takes while the store is its model.
    // It is what keeps the store alive while refill has it detached.
    GtkListStore* store_ = nullptr;
    std::vector<std::unique_ptr<Column>> columns_;
    // Remembers which keys are down from one event to the next, to tell a repeat from a first
    // press. Each key event should therefore pass through it once.
    GtkEventTranslator translator_;
    // The id of the waiting idle refill, 0 when there is none. It must be 0 again as soon as that
    // source has run or been removed, or scheduleRefill would never queue another.
    guint refillSource_ = 0;
    // Above zero while the bridge itself changes the tree view. GTK's "changed" signal is ignored
    // then, so that clearing or restoring rows is not taken for a selection made by the user.
    int updating_ = 0;
};

TableBridge::TableBridge(const std::shared_ptr<TableView>& table, bool scrolls)
    : table_(table), raw_(table.get()) {
    tree_ = GTK_TREE_VIEW(gtk_tree_view_new());
    if (scrolls) {
        scrolled_ = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled_), GTK_POLICY_AUTOMATIC,
                                       GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled_), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(scrolled_), GTK_WIDGET(tree_));
        // The caller gets the scrolled window and has no hand on the tree view inside it, so that
        // one is shown here. A bare tree view is itself what the caller gets, and showing it is
        // left to the caller.
        gtk_widget_show(GTK_WIDGET(tree_));
    }
    GtkTreeSelection* selection = gtk_tree_view_get_selection(tree_);
    g_signal_connect(selection, "changed", G_CALLBACK(&TableBridge::onSelectionChanged), this);
    g_signal_connect(tree_, "key-press-event", G_CALLBACK(&TableBridge::onKey), this);
    g_signal_connect(tree_, "key-release-event", G_CALLBACK(&TableBridge::onKeyRelease), this);
    g_signal_connect(tree_, "focus-out-event", G_CALLBACK(&TableBridge::onFocusOut), this);
    g_signal_connect(tree_, "grab-notify", G_CALLBACK(&TableBridge::onGrabNotify), this);
    g_signal_connect(tree_, "button-press-event", G_CALLBACK(&TableBridge::onButton), this);
    g_signal_connect(tree_, "row-activated", G_CALLBACK(&TableBridge::onRowActivated), this);
    // Connected after, so that the tree view's own handler, which sets the drag icon, has already
    // run when the table is asked whether the rows may be dragged.
    g_signal_connect_after(tree_, "drag-begin", G_CALLBACK(&TableBridge::onDragBegin), this);
    g_signal_connect(tree_, "drag-motion", G_CALLBACK(&TableBridge::onDragMotion), this);
    g_signal_connect(tree_, "drag-drop", G_CALLBACK(&TableBridge::onDragDrop), this);
    g_signal_connect(tree_, "drag-data-get", G_CALLBACK(&TableBridge::onDragDataGet), this);
    g_signal_connect(tree_, "drag-end", G_CALLBACK(&TableBridge::onDragEnd), this);
    g_signal_connect(widget(), "destroy", G_CALLBACK(&TableBridge::onDestroy), this);
    gtk_widget_set_name(GTK_WIDGET(tree_), "MiraboTableView");
    // Typing goes to the table's keyDown (and from there to GTK's navigation), not into
    // GTK's search pop-up, which would take every key after the first.
    gtk_tree_view_set_enable_search(tree_, FALSE);
    table->setNativeInput(true);
    table->setObserver(this);
    // The order matters: rebuildColumns makes the store and the renderers, applyAppearance sets
    // the row height on those renderers, and refill needs the store. The first fill is done
    // directly rather than scheduled, so the widget has its rows when it is handed out.
    rebuildColumns();
    applyAppearance();
    refill();
}

// The idle source and the table's observer both hold a plain pointer to this bridge. Both are
// cleared here, since either would otherwise call into freed memory. The table may already be
// gone, in which case there is nothing to take back from it.
TableBridge::~TableBridge() {
    if (refillSource_) {
        g_source_remove(refillSource_);
    }
    if (auto t = table()) {
        t->setObserver(nullptr);
        t->setNativeInput(false);
    }
    if (store_) {
        g_object_unref(store_);
    }
}

// Handlers connected to "destroy" run before GTK's own clean-up, so the tree view and its
// renderers still exist here. They are cut off from the bridge first, because taking them down can
// emit further signals (a selection change, a lost focus) whose data would be the deleted bridge
// or one of its Columns.
void TableBridge::onDestroy(GtkWidget*, gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    g_signal_handlers_disconnect_by_data(bridge->tree_, bridge);
    g_signal_handlers_disconnect_by_data(gtk_tree_view_get_selection(bridge->tree_), bridge);
    for (auto& c : bridge->columns_) {
        g_signal_handlers_disconnect_by_data(c->renderer, c.get());
    }
    delete bridge;
}

void TableBridge::tableChanged(TableView::Change change) {
    switch (change) {
        case TableView::Change::Data:
            // A data source may reload many times while it works: once is enough.
            scheduleRefill();
            break;
        case TableView::Change::Selection:
            // Applied at once even if a refill is waiting. Rows the store does not have yet are
            // passed over, and refill applies the selection again when it is done.
            applySelection();
            break;
        case TableView::Change::Columns:
            // Done at once, so the columns and the store match the table again. The new store is
            // empty, and the rows follow with the scheduled refill.
            rebuildColumns();
            scheduleRefill();
            break;
        case TableView::Change::Appearance:
            applyAppearance();
            break;
        case TableView::Change::Editing:
            applyEditing();
            break;
        case TableView::Change::Scroll:
            scrollToRow();
            break;
    }
}

// Requests made before the idle runs share one source: ten reloads in a row lead to one refill.
// The priority comes before GTK's own layout and redraw, so the next painting already shows the
// new rows.
void TableBridge::scheduleRefill() {
    if (!refillSource_) {
        refillSource_ =
            g_idle_add_full(G_PRIORITY_HIGH_IDLE, &TableBridge::onRefillIdle, this, nullptr);
    }
}

gboolean TableBridge::onRefillIdle(gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    // Cleared before refilling. Otherwise refill would remove the very source that is running, and
    // a reload asked for by the data source during the fill would find an id still set and be
    // lost.
    bridge->refillSource_ = 0;
    gtkGuard("Table rows", [&] { bridge->refill(); });
    return G_SOURCE_REMOVE;
}

// ------------------------------------------------------------------ columns and rows

void TableBridge::rebuildColumns() {
    auto t = table();
    if (!t) {
        return;
    }
    ++updating_;
    // Removing a column can free its renderer, and clearing columns_ frees the data its signals
    // carry. So the signals are disconnected first, then the column goes, and the Column objects
    // go last.
    for (auto& c : columns_) {
        g_signal_handlers_disconnect_by_data(c->renderer, c.get());
        gtk_tree_view_remove_column(tree_, c->column);
    }
    columns_.clear();
    std::size_t n = t->tableColumns().size();
    std::vector<GType> types;
    for (std::size_t i = 0; i < n; ++i) {
        types.push_back(G_TYPE_STRING);
        types.push_back(G_TYPE_BOOLEAN);
        types.push_back(GDK_TYPE_PIXBUF);
    }
    // Gives up the bridge's reference alone. The tree view keeps the old store as its model until
    // the new one is set at the end of this method.
    if (store_) {
        g_object_unref(store_);
    }
    // A list store must have at least one column, so a table without columns gets a single string
    // column that nothing is written to.
    store_ = types.empty() ? gtk_list_store_new(1, G_TYPE_STRING)
                           : gtk_list_store_newv(static_cast<gint>(types.size()), types.data());
    bool anyHeader = false;
    for (std::size_t i = 0; i < n; ++i) {
        const TableColumnPtr& tc = t->tableColumns()[i];
        auto c = std::make_unique<Column>();
        c->bridge = this;
        c->index = static_cast<int>(i);
        c->kind = kindOf(*tc->dataCell());
        int base = static_cast<int>(i) * kStorePerColumn;
        const char* attribute = "text";
        int storeColumn = base;
        switch (c->kind) {
            case CellKind::Text:
            case CellKind::PullDown:
                c->renderer = gtk_cell_renderer_text_new();
                g_object_set(c->renderer, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
                // A pull-down shares the text renderer but gets no editing signals: its value is
                // changed through the cell's userClicked, in onButton.
                if (c->kind == CellKind::Text) {
                    g_signal_connect(c->renderer, "edited", G_CALLBACK(&TableBridge::onEdited),
                                     c.get());
                    g_signal_connect(c->renderer, "editing-canceled",
                                     G_CALLBACK(&TableBridge::onEditingCanceled), c.get());
                }
                break;
            case CellKind::Toggle:
                c->renderer = gtk_cell_renderer_toggle_new();
                // Both the column and its cell must allow editing. A renderer that is not
                // activatable emits no "toggled", so onToggled does not test this again.
                g_object_set(c->renderer, "activatable",
                             tc->isEditable() && tc->dataCell()->isEditable(), nullptr);
                g_signal_connect(c->renderer, "toggled", G_CALLBACK(&TableBridge::onToggled),
                                 c.get());
                attribute = "active";
                // For table column 1 the base is 3, so a check box reads store column 4 and a
                // picture store column 5; text stays at the base itself.
                storeColumn = base + 1;
                break;
            case CellKind::Picture:
            case CellKind::Drawn:
                c->renderer = gtk_cell_renderer_pixbuf_new();
                attribute = "pixbuf";
                storeColumn = base + 2;
                break;
        }
        c->column = gtk_tree_view_column_new_with_attributes(tc->headerTitle().c_str(), c->renderer,
                                                             attribute, storeColumn, nullptr);
        gtk_tree_view_column_set_sizing(c->column, GTK_TREE_VIEW_COLUMN_FIXED);
        // The width is cut to whole pixels and kept at 1 or more: 80.7 becomes 80, and 0.5 becomes
        // 1 rather than 0.
        gtk_tree_view_column_set_fixed_width(c->column, std::max(1, static_cast<int>(tc->width())));
        gtk_tree_view_column_set_resizable(c->column, TRUE);
        gtk_tree_view_append_column(tree_, c->column);
        anyHeader = anyHeader || !tc->headerTitle().empty();
        columns_.push_back(std::move(c));
    }
    // The header row appears when at least one column has a title and the table gives its header a
    // height. Either condition failing hides it for all the columns.
    gtk_tree_view_set_headers_visible(tree_, anyHeader && t->headerHeight() > 0);
    gtk_tree_view_set_model(tree_, GTK_TREE_MODEL(store_));
    --updating_;
}

// Returns a new reference that the caller must release, or null when no picture could be made. The
// cell must already hold the value of the row to draw. What it leaves undrawn stays transparent,
// so the row's selection colour shows through.
GdkPixbuf* TableBridge::pictureFor(const Cell& cell, int width, int height) {
    // The cell draws into a picture of the row's cell, through its own drawing, so that a
    // subclass choosing its image by the cell's size (or drawing a figure) is shown as
    // drawn. A check box shown by images draws its image or alternate image.
    width = std::max(1, width);
    height = std::max(1, height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 0, height);
    cairo_scale(cr, 1, -1);
    {
        // The inner block ends the scope and the context before cairo_destroy, so neither outlives
        // the cairo context it was made for.
        GraphicsContext context(cr);
        GraphicsContext::Scope scope(&context);
        Color::blackColor().set();
        if (auto t = table()) {
            const_cast<Cell&>(cell).drawInteriorWithFrame(makeRect(0, 0, width, height), *t);
        }
    }
    cairo_destroy(cr);
    // Copies the pixels out, so the surface can be destroyed right after.
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
    cairo_surface_destroy(surface);
    return pixbuf;
}

// Writes all rows anew from the data source. It takes the place of a refill still waiting, whose
// source is removed so that the same work is not done twice.
void TableBridge::refill() {
    if (refillSource_) {
        g_source_remove(refillSource_);
        refillSource_ = 0;
    }
    auto t = table();
    if (!t || !store_) {
        return;
    }
    // Detaching and clearing the store makes GTK drop its selection. The count keeps that from
    // reaching the table, whose selection is then put back by applySelection.
    ++updating_;
    // Detached while it fills, so that GTK does not lay out every row as it arrives.
    g_object_ref(store_);
    gtk_tree_view_set_model(tree_, nullptr);
    gtk_list_store_clear(store_);
    int rows = t->numberOfRows();
    int height = static_cast<int>(t->rowHeight());
    for (int r = 0; r < rows; ++r) {
        GtkTreeIter iter;
        gtk_list_store_append(store_, &iter);
        for (auto& c : columns_) {
            // Skips a bridge column that the table no longer has, since the data source may change
            // the table while it is being asked for values.
            if (c->index >= t->numberOfColumns()) {
                continue;
            }
            const TableColumnPtr& tc = t->tableColumns()[c->index];
            // One cell serves every row of its column, so the value is set just before it is read
            // or drawn, and after the loop the cell holds the last row's value. The click handlers
            // load it again for that reason.
            CellPtr cell = tc->dataCell();
            cell->setObjectValue(t->objectValueAt(c->index, r));
            int base = c->index * kStorePerColumn;
            switch (c->kind) {
                case CellKind::Text:
                case CellKind::PullDown:
                    gtk_list_store_set(store_, &iter, base, cell->stringValue().c_str(), -1);
                    break;
                case CellKind::Toggle:
                    // Any value other than 0 shows as checked: 1 and -1 look the same.
                    gtk_list_store_set(store_, &iter, base + 1, cell->objectValue().intValue() != 0,
                                       -1);
                    break;
                case CellKind::Picture:
                case CellKind::Drawn: {
                    GdkPixbuf* pixbuf = pictureFor(*cell, static_cast<int>(tc->width()), height);
                    gtk_list_store_set(store_, &iter, base + 2, pixbuf, -1);
                    if (pixbuf) {
                        // The store took its own reference to the picture. Without this release
                        // each refill would leak one picture per cell.
                        g_object_unref(pixbuf);
                    }
                    break;
                }
            }
        }
    }
    gtk_tree_view_set_model(tree_, GTK_TREE_MODEL(store_));
    g_object_unref(store_);
    --updating_;
    applySelection();
    // Comes last because an edit needs its row in the store. If a table of 5 rows gains a sixth
    // and edits row 5 at once, applyEditing finds 5 rows and returns; it succeeds here, after the
    // fill.
    applyEditing();
}

// The store is a flat list, so the first index of a path is the row. A null or empty path gives
// -1, and callers can pass on what GTK gave them without checking.
int TableBridge::rowOfPath(GtkTreePath* path) const {
    if (!path || gtk_tree_path_get_depth(path) < 1) {
        return -1;
    }
    return gtk_tree_path_get_indices(path)[0];
}

// Looks the column up by its pointer instead of its position. A null column, as after a click
// below the rows, matches none and gives -1.
int TableBridge::columnIndexOf(GtkTreeViewColumn* column) const {
    for (const auto& c : columns_) {
        if (c->column == column) {
            return c->index;
        }
    }
    return -1;
}

// ------------------------------------------------------------------ selection and looks

void TableBridge::applySelection() {
    auto t = table();
    if (!t) {
        return;
    }
    ++updating_;
    GtkTreeSelection* selection = gtk_tree_view_get_selection(tree_);
    gtk_tree_selection_set_mode(
        selection, t->allowsMultipleSelection() ? GTK_SELECTION_MULTIPLE : GTK_SELECTION_SINGLE);
    gtk_tree_selection_unselect_all(selection);
    int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store_), nullptr);
    for (int r : t->selectedRowIndexes()) {
        // While a refill is waiting the table may already count more rows than the store holds; a
        // path to a row not there yet is not selected.
        if (r < rows) {
            GtkTreePath* path = gtk_tree_path_new_from_indices(r, -1);
            gtk_tree_selection_select_path(selection, path);
            gtk_tree_path_free(path);
        }
    }
    --updating_;
}

void TableBridge::onSelectionChanged(GtkTreeSelection* selection, gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    if (bridge->updating_) {
        return;
    }
    gtkGuard("Table selection", [&] {
        auto t = bridge->table();
        if (!t) {
            return;
        }
        std::vector<int> rows;
        GList* paths = gtk_tree_selection_get_selected_rows(selection, nullptr);
        for (GList* p = paths; p; p = p->next) {
            rows.push_back(bridge->rowOfPath(static_cast<GtkTreePath*>(p->data)));
        }
        g_list_free_full(paths, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
        // The row with GTK's cursor is the one selected last.
        GtkTreePath* cursor = nullptr;
        gtk_tree_view_get_cursor(bridge->tree_, &cursor, nullptr);
        int anchor = bridge->rowOfPath(cursor);
        if (cursor) {
            gtk_tree_path_free(cursor);
        }
        auto it = std::find(rows.begin(), rows.end(), anchor);
        // The table gets the cursor's row as the last of the list: rows 2, 3 and 5 with the cursor
        // on 3 are passed as 2, 5, 3. When the cursor's row is not selected, as after deselecting
        // it with a control-click, the order stays as it is.
        if (it != rows.end()) {
            rows.erase(it);
            rows.push_back(anchor);
        }
        t->setApplyingNativeChange(true);
        // The list is GTK's complete selection, so it replaces the table's instead of adding to
        // it; an empty list clears it.
        t->selectRowIndexes(rows, SelectionExtension::Replace);
        t->setApplyingNativeChange(false);
    });
}

void TableBridge::applyAppearance() {
    auto t = table();
    if (!t) {
        return;
    }
    gtk_tree_view_set_grid_lines(
        tree_, t->drawsGrid() ? GTK_TREE_VIEW_GRID_LINES_BOTH : GTK_TREE_VIEW_GRID_LINES_NONE);
    for (auto& c : columns_) {
        // The same height that refill passes to pictureFor, so pictures fill their rows exactly. A
        // width of -1 leaves the width to the renderer.
        gtk_cell_renderer_set_fixed_size(c->renderer, -1, static_cast<int>(t->rowHeight()));
    }
    // Rows can be dragged when the table has registered dragged types. The other branch takes the
    // offer back, so a table that drops its types stops being draggable at the next appearance
    // change.
    if (!t->registeredDraggedTypes().empty()) {
        gtk_tree_view_enable_model_drag_source(tree_, GDK_BUTTON1_MASK, &kRowTarget, 1,
                                               GDK_ACTION_MOVE);
        gtk_tree_view_enable_model_drag_dest(tree_, &kRowTarget, 1, GDK_ACTION_MOVE);
    } else {
        gtk_tree_view_unset_rows_drag_source(tree_);
        gtk_tree_view_unset_rows_drag_dest(tree_);
    }
}

void TableBridge::scrollToRow() {
    auto t = table();
    int row = t ? t->rowScrolledToVisible() : -1;
    if (row < 0 || row >= gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store_), nullptr)) {
        return;
    }
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    // Without alignment GTK scrolls by the least that brings the row into view, and not at all if
    // it is visible already. With no column given, the horizontal position stays.
    gtk_tree_view_scroll_to_cell(tree_, path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

// ------------------------------------------------------------------ editing

void TableBridge::applyEditing() {
    auto t = table();
    if (!t || t->editedRow() < 0 || t->editedColumn() < 0 ||
        t->editedColumn() >= static_cast<int>(columns_.size())) {
        return;
    }
    Column& c = *columns_[t->editedColumn()];
    if (c.kind != CellKind::Text ||
        t->editedRow() >= gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store_), nullptr)) {
        return;
    }
    // The renderer edits only while the table asked for it, so that GTK's own clicks never
    // start an edit the table (or its subclass) did not agree to.
    g_object_set(c.renderer, "editable", TRUE, nullptr);
    GtkTreePath* path = gtk_tree_path_new_from_indices(t->editedRow(), -1);
    // Focus goes to the tree view before the editor opens. The editor's entry takes the focus for
    // itself, and grabbing it back afterwards would end the edit.
    gtk_widget_grab_focus(GTK_WIDGET(tree_));
    gtk_tree_view_set_cursor(tree_, path, c.column, TRUE);
    gtk_tree_path_free(path);
    // The property is read when the editor opens, so switching it off here does not close the one
    // just started.
    g_object_set(c.renderer, "editable", FALSE, nullptr);
}

// The path from GTK is not used: the table knows which cell it is editing, and endEditing puts the
// text there. The check on the edited row drops a text that arrives after the table has already
// ended the edit.
void TableBridge::onEdited(GtkCellRendererText*, gchar*, gchar* text, gpointer data) {
    auto* c = static_cast<Column*>(data);
    gtkGuard("Table edit", [&] {
        if (auto t = c->bridge->table(); t && t->editedRow() >= 0) {
            t->setEditedText(text ? text : "");
            t->endEditing();
        }
    });
}

void TableBridge::onEditingCanceled(GtkCellRenderer*, gpointer data) {
    auto* c = static_cast<Column*>(data);
    gtkGuard("Table edit", [&] {
        if (auto t = c->bridge->table()) {
            t->cancelEditing();
        }
    });
}

// GTK's toggle renderer reports the click but does not change the check mark. The cell works out
// the new value from a left click made up here, the table stores it, and the mark changes when the
// store is next filled.
void TableBridge::onToggled(GtkCellRendererToggle*, gchar* pathText, gpointer data) {
    auto* c = static_cast<Column*>(data);
    gtkGuard("Table check box", [&] {
        auto t = c->bridge->table();
        GtkTreePath* path = gtk_tree_path_new_from_string(pathText);
        int row = c->bridge->rowOfPath(path);
        gtk_tree_path_free(path);
        // The path refers to the store, which may be behind the table while a refill is waiting,
        // so row and column are checked against the table's present size.
        if (!t || row < 0 || row >= t->numberOfRows() || c->index >= t->numberOfColumns()) {
            return;
        }
        CellPtr cell = t->tableColumns()[c->index]->dataCell();
        cell->setObjectValue(t->objectValueAt(c->index, row));
        t->setClickedCell(row, c->index);
        EventData d;
        d.type = LeftMouseDown;
        d.clickCount = 1;
        auto event = Event::create(d);
        if (cell->userClicked(*event, t->frameOfCellAtColumn(c->index, row), *t)) {
            t->userSetValue(cell->objectValue(), c->index, row);
        }
    });
}

// ------------------------------------------------------------------ input

std::optional<EventData> TableBridge::translate(GdkEvent* event) {
    GtkBackend* b = GtkBackend::current();
    return translator_.translate(event, b ? b->screenHeight() : 0);
}

std::optional<EventData> TableBridge::keyEventOf(GdkEvent* event) {
    // A new translator has no keys down, so the press that onKey already passed through
    // translator_ is not taken for a repeat here.
    GtkEventTranslator fresh;
    GtkBackend* b = GtkBackend::current();
    return fresh.translate(event, b ? b->screenHeight() : 0);
}

// Returning TRUE keeps the key from GTK; FALSE lets the tree view use it for its own navigation.
// When the table is gone, or the event is no key press to the toolkit, GTK gets the key.
gboolean TableBridge::onKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    gboolean handled = FALSE;
    gtkGuard("Table key", [&] {
        auto t = bridge->table();
        auto data = bridge->translate(reinterpret_cast<GdkEvent*>(event));
        if (!t || !data || data->type != KeyDown) {
            return;
        }
        auto e = Event::create(*data);
        // As a window offers keys to its views before the menus, and then to the responder.
        if (t->performKeyEquivalent(*e)) {
            handled = TRUE;
            return;
        }
        t->keyDown(*e);
        // Asked after keyDown, because it is there that the table decides to pass the key on. An
        // arrow key it passes on moves GTK's cursor; a key it kept goes no further.
        handled = t->takeKeyForNativeWidget() ? FALSE : TRUE;
    });
    return handled;
}

gboolean TableBridge::onKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    // Only so that the translator knows the key is up again (repeats are told apart so).
    bridge->translate(reinterpret_cast<GdkEvent*>(event));
    return FALSE;
}

gboolean TableBridge::onFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
    static_cast<TableBridge*>(self)->translator_.forgetKeysDown();
    return FALSE;
}

void TableBridge::onGrabNotify(GtkWidget*, gboolean wasGrabbed, gpointer self) {
    // Shadowed by another widget's grab (a sheet of the window shown by the very key being
    // pressed, say): the releases go to the grab's widget from now on.
    if (!wasGrabbed) {
        static_cast<TableBridge*>(self)->translator_.forgetKeysDown();
    }
}

gboolean TableBridge::onButton(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    gboolean handled = FALSE;
    gtkGuard("Table click", [&] {
        auto t = bridge->table();
        auto data = bridge->translate(reinterpret_cast<GdkEvent*>(event));
        // Clicks on the column headers come from other windows and are left to GTK. For the bin
        // window the event's coordinates are the ones gtk_tree_view_get_path_at_pos expects, so
        // they need no conversion.
        if (!t || !data || event->window != gtk_tree_view_get_bin_window(bridge->tree_)) {
            return;
        }
        GtkTreePath* path = nullptr;
        GtkTreeViewColumn* column = nullptr;
        int row = -1;
        if (gtk_tree_view_get_path_at_pos(bridge->tree_, static_cast<int>(event->x),
                                          static_cast<int>(event->y), &path, &column, nullptr,
                                          nullptr)) {
            row = bridge->rowOfPath(path);
            gtk_tree_path_free(path);
        }
        int col = bridge->columnIndexOf(column);
        auto e = Event::create(*data);
        if (data->type == OtherMouseDown) {
            t->otherMouseDown(*e);
            handled = TRUE;
            return;
        }
        // For a double click GDK sends the two presses and then a separate double-press event.
        // That extra event is dropped here, as the second press already carries a click count of
        // 2.
        if (data->type != LeftMouseDown || event->type != GDK_BUTTON_PRESS) {
            return;
        }
        // A click below the last row is recorded as row -1 and column -1, so an action sent later
        // does not see the cell of an earlier click.
        t->setClickedCell(row, row >= 0 ? col : -1);
        if (row < 0 || col < 0 || col >= t->numberOfColumns()) {
            return;
        }
        if (data->clickCount == 2) {
            // Counted here rather than left to GTK's row activation, which the suite's event
            // pump (replaying presses) does not always let happen.
            bridge->doubleClicked(row, col, e.get());
            handled = TRUE;
            return;
        }
        Column& c = *bridge->columns_[col];
        const TableColumnPtr& tc = t->tableColumns()[col];
        CellPtr cell = tc->dataCell();
        bool clickable = (c.kind == CellKind::Picture || c.kind == CellKind::PullDown) &&
                         tc->isEditable() && cell->isEditable();
        if (!clickable) {
            return;  // GTK selects; the toggle renderer reports its own clicks
        }
        // The click is kept from GTK below, so its usual selecting is done here through the table.
        // With a modifier held, the selection stays as it is and the click just works the cell.
        if (!(data->modifierFlags & (CommandKeyMask | ShiftKeyMask | ControlKeyMask))) {
            t->selectRow(row, SelectionExtension::Replace);
        }
        cell->setObjectValue(t->objectValueAt(col, row));
        // The cell answers whether the click changed its value. If not, as when a pull-down is
        // left without a choice, nothing is stored, yet the click still counts as handled.
        if (cell->userClicked(*e, t->frameOfCellAtColumn(col, row), *t)) {
            t->userSetValue(cell->objectValue(), col, row);
        }
        handled = TRUE;
    });
    return handled;
}

// Shared by the mouse and the keyboard. An editable text cell is edited through editColumn, where
// a subclass can step in; otherwise the table's double action is sent, if it has one. A column of
// -1 stands for no cell and so leads to the action.
void TableBridge::doubleClicked(int row, int col, const Event* event) {
    auto t = table();
    if (!t || row < 0 || row >= t->numberOfRows()) {
        return;
    }
    t->setClickedCell(row, col);
    bool editable = col >= 0 && col < t->numberOfColumns() &&
                    col < static_cast<int>(columns_.size()) &&
                    columns_[col]->kind == CellKind::Text && t->tableColumns()[col]->isEditable() &&
                    t->tableColumns()[col]->dataCell()->isEditable();
    if (editable) {
        t->editColumn(col, row, event, true);
    } else if (t->doubleAction()) {
        t->sendAction(t->doubleAction(), t->target());
    }
}

void TableBridge::onRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*,
                                 gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    gtkGuard("Table activation", [&] {
        auto t = bridge->table();
        // Double clicks are counted in onButton; what is left is the keyboard's activation
        // (Return, which the table's keyDown passed on): the row's first editable text column.
        GdkEvent* current = gtk_get_current_event();
        // No current event means that the row was activated from code, which is treated like the
        // keyboard. A mouse event ends here, or its double click would be carried out twice.
        bool byKey = !current || current->type == GDK_KEY_PRESS;
        std::shared_ptr<Event> e;
        if (current) {
            if (byKey) {
                if (auto data = bridge->keyEventOf(current)) {
                    e = Event::create(*data);
                }
            }
            gdk_event_free(current);
        }
        if (!t || !byKey) {
            return;
        }
        // With a check box, a read-only text and an editable text column in that order, this picks
        // 2. If no column qualifies it stays -1, and doubleClicked sends the double action.
        int col = -1;
        for (const auto& c : bridge->columns_) {
            const auto& tc = t->tableColumns()[c->index];
            if (c->kind == CellKind::Text && tc->isEditable() && tc->dataCell()->isEditable()) {
                col = c->index;
                break;
            }
        }
        bridge->doubleClicked(bridge->rowOfPath(path), col, e.get());
    });
}

// ------------------------------------------------------------------ row drag

std::pair<int, TableViewDropOperation> TableBridge::dropTarget(int x, int y) const {
    int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store_), nullptr);
    GtkTreePath* path = nullptr;
    GtkTreeViewDropPosition pos = GTK_TREE_VIEW_DROP_AFTER;
    if (!gtk_tree_view_get_dest_row_at_pos(tree_, x, y, &path, &pos) || !path) {
        return {rows, TableViewDropAbove};
    }
    int row = rowOfPath(path);
    gtk_tree_path_free(path);
    switch (pos) {
        case GTK_TREE_VIEW_DROP_BEFORE:
            return {row, TableViewDropAbove};
        case GTK_TREE_VIEW_DROP_AFTER:
            return {row + 1, TableViewDropAbove};
        default:
            return {row, TableViewDropOn};
    }
}

void TableBridge::onDragBegin(GtkWidget*, GdkDragContext* context, gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    gtkGuard("Table drag", [&] {
        auto t = bridge->table();
        if (!t || !t->beginDraggingRows(t->selectedRowIndexes())) {
            // The data source declined: nothing is dragged.
            gdk_drag_abort(context, GDK_CURRENT_TIME);
        }
    });
}

gboolean TableBridge::onDragMotion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                   gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    gtkGuard("Table drag", [&] {
        auto t = bridge->table();
        const auto& drag = t ? t->currentDrag() : nullptr;
        // Only this widget's drags get here (GTK_TARGET_SAME_WIDGET); the table still checks.
        if (!t || !drag || gtk_drag_get_source_widget(context) != GTK_WIDGET(bridge->tree_)) {
            gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
            return;
        }
        auto [row, op] = bridge->dropTarget(x, y);
        // The table may move the drop elsewhere while validating it, so the mark drawn below
        // follows its dropRow and dropOperation and not the row and operation passed in.
        unsigned mask = t->validateDrop(*drag, row, op);
        if (mask == 0) {
            gtk_tree_view_set_drag_dest_row(bridge->tree_, nullptr, GTK_TREE_VIEW_DROP_BEFORE);
            gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
            return;
        }
        int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(bridge->store_), nullptr);
        // An insertion at the end has no row to mark, so it is shown after the last one: with 5
        // rows, a drop row of 5 marks row 4 with "after". In an empty list this gives -1 and no
        // mark is drawn.
        int shown = t->dropRow() >= rows ? rows - 1 : t->dropRow();
        GtkTreeViewDropPosition pos = t->dropOperation() == TableViewDropOn
                                          ? GTK_TREE_VIEW_DROP_INTO_OR_BEFORE
                                      : t->dropRow() >= rows ? GTK_TREE_VIEW_DROP_AFTER
                                                             : GTK_TREE_VIEW_DROP_BEFORE;
        if (shown >= 0) {
            GtkTreePath* path = gtk_tree_path_new_from_indices(shown, -1);
            gtk_tree_view_set_drag_dest_row(bridge->tree_, path, pos);
            gtk_tree_path_free(path);
        }
        // Each motion has to be answered with a status, on the refusing paths as well. Whatever
        // non-zero mask the table gave, a move is reported, the one action the rows are offered
        // with.
        gdk_drag_status(context, GDK_ACTION_MOVE, time);
    });
    // Handled here: the tree view's own handler would reorder GTK's list by itself.
    return TRUE;
}

gboolean TableBridge::onDragDrop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    bool accepted = false;
    gtkGuard("Table drop", [&] {
        auto t = bridge->table();
        DraggingInfoPtr drag = t ? t->currentDrag() : nullptr;
        if (!t || !drag || gtk_drag_get_source_widget(context) != GTK_WIDGET(bridge->tree_)) {
            return;
        }
        auto [row, op] = bridge->dropTarget(x, y);
        accepted = t->performDrop(*drag, row, op);
    });
    // Reached on every path, refused drops and failures included, so the mark does not linger and
    // GTK is told that the drag is over. The FALSE says not to delete the source: the data source
    // has already moved the rows, and GTK would otherwise remove a row from its list.
    gtk_tree_view_set_drag_dest_row(bridge->tree_, nullptr, GTK_TREE_VIEW_DROP_BEFORE);
    gtk_drag_finish(context, accepted, FALSE, time);
    return TRUE;
}

void TableBridge::onDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                                gpointer) {
    // The rows travel on the toolkit's drag pasteboard; GTK only needs something to carry.
    static const guchar kRows[] = "rows";
    // The data counts as bytes (format 8), and the length of 4 leaves out the terminating zero.
    // onDragDrop does not read it; it takes the rows from the table's current drag.
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, kRows, 4);
}

// GTK emits this at the source however the drag finished: dropped, refused or aborted. The table's
// drag is ended here and not in onDragDrop, which a cancelled drag never reaches.
void TableBridge::onDragEnd(GtkWidget*, GdkDragContext*, gpointer self) {
    auto* bridge = static_cast<TableBridge*>(self);
    gtkGuard("Table drag", [&] {
        if (auto t = bridge->table()) {
            t->endDrag();
        }
    });
}

}  // namespace

// Returns null for a view that is not a table. The bridge is not handed out: it deletes itself
// when the returned widget is destroyed, so the caller just has to see to the widget.
GtkWidget* gtkMakeTableView(const std::shared_ptr<View>& view, bool scrolls) {
    auto table = std::dynamic_pointer_cast<TableView>(view);
    if (!table) {
        return nullptr;
    }
    auto* bridge = new TableBridge(table, scrolls);
    return bridge->widget();
}

}  // namespace tk
