#include "platform/foundation/PropertyList.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace tk {

namespace {

// Settings files are a few kilobytes; anything near these limits is not one of ours, and the
// limits keep a hostile file from exhausting the host's memory or stack (libplist parses
// and frees nested structures recursively).
constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;
constexpr std::size_t kMaxDepth = 512;
constexpr std::uint64_t kMaxValues = 4 * 1024 * 1024;

// Property-list dates count seconds from 2001-01-01, ours nanoseconds from 1970-01-01.
constexpr std::int64_t kSecondsFrom1970To2001 = 978307200;
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// Owns a libplist tree.
struct Node {
    plist_t node = nullptr;
    explicit Node(plist_t n) : node(n) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() {
        if (node) {
            plist_free(node);
        }
    }
};

// --- Checking the XML structure before libplist sees it --------------------------------------
// libplist 2.2 accepts an XML document whose closing tags are cut off or that has junk after
// the root, and frees deep trees recursively. This scan accepts only a document whose
// elements nest properly, close completely and stay within kMaxDepth.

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

// The end of a document type declaration, whose internal subset may hold '>' characters.
std::size_t endOfDoctype(std::string_view text, std::size_t at) {
    int brackets = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == '[') {
            ++brackets;
        } else if (text[i] == ']') {
            --brackets;
        } else if (text[i] == '>' && brackets <= 0) {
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

bool xmlStructureIsSound(std::string_view text) {
    std::vector<std::string_view> open;
    bool rootSeen = false;
    bool rootClosed = false;
    std::size_t i = 0;
    if (startsWith(text, 0, "\xEF\xBB\xBF")) {
        i = 3;  // byte-order mark
    }
    while (i < text.size()) {
        if (text[i] != '<') {
            if (open.empty() && !isXmlSpace(text[i])) {
                return false;  // text outside the root element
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
                return false;
            }
            std::size_t end = text.find("]]>", i + 9);
            next = end == std::string_view::npos ? end : end + 3;
        } else if (startsWith(text, i, "<!")) {
            if (rootSeen) {
                return false;
            }
            next = endOfDoctype(text, i + 2);
        } else if (startsWith(text, i, "</")) {
            std::string_view name = elementName(text, i + 2);
            next = endOfTag(text, i + 2);
            if (open.empty() || open.back() != name) {
                return false;
            }
            open.pop_back();
            rootClosed = open.empty();
        } else {
            std::string_view name = elementName(text, i + 1);
            next = endOfTag(text, i + 1);
            if (name.empty() || rootClosed || next == std::string_view::npos) {
                return false;
            }
            rootSeen = true;
            if (text[next - 2] == '/') {
                rootClosed = open.empty();
            } else {
                open.push_back(name);
                if (open.size() > kMaxDepth) {
                    return false;
                }
            }
        }
        if (next == std::string_view::npos) {
            return false;  // cut off inside a tag, comment or section
        }
        i = next;
    }
    return rootClosed;
}

// --- Checking the binary structure before libplist sees it -----------------------------------
// libplist 2.2 follows object references recursively and copies shared objects, so a small
// file can nest deeper than the stack allows or expand exponentially. This walk over the
// object table rejects references out of range, cycles, deep nesting and large expansions.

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
};

bool binaryStructureIsSound(const Data& data) {
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    if (data.size() < kHeader + 1 + kTrailer) {
        return false;
    }
    const std::uint8_t* trailer = data.data() + data.size() - kTrailer;
    std::size_t offsetSize = trailer[6];
    std::size_t refSize = trailer[7];
    std::uint64_t objects = readBigEndian(trailer + 8, 8);
    std::uint64_t top = readBigEndian(trailer + 16, 8);
    std::uint64_t table = readBigEndian(trailer + 24, 8);
    std::uint64_t tableEnd = data.size() - kTrailer;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objects == 0 ||
        objects > kMaxValues || top >= objects || table < kHeader + 1 || table > tableEnd ||
        objects > (tableEnd - table) / offsetSize) {
        return false;
    }
    std::vector<Container> containers(objects);
    for (std::uint64_t i = 0; i < objects; ++i) {
        std::uint64_t offset = readBigEndian(data.data() + table + i * offsetSize, offsetSize);
        if (offset < kHeader || offset >= table) {
            return false;
        }
        std::uint8_t marker = data[offset];
        std::uint8_t kind = marker >> 4;
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) {
            continue;  // not a container: libplist checks its length against the data
        }
        std::uint64_t count = marker & 0xF;
        std::uint64_t pos = offset + 1;
        if (count == 0xF) {
            if (pos >= table || (data[pos] >> 4) != 0x1 || (data[pos] & 0xF) > 3) {
                return false;
            }
            std::size_t size = std::size_t{1} << (data[pos] & 0xF);
            if (pos + 1 + size > table) {
                return false;
            }
            count = readBigEndian(data.data() + pos + 1, size);
            pos += 1 + size;
        }
        std::uint64_t refs = kind == 0xD ? count * 2 : count;
        if (count > kMaxValues || refs > (table - pos) / refSize) {
            return false;
        }
        for (std::uint64_t r = 0; r < refs; ++r) {
            if (readBigEndian(data.data() + pos + r * refSize, refSize) >= objects) {
                return false;
            }
        }
        containers[i] = Container{static_cast<std::size_t>(pos), refs};
    }

    // Depth-first from the top object, remembering each object's expanded size and height.
    enum : std::uint8_t { kUnvisited, kOnPath, kDone };
    std::vector<std::uint8_t> state(objects, kUnvisited);
    std::vector<std::uint64_t> size(objects, 1);
    std::vector<std::uint32_t> height(objects, 1);
    struct Frame {
        std::uint64_t object;
        std::uint64_t next;  // index of the next reference to follow
    };
    std::vector<Frame> path{{top, 0}};
    state[top] = kOnPath;
    while (!path.empty()) {
        Frame& frame = path.back();
        const Container& c = containers[frame.object];
        if (frame.next < c.count) {
            std::uint64_t child =
                readBigEndian(data.data() + c.refs + frame.next * refSize, refSize);
            ++frame.next;
            if (state[child] == kOnPath) {
                return false;  // a cycle
            }
            if (state[child] == kUnvisited) {
                if (path.size() >= kMaxDepth) {
                    return false;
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
        std::uint64_t child = readBigEndian(
            data.data() + containers[path.back().object].refs + (path.back().next - 1) * refSize,
            refSize);
        std::uint64_t& total = size[path.back().object];
        total = std::min<std::uint64_t>(total + size[child], kMaxValues + 1);
        height[path.back().object] =
            std::max<std::uint32_t>(height[path.back().object], height[child] + 1);
        if (total > kMaxValues || height[path.back().object] > kMaxDepth) {
            return false;
        }
    }
    return true;
}

// --- libplist to Value ------------------------------------------------------------------------

std::optional<Value> fromNode(plist_t node, std::size_t depth) {
    if (!node || depth > kMaxDepth) {
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            // libplist keeps signed integers in the same 64 bits.
            std::uint64_t u = 0;
            plist_get_uint_val(node, &u);
            return Value(static_cast<long long>(static_cast<std::int64_t>(u)));
        }
        case PLIST_UID: {
            std::uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(static_cast<long long>(static_cast<std::int64_t>(u)));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            return Value(std::string(s ? s : "", s ? static_cast<std::size_t>(length) : 0));
        }
        case PLIST_KEY: {
            char* s = nullptr;
            plist_get_key_val(node, &s);
            std::string key(s ? s : "");
            std::free(s);
            return Value(std::move(key));
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
            return Value(bytes ? Data(begin, begin + length) : Data());
        }
        case PLIST_DATE: {
            std::int32_t seconds = 0;
            std::int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            // libplist splits a negative time into a truncated second count and the
            // magnitude of the fraction (-1.75 gives -1 and 750000).
            std::int64_t fraction = static_cast<std::int64_t>(microseconds) * 1000;
            std::int64_t ns = (static_cast<std::int64_t>(seconds) + kSecondsFrom1970To2001) *
                                  kNanosecondsPerSecond +
                              (seconds < 0 ? -fraction : fraction);
            return Value(Date{ns});
        }
        case PLIST_ARRAY: {
            Array array;
            std::uint32_t count = plist_array_get_size(node);
            array.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                std::optional<Value> item = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                array.push_back(std::move(*item));
            }
            return Value(std::move(array));
        }
        case PLIST_DICT: {
            Dictionary dictionary;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            bool ok = iter != nullptr;
            while (ok) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                std::optional<Value> value = fromNode(item, depth + 1);
                if (value && key) {
                    dictionary.emplace(key, std::move(*value));
                } else {
                    ok = false;
                }
                std::free(key);
            }
            std::free(iter);
            if (!ok) {
                return std::nullopt;
            }
            return Value(std::move(dictionary));
        }
        default:
            return std::nullopt;
    }
}

