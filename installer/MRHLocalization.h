#pragma once

#include <memory>
#include <string>

namespace tk {
class Bundle;
}

namespace installer {

// The installer's texts, looked up in its own bundle's catalogue with the English text as
// key; the key itself where there is no bundle or no entry.
std::string MRHLocalized(const std::string& key);
void setHelperBundle(std::shared_ptr<tk::Bundle> bundle);
std::shared_ptr<tk::Bundle> helperBundle();

// The text with each "%@" replaced by the next argument, in order.
std::string formatted(const std::string& format, const std::string& argument);

}  // namespace installer
