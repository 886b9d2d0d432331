#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"

namespace tk {

class Bundle;

// Interface files are GtkBuilder ".ui" files in a bundle's resources. Loading one builds
// the toolkit's objects it describes (menus, items, windows, panels, text fields, buttons,
// labels, custom classes by their runtime class name), then connects outlets and actions
// to the owner: an object whose id names a field of the owner is handed to the owner with
// "setOutlet:value:" semantics (see InterfaceOwner), and a signal whose handler is a
// selector name ("addDefinition:") becomes the object's action with the owner as target
// (a handler written "first:…" goes to the responder chain instead; a signal's "object"
// attribute names another object of the file as the target). Tags come from the widget's
// "name" property written "tag:N". A window's "delete-event" signal with the handler
// "windowWillClose:" makes the owner (or the signal's object) the window's delegate. Both
// backends load the same files.
//
// Custom classes: an <object> whose class is not one of the GTK classes the loader knows is
// made by the factory registered under that name, a runtime class name such as
// "MiraboAnimatedIcon". A file that GTK's own builder must load as well keeps a GTK class
// and names the custom class in the "name" property instead: "class:MiraboAnimatedIcon
// tag:3" (tokens separated by spaces).
//
// Once every object is built and connected, each one that answers "awakeFromNib" is sent it,
// and then the owner hears awakeFromInterface(). A missing or malformed file changes
// nothing; an unknown class or a connection that cannot be made is logged and skipped.
class InterfaceOwner {
public:
    virtual ~InterfaceOwner() = default;
    // The owner takes the object of the outlet with that name; answers false if it has none.
    virtual bool setOutlet(const std::string& name, const Id& object) = 0;
    // Called once every object is built and connected.
    virtual void awakeFromInterface() {}
};

struct InterfaceFileResult {
    bool loaded = false;
    std::string error;                  // why it failed
    std::map<std::string, Id> objects;  // every object by its id
    std::vector<Id> topLevelObjects;
};

// Loads "name.ui" from the bundle's resources with the owner (an Object that is also an
// InterfaceOwner). Failure leaves the owner unchanged and logs why.
InterfaceFileResult loadInterfaceFile(const std::string& name, Object& owner, const Bundle& bundle);
InterfaceFileResult loadInterfaceFileAtPath(const std::string& path, Object& owner);

// Makes the objects of a custom class for interface files; a later registration under the
// same name replaces the earlier one, and a null factory removes it.
void registerInterfaceClass(const std::string& className, std::function<Id()> factory);

}  // namespace tk
