#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/ui/InterfaceFile.h"

namespace tk::uifile {

struct XmlNode;

using Translate = std::function<std::string(const std::string&)>;

// Builds the objects of a parsed <interface> element for the owner: makes and configures
// each object by its kind's row (InterfaceKinds.h) or its custom class's factory, puts
// children into their parents, resolves submenus, lays out windows, hands the owner its
// outlets, connects signals and wakes everything (see InterfaceFile.h for the contract).
// source names the file in warnings; translate (may be null) turns translatable texts into
// the user's language.
InterfaceFileResult buildInterface(const XmlNode& interface, const std::string& source,
                                   Object& owner, Translate translate);

// The factories of custom classes by runtime class name (registerInterfaceClass).
std::map<std::string, std::function<Id()>>& interfaceClassFactories();

}  // namespace tk::uifile
