#include "bundle/MiraboWebSites.h"

#include "platform/foundation/Bundle.h"

namespace {

const char* const DefaultSiteURL = "https://orvane.com/mirabo";
const char* const DefaultMakerURL = "https://orvane.com";

std::string infoString(const char* key, const char* fallback) {
    if (auto b = tk::Bundle::suiteBundle()) {
        const tk::Value& v = b->objectForInfoDictionaryKey(key);
        if (v.isString() && !v.stringValue().empty()) {
            return v.stringValue();
        }
    }
    return fallback;
}

}  // namespace

std::string miraboSiteURL() {
    return infoString("MiraboSiteURL", DefaultSiteURL);
}

std::string miraboMakerURL() {
    return infoString("MiraboMakerURL", DefaultMakerURL);
}
