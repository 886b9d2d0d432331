#include "platform/foundation/Bundle.h"

#include <libintl.h>

#include <map>
#include <mutex>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"

namespace tk {

namespace {

std::mutex& bundleLock() {
    static auto* m = new std::mutex;
    return *m;
}

std::shared_ptr<Bundle>& suite() {
    static auto* bundle = new std::shared_ptr<Bundle>;
    return *bundle;
}

// The folder each text domain is bound to in this process. gettext's bindings are process
// wide, so two bundles whose domains share a name (a copy of the same bundle in another
// place) take turns: each lookup binds its own folder first if another one is bound.
std::map<std::string, std::string>& boundFolders() {
    static auto* folders = new std::map<std::string, std::string>;
    return *folders;
}

// The text domain: the bundle folder's name without its extension, so Mirabo.bundle looks
// its strings up in locale/<language>/LC_MESSAGES/Mirabo.mo.
std::string textDomainFor(const std::string& path) {
    std::string name = lastPathComponent(path);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    if (name.empty() || name == "/" || name == "." || name == "..") {
        return "Mirabo";
    }
    return name;
}

// A resource name stays inside the resource folder: no ".." component.
bool staysInside(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

Bundle::Bundle(std::string path) : path_(std::move(path)) {}

std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string& path) {
    bool isDirectory = false;
    if (!FileManager::defaultManager().fileExists(path, &isDirectory) || !isDirectory) {
        return nullptr;
    }
    std::shared_ptr<Bundle> bundle(new Bundle(path));
    std::optional<Value> info =
        readPropertyList(appendPathComponent(appendPathComponent(path, "Contents"), "Info.plist"));
    if (info && info->isDictionary()) {
        bundle->info_ = std::move(*info);
    }
    bundle->textDomain_ = textDomainFor(path);
    return bundle;
}

std::shared_ptr<Bundle> Bundle::suiteBundle() {
    std::lock_guard<std::mutex> guard(bundleLock());
    return suite();
}

void Bundle::setSuiteBundle(std::shared_ptr<Bundle> bundle) {
    std::lock_guard<std::mutex> guard(bundleLock());
    suite() = std::move(bundle);
}

std::string Bundle::resourcePath() const {
    return appendPathComponent(appendPathComponent(path_, "Contents"), "Resources");
}

std::optional<std::string> Bundle::pathForResource(const std::string& name,
                                                   const std::string& type) const {
    if (name.empty() || !staysInside(name)) {
        return std::nullopt;
    }
    std::string file = name;
    if (!type.empty()) {
        file += type.front() == '.' ? type : "." + type;
    }
    std::string path = appendPathComponent(resourcePath(), file);
    if (!FileManager::defaultManager().fileExists(path)) {
        return std::nullopt;
    }
    return path;
}

std::optional<Data> Bundle::dataForResource(const std::string& name,
                                            const std::string& type) const {
    std::optional<std::string> path = pathForResource(name, type);
    if (!path) {
        return std::nullopt;
    }
    return FileManager::defaultManager().contentsAtPath(*path);
}

const Value& Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    return info_[key];
}

std::string Bundle::localizedString(const std::string& key) const {
    if (key.empty() || key.find('\0') != std::string::npos) {
        return key;  // gettext answers the catalogue's header for the empty key
    }
    std::lock_guard<std::mutex> guard(bundleLock());
    std::string folder = appendPathComponent(resourcePath(), "locale");
    std::string& bound = boundFolders()[textDomain_];
    if (bound != folder) {
        if (!bindtextdomain(textDomain_.c_str(), folder.c_str())) {
            return key;
        }
        bind_textdomain_codeset(textDomain_.c_str(), "UTF-8");
        bound = folder;
    }
    // dgettext answers the key itself (the same pointer) when it has no translation.
    return dgettext(textDomain_.c_str(), key.c_str());
}

std::string localized(const std::string& key) {
    std::shared_ptr<Bundle> bundle = Bundle::suiteBundle();
    return bundle ? bundle->localizedString(key) : key;
}

}  // namespace tk
