/*
 * Implements in-process pasteboards as a list of declared types plus a map of values by type.
 * Types are declared first, because storing a value under an undeclared type fails; readers then
 * pick a type and fetch its value.
 */
#include "platform/ui/Pasteboard.h"

#include <algorithm>
#include <map>

namespace tk {

TK_DEFINE_CLASS(Pasteboard, "Pasteboard", Object)

namespace {
std::map<std::string, PasteboardPtr>& named() {
    // Allocated once and never deleted, so the boards stay usable while other static objects are
    // destroyed at exit.
    static auto* boards = new std::map<std::string, PasteboardPtr>;
    return *boards;
}
}  // namespace

PasteboardPtr Pasteboard::pasteboardWithName(const std::string& name) {
    // The lookup inserts an empty entry for a new name, which the reference then fills in place.
    auto& board = named()[name];
    if (!board) {
        board = make<Pasteboard>(name);
    }
    return board;
}

PasteboardPtr Pasteboard::pasteboardWithUniqueName() {
    static int counter = 0;
    return make<Pasteboard>("unique pasteboard " + std::to_string(++counter));
}

int Pasteboard::declareTypes(const std::vector<std::string>& types, const Id& owner) {
    types_.clear();
    values_.clear();
    // The change count is not reset: a count of 4 becomes 5 through addTypes().
    owner_.reset();
    return addTypes(types, owner);
}

int Pasteboard::addTypes(const std::vector<std::string>& types, const Id& owner) {
    for (const auto& t : types) {
        if (std::find(types_.begin(), types_.end(), t) == types_.end()) {
            types_.push_back(t);
        }
    }
    // The owner is replaced even when no type was new.
    owner_ = owner;
    return ++changeCount_;
}

std::string Pasteboard::availableTypeFromArray(const std::vector<std::string>& types) const {
    // The caller's order decides, not the order of declaration.
    for (const auto& t : types) {
        if (std::find(types_.begin(), types_.end(), t) != types_.end()) {
            return t;
        }
    }
    return "";
}

bool Pasteboard::setPropertyList(const Value& list, const std::string& type) {
    if (std::find(types_.begin(), types_.end(), type) == types_.end()) {
        return false;
    }
    values_[type] = list;
    return true;
}

bool Pasteboard::setString(const std::string& text, const std::string& type) {
    return setPropertyList(Value(text), type);
}

Value Pasteboard::propertyListForType(const std::string& type) const {
    auto it = values_.find(type);
    return it == values_.end() ? Value() : it->second;
}

std::string Pasteboard::stringForType(const std::string& type) const {
    return propertyListForType(type).stringValue();
}

}  // namespace tk
