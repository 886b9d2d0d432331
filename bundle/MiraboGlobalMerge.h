#pragma once

#include <string>
#include <vector>

#include "bundle/MiraboSettings.h"
#include "platform/runtime/Value.h"

// How a component's list and the global definition file, which every host application
// shares, are kept in agreement. A definition is known by its path, trigger and selector
// (isEqualTo); every step here is one pass over each list with hash lookups, so a global
// file of a hundred thousand definitions costs milliseconds, not minutes.
//
// Three moments:
//  - merge (at start and on activation): the global file decides which global definitions
//    exist. The list keeps its own copy and place of each one the file holds, drops the
//    ones the file no longer holds, and appends the ones it does not know, in file order.
//  - save (under the global file's lock): the file is read afresh and only this host's own
//    changes since it last read or wrote the file are applied to it, so definitions other
//    hosts added or removed meanwhile stay as they are. Then the list is merged with what
//    was written.
//  - after an editor was cancelled: the list is back as it was when the editor opened, with
//    the file's state of that moment as its base; other hosts' changes since then are
//    applied to the list, and what this host had not yet written stays.
namespace MiraboGlobalMerge {

// The identity of a global definition as this host last read or wrote it in the global
// file; the base of the next save's changes.
struct Record {
    std::string path;
    std::string trigger;
    std::string selector;
};
using Snapshot = std::vector<Record>;

// The definitions of a list, as records, in order.
Snapshot snapshotOf(const MiraboSettings::List& definitions);

// The merge rule. `globals` is the global file's content (every one global), in file order;
// the definitions appended to `settings` are those objects themselves. Removals mark the
// global file. Answers whether definitions were appended.
//
//     list a, g1*, g2*, b   file g1, g3   ->   a, g1*, b, g3*   (true)
bool merge(MiraboSettings& settings, const MiraboSettings::List& globals);

// The content to write to the global file: `file` as it is now, with this host's own
// changes applied, that is, the difference between `base` (the file as this host last read
// or wrote it) and the global definitions of `own`. The host's global definitions come in
// its own order; entries of the file this host does not have (other hosts' additions,
// elements that are no definitions) stay after the definition they followed in the file;
// additions by this host that have no place in the file yet come where the list has them.
// A definition this host removed is removed once from the file; one that another host
// removed is not brought back. Keys of a file entry this version does not know stay.
//
//     base g1, g2   own g1, g3   file g1, g2, x   ->   g1, x, g3
tk::Array applyOwnChanges(const tk::Array& file, const Snapshot& base,
                          const MiraboSettings::List& own);

// After a cancelled edit: applies to `settings` what other hosts changed in the global file
// between `base` and `globals` (the file now): definitions added there are appended, those
// removed there are removed from the list; the list's own changes against `base` stay.
// Answers whether definitions were appended.
bool applyOthersChanges(MiraboSettings& settings, const Snapshot& base,
                        const MiraboSettings::List& globals);

// Whether the list's global definitions are, as a collection, those of `globals`.
bool sameGlobals(const MiraboSettings::List& own, const MiraboSettings::List& globals);

}  // namespace MiraboGlobalMerge
