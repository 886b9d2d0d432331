#pragma once

#include <string>
#include <string_view>

namespace tk {

// Text in the toolkit is UTF-8. Strings that come from outside (a hand-edited file, a
// network answer) may not be; GTK and the text views refuse such strings (a blank label and
// a warning), so they are made valid where they enter.

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool isValidUTF8(std::string_view text);
// The text with every ill-formed sequence replaced by U+FFFD, one per maximal ill-formed
// subpart (as Unicode recommends): "a\xff" becomes "a\uFFFD", "\xe2\x82" (a cut-off euro
// sign) one U+FFFD, and "\xc0\xaf" two. Valid text comes back unchanged.
std::string validUTF8(std::string_view text);

}  // namespace tk
