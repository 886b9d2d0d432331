#pragma once

#include <string>

namespace tk {

// Unicode case mapping of UTF-8 text, as the platform's string class offers it
// ("uppercaseString", "lowercaseString"). Text that is not valid UTF-8 comes back unchanged,
// so a broken key string read from a file is shown as it is rather than dropped.
//   uppercaseString("s") == "S", uppercaseString("ß") == "SS", uppercaseString("1") == "1"
std::string uppercaseString(const std::string& text);
std::string lowercaseString(const std::string& text);

// Whether the text has distinct upper- and lower-case forms and is itself in upper case:
// "S" and "Ä" yes; "s", "1", "" and the function-key characters no.
bool isUppercaseLetterString(const std::string& text);

}  // namespace tk
