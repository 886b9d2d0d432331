#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundle/MiraboSetting.h"
#include "platform/runtime/Object.h"

// The ordered definitions of one component, with the backup taken while its editor is open
// and the flag that says the global definition file has to be rewritten. The order is the
// user's order and the order of every search (first match wins).
//
// The definition file is a property list whose root is an array of dictionaries with the
// keys "Path", "Trigger", "Selector" and "isGlobal". Reading is forgiving: a missing,
// unreadable or malformed file, or one whose root is not an array, gives an empty list. An
// element that is not a dictionary is no definition, but it is kept (with its place among
// the definitions) and written back with the whole list, as are keys a newer version added
// to a definition. Writing replaces the whole file at once, so other host applications that
// read it meanwhile see the old list or the new one; a file there that could not be read is
// moved aside first, never overwritten (PropertyListFile.h).
class MiraboSettings : public tk::Object {
    TK_OBJECT(MiraboSettings)
public:
    using List = std::vector<MiraboSettingPtr>;
    using ListPtr = std::shared_ptr<List>;

    // An empty working list.
    MiraboSettings();
    // initWithContentsOfFile:forceGlobal: one definition per dictionary of the file, each
    // made global when forceGlobal is true. No path (nullopt) gives an empty list.
    MiraboSettings(const std::optional<std::string>& path, bool forceGlobal);
    // The same from the elements of a definition file already in memory.
    MiraboSettings(const tk::Array& elements, bool forceGlobal);

    // A deep copy of the working list, replacing any earlier backup.
    void createBackup();
    void deleteBackup();
    bool hasBackup() const { return backup_ != nullptr; }
    // Puts the backup back as the working list and clears globalChanged; false, and nothing
    // changes, without a backup.
    bool revert();

    bool globalChanged() const { return globalChanged_; }
    void setGlobalChanged(bool changed) { globalChanged_ = changed; }

    std::size_t count() const { return settings_->size(); }
    // The working list itself. A caller that keeps it across revert() keeps the discarded
    // list, not the restored one.
    const ListPtr& array() const { return settings_; }
    // Appends a new empty definition and answers it.
    MiraboSettingPtr addObject();
    // Appends the given definitions themselves (not copies), in order.
    void addObjectsFromArray(const List& settings);
    // The definition at the index, or null when the index is not below count().
    MiraboSettingPtr objectAtIndex(std::size_t index) const;
    // setObject(value, key) on the definition at the index, its answer ORed into
    // globalChanged. An index out of range changes nothing and answers false.
    bool setObject(const tk::Value& value, const std::string& key, std::size_t index);
    // Removes the definition (by identity); a global one marks the global file.
    void removeObject(const MiraboSettingPtr& setting);
    void removeObjectAtIndex(std::size_t index);
    // Removes, in one pass, every definition whose entry in `remove` is true (the vector has
    // one entry per definition); each global one removed marks the global file. The working
    // list stays the same list object.
    void removeObjectsAtIndexes(const std::vector<bool>& remove);
    // The first definition that isEqualTo() the given one, or null.
    MiraboSettingPtr objectEqualTo(const MiraboSetting& setting) const;

    // Writes every definition (flag false) or only the global ones (flag true), in list
    // order, as an XML property list, atomically. With the flag false the elements that are
    // no definitions go back to their places. A failure is logged as
    // "Failed to write '<path>'!" and answers false; nothing in memory changes either way.
    bool saveSettingsWithGlobalFlag(bool globalOnly, const std::string& path) const;

    // An element of the file that is no definition, with the number of definitions that
    // came before it.
    struct ForeignElement {
        std::size_t before;
        tk::Value value;
    };
    const std::vector<ForeignElement>& foreignElements() const { return foreign_; }

private:
    void append(const tk::Array& elements, bool forceGlobal);

    ListPtr settings_;
    std::vector<ForeignElement> foreign_;
    ListPtr backup_;
    bool globalChanged_ = false;
};

using MiraboSettingsPtr = std::shared_ptr<MiraboSettings>;