// --- Value to libplist ------------------------------------------------------------------------

plist_t toNode(const Value& value, std::size_t depth);

plist_t toDate(Date date) {
    std::int64_t ns = date.nanosecondsSince1970;
    std::int64_t seconds = ns / kNanosecondsPerSecond;
    std::int64_t remainder = ns % kNanosecondsPerSecond;
    if (remainder < 0) {
        seconds -= 1;
        remainder += kNanosecondsPerSecond;
    }
    seconds -= kSecondsFrom1970To2001;
    if (seconds < std::numeric_limits<std::int32_t>::min() ||
        seconds > std::numeric_limits<std::int32_t>::max()) {
        return nullptr;  // libplist 2.2 keeps dates in 32-bit seconds
    }
    return plist_new_date(static_cast<std::int32_t>(seconds),
                          static_cast<std::int32_t>(remainder / 1000));
}

plist_t toNode(const Value& value, std::size_t depth) {
    if (depth > kMaxDepth) {
        return nullptr;
    }
    switch (value.type()) {
        case Value::Type::Bool:
            return plist_new_bool(value.boolValue() ? 1 : 0);
        case Value::Type::Integer:
            return plist_new_uint(static_cast<std::uint64_t>(value.intValue()));
        case Value::Type::Real:
            return plist_new_real(value.doubleValue());
        case Value::Type::String: {
            const std::string& s = value.stringValue();
            if (s.find('\0') != std::string::npos) {
                return nullptr;  // libplist takes strings as C strings
            }
            return plist_new_string(s.c_str());
        }
        case Value::Type::Data: {
            const Data& d = value.dataValue();
            return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
        }
        case Value::Type::Date:
            return toDate(value.dateValue());
        case Value::Type::Array: {
            Node array(plist_new_array());
            for (const Value& item : value.arrayValue()) {
                plist_t child = toNode(item, depth + 1);
                if (!child) {
                    return nullptr;
                }
                plist_array_append_item(array.node, child);
            }
            plist_t result = array.node;
            array.node = nullptr;
            return result;
        }
        case Value::Type::Dictionary: {
            Node dictionary(plist_new_dict());
            for (const auto& [key, item] : value.dictionaryValue()) {
                plist_t child =
                    key.find('\0') == std::string::npos ? toNode(item, depth + 1) : nullptr;
                if (!child) {
                    return nullptr;
                }
                plist_dict_set_item(dictionary.node, key.c_str(), child);
            }
            plist_t result = dictionary.node;
            dictionary.node = nullptr;
            return result;
        }
        default:
            return nullptr;  // nil, objects and selectors have no property-list form
    }
}

