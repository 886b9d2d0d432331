#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace tk {

// A bundle folder in the layout the installer copies:
//   Name.bundle/Contents/Info.plist
//   Name.bundle/Contents/Resources/...          images, interface files, Manual/
//   Name.bundle/Contents/Resources/locale/<lang>/LC_MESSAGES/<domain>.mo
// Localised strings are gettext catalogues keyed by the English text; a missing catalogue
// or entry gives the key itself. The text domain is the bundle folder's name without its
// extension ("Mirabo" for Mirabo.bundle, so the catalogue is .../LC_MESSAGES/Mirabo.mo);
// the language comes from the host's locale (LC_MESSAGES, LANGUAGE) as for any gettext
// program.
class Bundle {
public:
    // The bundle at a folder; nothing if the folder does not exist.
    static std::shared_ptr<Bundle> bundleWithPath(const std::string& path);
    // The suite's own bundle (set by whoever loads it: the module loader, or a test).
    static std::shared_ptr<Bundle> suiteBundle();
    static void setSuiteBundle(std::shared_ptr<Bundle> bundle);

    const std::string& bundlePath() const { return path_; }
    std::string resourcePath() const;
    // The path of a resource "name.type" (type may be empty), or nothing if absent.
    std::optional<std::string> pathForResource(const std::string& name,
                                               const std::string& type) const;
    std::optional<Data> dataForResource(const std::string& name, const std::string& type) const;
    const Value& infoDictionary() const { return info_; }
    const Value& objectForInfoDictionaryKey(const std::string& key) const;
    std::string localizedString(const std::string& key) const;

private:
    explicit Bundle(std::string path);
    std::string path_;
    Value info_;
    std::string textDomain_;
};

// The localised text of the suite's bundle for an English key.
std::string localized(const std::string& key);

}  // namespace tk
