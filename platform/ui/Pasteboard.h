#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"

namespace tk {

// The pasteboard of drags within the application.
inline const std::string DragPboard = "Apple CFPasteboard drag";
inline const std::string GeneralPboard = "Apple CFPasteboard general";
// The types of a string and of a property list.
inline const std::string StringPboardType = "NSStringPboardType";

// A named pasteboard inside the process: declared types, each with a property list (or a
// string), and an owner. Declaring types clears what was there and counts a change, so a
// reader can tell that the contents are newer than what it saw. Values of types that were
// not declared are refused. Pasteboards live for the process; pasteboardWithName() answers
// the same one for the same name. Drags use the drag pasteboard, which only ever carries
// a drag that started in this process (a row drag between applications is not offered).
//
//     auto pb = Pasteboard::pasteboardWithName(DragPboard);
//     pb->declareTypes({"MyRowsType"}, nullptr);
//     pb->setPropertyList(Value(Array{1, 3}), "MyRowsType");
//     pb->propertyListForType("MyRowsType");  // [1, 3]
class Pasteboard : public Object {
    TK_OBJECT(Pasteboard)
public:
    explicit Pasteboard(std::string name) : name_(std::move(name)) {}
    static std::shared_ptr<Pasteboard> pasteboardWithName(const std::string& name);
    static std::shared_ptr<Pasteboard> generalPasteboard() {
        return pasteboardWithName(GeneralPboard);
    }
    // A new pasteboard that no name reaches (a test's foreign drag, say).
    static std::shared_ptr<Pasteboard> pasteboardWithUniqueName();

    const std::string& name() const { return name_; }
    // Replaces the types (and drops every value); answers the new change count.
    int declareTypes(const std::vector<std::string>& types, const Id& owner);
    // Adds types to those declared, keeping the values; answers the change count.
    int addTypes(const std::vector<std::string>& types, const Id& owner);
    const std::vector<std::string>& types() const { return types_; }
    // The first of the given types that is declared here, or "".
    std::string availableTypeFromArray(const std::vector<std::string>& types) const;
    int changeCount() const { return changeCount_; }
    Id owner() const { return owner_.lock(); }

    // Answers false (and stores nothing) for a type that is not declared.
    bool setPropertyList(const Value& list, const std::string& type);
    bool setString(const std::string& text, const std::string& type);
    // Nil when the type is not declared or has no value.
    Value propertyListForType(const std::string& type) const;
    std::string stringForType(const std::string& type) const;

private:
    std::string name_;
    std::vector<std::string> types_;
    std::map<std::string, Value> values_;
    std::weak_ptr<Object> owner_;
    int changeCount_ = 0;
};

using PasteboardPtr = std::shared_ptr<Pasteboard>;

}  // namespace tk
