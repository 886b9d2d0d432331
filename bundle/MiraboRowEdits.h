#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bundle/MiraboSettings.h"

// The row rules of the definition editors, apart from any table: row i is the definition at
// index i of the list, and these functions change the list the way adding, deleting and
// dragging rows do, answering the rows the table is to select afterwards. The editor
// (MiraboCommonUI) reads the selection from its table, calls these, reloads the table and
// selects what they answer; the rules are tested here on plain lists.
namespace MiraboRowEdits {

// The first of base, "base 2", "base 3", ... for which `taken` answers false.
// Example: taken = {"Untitled", "Untitled 2"} -> "Untitled 3"; taken = {"Untitled 2"} ->
// "Untitled".
std::string uniqueName(const std::string& base,
                       const std::function<bool(const std::string&)>& taken);

// Removes the definitions at the selected rows (ascending; rows past the end are ignored),
// last first, each by identity, so removing a global one marks the global file. Answers the
// row to select: the lowest deleted row, or the new last row when that is past the end;
// -1 when no definitions are left. With no row selected nothing is removed and the answer
// is the last row.
// Example: A B C D E, rows {1, 3} -> A C E, select 1; rows {3, 4} -> A B C, select 2.
int deleteRows(MiraboSettings& settings, const std::vector<int>& selectedRows);

// Whether a dragged row list can be dropped on a table of `count` rows above row `dropRow`:
// at least one row, strictly ascending, every row below count, and 0 <= dropRow <= count.
bool isValidMove(const std::vector<int>& rows, int dropRow, std::size_t count);

// Moves the definitions at `rows` (ascending) so that they stand, in their order, above the
// row that was `dropRow` before the move. Answers the rows to select (the moved ones at
// their new places), or nothing, and the list unchanged, when !isValidMove(). The list is
// reordered in place: no definition is copied and globalChanged is not touched.
// Example: A B C D E, rows {1, 3} above 4 -> A C B D E, select {2, 3}.
std::optional<std::vector<int>> moveRows(MiraboSettings& settings, const std::vector<int>& rows,
                                         int dropRow);

}  // namespace MiraboRowEdits
