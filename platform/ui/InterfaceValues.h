#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tk::uifile {

struct XmlNode;

// The value spellings of interface files, parsed as GtkBuilder reads them.
//   trimmed("  a b \n") == "a b"        lowered("GTK_Orientation") == "gtk_orientation"
//   parseBool("Yes") == true, parseBool("0") == false, parseBool("maybe") == nullopt
//   parseInt(" 12 ") == 12, parseInt("12px") == nullopt
//   withoutMnemonic("_File") == "File", withoutMnemonic("a__b") == "a_b"
//   characterCount("héllo") == 5 (UTF-8 characters, not bytes)
//   propertyKey("default_width") == "default-width"
std::string trimmed(const std::string& s);
std::string lowered(std::string s);
std::optional<bool> parseBool(const std::string& text);
std::optional<int> parseInt(const std::string& text);
std::string withoutMnemonic(const std::string& label);
std::size_t characterCount(const std::string& s);
std::string propertyKey(std::string name);

// The tokens of a widget's "name" property that start with prefix, without it:
//   nameTokens("class:MiraboAnimatedIcon tag:3", "tag:") == {"3"}
std::vector<std::string> nameTokens(const std::string& name, const std::string& prefix);

// One <property> of an element (or of its <packing>), keyed by its dashed name.
struct Property {
    std::string value;
    bool translatable = false;
    int line = 0;
};
using Properties = std::map<std::string, Property>;

Properties propertiesOf(const XmlNode& element);

// The property as a whole number, fallback when it is absent or not a number.
int intProp(const Properties& props, const std::string& key, int fallback);

}  // namespace tk::uifile
