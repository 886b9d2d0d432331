#include "installer/MRHGestureConversion.h"

namespace installer {

namespace {
constexpr const char* kExtension = ".plist";
constexpr std::size_t kExtensionLength = 6;
}  // namespace

std::optional<std::string> convertedFileName(const std::string& oldName) {
    if (oldName.size() <= kExtensionLength ||
        oldName.compare(oldName.size() - kExtensionLength, kExtensionLength, kExtension) != 0) {
        return std::nullopt;
    }
    std::string application = oldName.substr(0, oldName.size() - kExtensionLength);
    if (application == "Mirabo") {
        return std::nullopt;
    }
    return application + "Gestures.plist";
}

std::optional<tk::Value> convertedDefinitions(const tk::Value& oldRoot) {
    if (!oldRoot.isDictionary() || !oldRoot["Gestures"].isArray()) {
        return std::nullopt;
    }
    static const std::pair<const char*, const char*> kKeys[] = {
        {"Name", "Path"}, {"Selector", "Selector"}, {"Gesture", "Trigger"}};
    tk::Array definitions;
    for (const tk::Value& old : oldRoot["Gestures"].arrayValue()) {
        if (!old.isDictionary()) {
            continue;
        }
        tk::Dictionary definition;
        for (const auto& [from, to] : kKeys) {
            const tk::Value& value = old[from];
            if (!value.isNil()) {
                definition[to] = value;
            }
        }
        definition["isGlobal"] = false;
        definitions.push_back(tk::Value(std::move(definition)));
    }
    return tk::Value(std::move(definitions));
}

}  // namespace installer
