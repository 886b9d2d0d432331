#include "installer/MRHLocalization.h"

#include "platform/foundation/Bundle.h"

namespace installer {

namespace {
std::shared_ptr<tk::Bundle>& stored() {
    static auto* bundle = new std::shared_ptr<tk::Bundle>;
    return *bundle;
}
}  // namespace

std::string MRHLocalized(const std::string& key) {
    return stored() ? stored()->localizedString(key) : key;
}

void setHelperBundle(std::shared_ptr<tk::Bundle> bundle) {
    stored() = std::move(bundle);
}

std::shared_ptr<tk::Bundle> helperBundle() {
    return stored();
}

std::string formatted(const std::string& format, const std::string& argument) {
    std::string text = format;
    std::size_t at = text.find("%@");
    if (at != std::string::npos) {
        text.replace(at, 2, argument);
    }
    return text;
}

}  // namespace installer
