#include "platform/ui/InterfaceFile.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/InterfaceBuilder.h"
#include "platform/ui/InterfaceXml.h"

// The interface file reader in parts: InterfaceXml reads the element tree, InterfaceValues
// parses GtkBuilder's value spellings, InterfaceKinds holds the table of GTK classes the
// builder knows, InterfaceLayout lays out views on plain rectangles for the headless
// backend, and InterfaceBuilder makes, connects and wakes the objects.

namespace tk {

namespace {

InterfaceFileResult load(const std::string& path, Object& owner, uifile::Translate translate) {
    InterfaceFileResult result;
    std::string error;
    std::optional<std::string> text = uifile::readInterfaceText(path, error);
    std::unique_ptr<uifile::XmlNode> root;
    if (text) {
        root = uifile::parseInterfaceXml(*text, error);
    }
    if (!root) {
        result.error = error;
        log("Could not load interface file '" + path + "': " + error);
        return result;
    }
    return uifile::buildInterface(*root, path, owner, std::move(translate));
}

}  // namespace

InterfaceFileResult loadInterfaceFile(const std::string& name, Object& owner,
                                      const Bundle& bundle) {
    auto path = bundle.pathForResource(name, "ui");
    if (!path) {
        InterfaceFileResult result;
        result.error = "no interface file '" + name + ".ui' in " + bundle.bundlePath();
        log("Could not load interface file '" + name + "': " + result.error);
        return result;
    }
    return load(*path, owner,
                [&bundle](const std::string& key) { return bundle.localizedString(key); });
}

InterfaceFileResult loadInterfaceFileAtPath(const std::string& path, Object& owner) {
    return load(path, owner, nullptr);
}

void registerInterfaceClass(const std::string& className, std::function<Id()> factory) {
    if (factory) {
        uifile::interfaceClassFactories()[className] = std::move(factory);
    } else {
        uifile::interfaceClassFactories().erase(className);
    }
}

}  // namespace tk