bool writeInPlace(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace

std::optional<Value> propertyListFromData(const Data& data) {
    if (data.empty() || data.size() > kMaxBytes) {
        return std::nullopt;
    }
    // libplist reads the data from its own copy with a terminator behind it, so that no
    // parser path that looks for one can run past the end.
    std::vector<char> buffer(data.begin(), data.end());
    buffer.push_back('\0');
    auto length = static_cast<std::uint32_t>(data.size());
    bool binary = plist_is_binary(buffer.data(), length) != 0;
    if (binary ? !binaryStructureIsSound(data)
               : !xmlStructureIsSound(std::string_view(buffer.data(), data.size()))) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (binary) {
        plist_from_bin(buffer.data(), length, &root);
    } else {
        plist_from_xml(buffer.data(), length, &root);
    }
    Node owner(root);
    return fromNode(owner.node, 0);
}

std::optional<Value> readPropertyList(const std::string& path) {
    std::optional<Data> data = FileManager::defaultManager().contentsAtPath(path, kMaxBytes);
    if (!data) {
        return std::nullopt;
    }
    std::optional<Value> value = propertyListFromData(*data);
    if (!value) {
        log("Not a readable property list: " + path);
    }
    return value;
}

std::optional<std::string> xmlPropertyList(const Value& value) {
    Node root(toNode(value, 0));
    if (!root.node) {
        return std::nullopt;
    }
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.node, &xml, &length);
    if (!xml) {
        return std::nullopt;
    }
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

bool writePropertyList(const Value& value, const std::string& path, WriteMode mode) {
    std::optional<std::string> text = xmlPropertyList(value);
    if (!text) {
        log("Could not write " + path + ": the value has no property-list form");
        return false;
    }
    if (mode == WriteMode::InPlace) {
        bool ok = writeInPlace(path, *text);
        if (!ok) {
            log("Could not write " + path + ": " + std::strerror(errno));
        }
        return ok;
    }
    return FileManager::defaultManager().createFile(path, Data(text->begin(), text->end()));
}

}  // namespace tk
