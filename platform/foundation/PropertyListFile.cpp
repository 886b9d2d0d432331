/*
 * Splits replacing a settings file in two: readForReplacing records what stands at the target, and
 * replacePropertyList acts on that record without reading the file's contents again. The caller
 * therefore passes the same ExistingPropertyList from the first call to the second.
 */
#include "platform/foundation/PropertyListFile.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace tk {

ExistingPropertyList readForReplacing(const std::string& path, Value::Type root) {
    ExistingPropertyList existing;
    existing.path = path;
    existing.target = writeTargetFor(path);
    // An empty file holds nothing that could be lost.
    if (!existing.target.allowed() || !existing.target.exists || existing.target.size == 0) {
        return existing;
    }
    std::optional<Value> value = readPropertyList(existing.target.path);
    // A sound list with another root counts as unreadable too: a dictionary found where
    // Value::Type::Array was asked for is later moved aside, not overwritten.
    if (value && value->type() == root) {
        existing.contents = std::move(value);
    } else {
        existing.unreadable = true;
    }
    return existing;
}

bool replacePropertyList(const ExistingPropertyList& existing, const Value& value) {
    const WriteTarget& target = existing.target;
    if (!target.allowed()) {
        log("Not writing " + existing.path + ": " + target.refusal);
        return false;
    }
    // The text is made before the old file is touched, so a value with nil inside it fails here
    // with that file still in its place.
    std::optional<std::string> text = xmlPropertyList(value);
    if (!text) {
        log("Could not write " + existing.path + ": the value has no property-list form");
        return false;
    }
    if (existing.unreadable) {
        std::optional<std::string> aside = moveAside(target.path, "unreadable");
        if (!aside) {
            log("Not writing " + existing.path +
                ": the unreadable file there could not be moved aside");
            return false;
        }
        log("Moved the unreadable file " + target.path + " aside to " + *aside);
    }
    std::string error;
    if (!replaceFile(target, Data(text->begin(), text->end()), error)) {
        log("Could not write " + existing.path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace tk
