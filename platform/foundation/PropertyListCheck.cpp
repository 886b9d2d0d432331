#include "platform/foundation/PropertyListCheck.h"

#include <algorithm>
#include <vector>

namespace tk {

namespace {

// --- Text -------------------------------------------------------------------------------------

// The length of the well-formed UTF-8 sequence starting at `at` (one to four bytes), or 0
// for a NUL, a stray continuation byte, an overlong form, a surrogate or a code point past
// U+10FFFF. libplist passes such bytes through or cuts strings at a NUL, so a file holding
// them would not read as what it says.
std::size_t utf8SequenceLength(const std::uint8_t* bytes, std::size_t size, std::size_t at) {
    std::uint8_t lead = bytes[at];
    if (lead == 0) {
        return 0;
    }
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (size - at < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[at + i] & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (bytes[at + i] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool isCleanUtf8(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size;) {
        std::size_t n = utf8SequenceLength(bytes, size, i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

// Big-endian UTF-16 without U+0000 and with every surrogate in a proper pair. libplist
// asserts on a key holding U+0000 (taking the whole host down) and drops or mangles
// unpaired surrogates.
bool isCleanUtf16(const std::uint8_t* bytes, std::size_t units) {
    for (std::size_t i = 0; i < units; ++i) {
        unsigned unit = (bytes[2 * i] << 8) | bytes[2 * i + 1];
        if (unit == 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= units) {
                return false;
            }
            unsigned low = (bytes[2 * i + 2] << 8) | bytes[2 * i + 3];
            if (low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

// --- XML --------------------------------------------------------------------------------------
// libplist 2.2 accepts an XML document whose closing tags are cut off or that has junk after
// the root, turns character references to U+0000 or to surrogates into broken strings, and
// frees deep trees recursively. This scan accepts only a document whose elements nest
// properly, close completely and stay within the limits, in clean UTF-8.

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The position just past the '>' that ends the tag starting at `at`, skipping quoted
// attribute values; npos if the tag does not end.
std::size_t endOfTag(std::string_view text, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

std::string_view elementName(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && !isXmlSpace(text[end]) && text[end] != '/' && text[end] != '>') {
        ++end;
    }
    return text.substr(at, end - at);
}

// Checks the character reference "&#...;" starting at `at` (just past the '&#'): it must
// name a character a string can hold. The named entities libplist does not know make it
// fail on its own.
bool characterReferenceIsClean(std::string_view text, std::size_t at) {
    bool hex = at < text.size() && (text[at] == 'x' || text[at] == 'X');
    std::size_t i = hex ? at + 1 : at;
    std::uint32_t code = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] != ';'; ++i, ++digits) {
        char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0 || digits >= 8) {
            return false;
        }
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    return i < text.size() && digits > 0 && code != 0 && code <= 0x10FFFF &&
           !(code >= 0xD800 && code <= 0xDFFF);
}

}  // namespace

std::string xmlPropertyListFault(std::string_view text) {
    if (!isCleanUtf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
        return "the text holds a NUL byte or is not UTF-8";
    }
    std::vector<std::string_view> open;
    std::uint64_t elements = 0;
    bool rootSeen = false;
    bool rootClosed = false;
    std::size_t i = 0;
    if (startsWith(text, 0, "\xEF\xBB\xBF")) {
        i = 3;  // byte-order mark
    }
    while (i < text.size()) {
        if (text[i] != '<') {
            if (open.empty() && !isXmlSpace(text[i])) {
                return "text outside the root element";
            }
            if (startsWith(text, i, "&#") && !characterReferenceIsClean(text, i + 2)) {
                return "a character reference to U+0000, a surrogate or nothing";
            }
            ++i;
            continue;
        }
        std::size_t next = std::string_view::npos;
        if (startsWith(text, i, "<?")) {
            std::size_t end = text.find("?>", i + 2);
            next = end == std::string_view::npos ? end : end + 2;
        } else if (startsWith(text, i, "<!--")) {
            std::size_t end = text.find("-->", i + 4);
            next = end == std::string_view::npos ? end : end + 3;
        } else if (startsWith(text, i, "<![CDATA[")) {
            if (open.empty()) {
                return "a CDATA section outside the root element";
            }
            std::size_t end = text.find("]]>", i + 9);
            next = end == std::string_view::npos ? end : end + 3;
        } else if (startsWith(text, i, "<!")) {
            if (rootSeen) {
                return "a declaration inside the document";
            }
            next = endOfTag(text, i + 2);
            if (next != std::string_view::npos &&
                text.substr(i, next - i).find('[') != std::string_view::npos) {
                return "a document type with declarations of its own";
            }
        } else if (startsWith(text, i, "</")) {
            std::string_view name = elementName(text, i + 2);
            next = endOfTag(text, i + 2);
            if (open.empty() || open.back() != name) {
                return "a closing tag that does not match";
            }
            open.pop_back();
            rootClosed = open.empty();
        } else {
            std::string_view name = elementName(text, i + 1);
            next = endOfTag(text, i + 1);
            if (name.empty() || rootClosed || next == std::string_view::npos) {
                return rootClosed ? "more after the root element" : "a broken tag";
            }
            rootSeen = true;
            if (++elements > kPropertyListMaxValues) {
                return "too many values";
            }
            if (text[next - 2] == '/') {
                rootClosed = open.empty();
            } else {
                open.push_back(name);
                if (open.size() > kPropertyListMaxDepth) {
                    return "nested too deep";
                }
            }
        }
        if (next == std::string_view::npos) {
            return "cut off inside a tag, comment or section";
        }
        i = next;
    }
    return rootClosed ? "" : "cut off before the root element closes";
}

// --- Binary -----------------------------------------------------------------------------------
// libplist 2.2 follows object references recursively and copies shared objects, so a small
// file can nest deeper than the stack allows or expand exponentially. This walk over the
// object table checks each object's extent and contents, then follows the references
// iteratively, rejecting cycles, deep nesting and large expansions.

namespace {

std::uint64_t readBigEndian(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

struct Container {
    std::size_t refs = 0;  // where the object references start
    std::uint64_t count = 0;
    bool dictionary = false;
};

enum Kind : std::uint8_t {
    kSimple = 0x0,
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x3,
    kData = 0x4,
    kAscii = 0x5,
    kUtf16 = 0x6,
    kUid = 0x8,
    kArray = 0xA,
    kSet = 0xC,
    kDict = 0xD,
};

}  // namespace

std::string binaryPropertyListFault(const Data& data) {
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    if (data.size() < kHeader + 1 + kTrailer) {
        return "too short";
    }
    const std::uint8_t* bytes = data.data();
    const std::uint8_t* trailer = bytes + data.size() - kTrailer;
    std::size_t offsetSize = trailer[6];
    std::size_t refSize = trailer[7];
    std::uint64_t objects = readBigEndian(trailer + 8, 8);
    std::uint64_t top = readBigEndian(trailer + 16, 8);
    std::uint64_t table = readBigEndian(trailer + 24, 8);
    std::uint64_t tableEnd = data.size() - kTrailer;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objects == 0 ||
        objects > kPropertyListMaxValues || top >= objects || table < kHeader + 1 ||
        table > tableEnd || objects > (tableEnd - table) / offsetSize) {
        return "a trailer or offset table outside the file";
    }
    std::vector<Container> containers(objects);
    std::vector<std::uint8_t> kinds(objects);
    for (std::uint64_t i = 0; i < objects; ++i) {
        std::uint64_t offset = readBigEndian(bytes + table + i * offsetSize, offsetSize);
        if (offset < kHeader || offset >= table) {
            return "an object outside the object area";
        }
        std::uint8_t marker = bytes[offset];
        std::uint8_t kind = marker >> 4;
        kinds[i] = kind;
        std::uint64_t count = marker & 0xF;
        std::uint64_t pos = offset + 1;
        std::uint64_t room = table - pos;  // bytes left before the offset table
        switch (kind) {
            case kSimple:
                if (count != 0x0 && count != 0x8 && count != 0x9) {
                    return "an unknown object";
                }
                continue;
            case kInteger:
                if (count > 4 || (std::uint64_t{1} << count) > room) {
                    return "an integer outside the object area";
                }
                continue;
            case kReal:
                if ((count != 2 && count != 3) || (std::uint64_t{1} << count) > room) {
                    return "a broken real number";
                }
                continue;
            case kDate:
                if (count != 3 || 8 > room) {
                    return "a broken date";
                }
                continue;
            case kUid:
                if (count + 1 > room) {
                    return "a broken identifier";
                }
                continue;
            case kData:
            case kAscii:
            case kUtf16:
            case kArray:
            case kSet:
            case kDict:
                break;
            default:
                return "an unknown object";
        }
        if (count == 0xF) {
            // The length follows as an integer object of 1, 2, 4 or 8 bytes.
            if (room < 1 || (bytes[pos] >> 4) != kInteger || (bytes[pos] & 0xF) > 3) {
                return "a broken length";
            }
            std::size_t size = std::size_t{1} << (bytes[pos] & 0xF);
            if (1 + size > room) {
                return "a length outside the object area";
            }
            count = readBigEndian(bytes + pos + 1, size);
            pos += 1 + size;
            room -= 1 + size;
        }
        if (kind == kData || kind == kAscii) {
            if (count > room) {
                return "a string or data outside the object area";
            }
            if (kind == kAscii && !isCleanUtf8(bytes + pos, static_cast<std::size_t>(count))) {
                return "a string holds a NUL byte or is not UTF-8";
            }
            continue;
        }
        if (kind == kUtf16) {
            if (count > room / 2) {
                return "a string outside the object area";
            }
            if (!isCleanUtf16(bytes + pos, static_cast<std::size_t>(count))) {
                return "a string holds U+0000 or an unpaired surrogate";
            }
            continue;
        }
        std::uint64_t refs = kind == kDict ? count * 2 : count;
        if (count > kPropertyListMaxValues || refs > room / refSize) {
            return "a container outside the object area";
        }
        for (std::uint64_t r = 0; r < refs; ++r) {
            if (readBigEndian(bytes + pos + r * refSize, refSize) >= objects) {
                return "a reference to an object that does not exist";
            }
        }
        containers[i] = Container{static_cast<std::size_t>(pos), refs, kind == kDict};
    }

    // Dictionary keys must be strings: libplist turns the key objects into keys in place.
    for (const Container& c : containers) {
        for (std::uint64_t r = 0; c.dictionary && r < c.count / 2; ++r) {
            std::uint64_t key = readBigEndian(bytes + c.refs + r * refSize, refSize);
            if (kinds[key] != kAscii && kinds[key] != kUtf16) {
                return "a dictionary key that is not a string";
            }
        }
    }

    // Depth-first from the top object, remembering each object's expanded size and height.
    const std::uint64_t maxValues =
        std::min(kPropertyListMaxValues,
                 objects * kPropertyListMaxValuesPerObject + kPropertyListSharingAllowance);
    enum : std::uint8_t { kUnvisited, kOnPath, kDone };
    std::vector<std::uint8_t> state(objects, kUnvisited);
    std::vector<std::uint64_t> size(objects, 1);
    std::vector<std::uint32_t> height(objects, 1);
    struct Frame {
        std::uint64_t object;
        std::uint64_t next;  // index of the next reference to follow
    };
    auto reference = [&](const Frame& frame, std::uint64_t index) {
        return readBigEndian(bytes + containers[frame.object].refs + index * refSize, refSize);
    };
    std::vector<Frame> path{{top, 0}};
    state[top] = kOnPath;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next < containers[frame.object].count) {
            std::uint64_t child = reference(frame, frame.next);
            ++frame.next;
            if (state[child] == kOnPath) {
                return "a cycle of references";
            }
            if (state[child] == kUnvisited) {
                if (path.size() >= kPropertyListMaxDepth) {
                    return "nested too deep";
                }
                state[child] = kOnPath;
                path.push_back({child, 0});
                continue;
            }
        } else {
            state[frame.object] = kDone;
            path.pop_back();
            if (path.empty()) {
                break;
            }
        }
        // A finished child (just now, or earlier through another reference) adds to the
        // container that refers to it.
        const Frame& parent = path.back();
        std::uint64_t child = reference(parent, parent.next - 1);
        std::uint64_t& total = size[parent.object];
        total = std::min<std::uint64_t>(total + size[child], maxValues + 1);
        height[parent.object] = std::max<std::uint32_t>(height[parent.object], height[child] + 1);
        if (total > maxValues) {
            return "shared references expand to too many values";
        }
        if (height[parent.object] > kPropertyListMaxDepth) {
            return "nested too deep";
        }
    }
    return "";
}

}  // namespace tk
