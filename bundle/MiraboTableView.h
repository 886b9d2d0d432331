#pragma once

#include <memory>

#include "platform/ui/TableView.h"

// The table of every definition editor. It routes input the plain table does not use to
// the editor (its data source), which takes it only where it answers the operation:
//   "otherMouseDown:inRow:" (event, selected row): a middle or extra button pressed while a
//       row is selected; the row is the selected one, not the one under the pointer;
//   "performKeyEquivalent:inRow:" (event or none, selected row) -> bool: key presses with
//       Command or Control (most menu shortcuts on this desktop use Control) and the
//       function keys F1 to F35, offered while a row is selected; the
//       forward-delete key reaches it from keyDown with no event.
// A key held down repeats; the repeats are swallowed in every editor, so holding a key
// never records it again and again.
//
// Before a cell is edited (a double click, Return), the double-click delegate, if any, is
// asked "doubleClickInColumn:row:" (column index, row) -> bool; true means it has dealt
// with it and nothing is edited. The table never draws grid lines, whatever it is told.
class MiraboTableView : public tk::TableView {
    TK_OBJECT(MiraboTableView)
public:
    explicit MiraboTableView(tk::Rect frame = {});
    static std::shared_ptr<MiraboTableView> create(tk::Rect frame = {});

    tk::Id doubleClickDelegate() const { return doubleClickDelegate_.lock(); }
    // Not owned.
    void setDoubleClickDelegate(const tk::Id& delegate) { doubleClickDelegate_ = delegate; }

    void otherMouseDown(const tk::Event& event) override;
    void keyDown(const tk::Event& event) override;
    bool performKeyEquivalent(const tk::Event& event) override;
    void editColumn(int column, int row, const tk::Event* event, bool select) override;
    // Ignored: no grid, ever.
    void setDrawsGrid(bool draws) override;

    // The first character of the text as a code point, 0 for "" (or a broken sequence).
    static char32_t firstCharacter(const std::string& text);

private:
    std::weak_ptr<tk::Object> doubleClickDelegate_;
};

using MiraboTableViewPtr = std::shared_ptr<MiraboTableView>;
