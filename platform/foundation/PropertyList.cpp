/*
 * Converts between property lists and Value trees, and reads and writes them as files. Reading
 * goes from a size-limited file read through a format check to libplist, whose tree fromNode then
 * copies into a Value. Writing goes the other way: toNode builds a libplist tree, xmlPropertyList
 * turns it into XML text, and that text goes to disk. Conversion is all or nothing in both
 * directions: one element that cannot be converted fails the whole value. Reads report a status
 * and a reason, which the shorter variants drop.
 */
#include "platform/foundation/PropertyList.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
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
#include "platform/foundation/PropertyListCheck.h"
#include "platform/foundation/UTF8.h"

namespace tk {

namespace {

// The root counts as depth 0, so a node at exactly this depth still converts and one below it
// fails the whole tree. The limit bounds the recursion of both fromNode and toNode.
constexpr std::size_t kMaxDepth = kPropertyListMaxDepth;

// Property-list dates count seconds from 2001-01-01, ours nanoseconds from 1970-01-01.
constexpr std::int64_t kSecondsFrom1970To2001 = 978307200;
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// Owns a libplist tree.
struct Node {
    // Freeing a root frees its children too, so a Node must hold a root and never an element
    // inside another tree. Setting this to null hands the tree on without freeing it.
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
            // The bits are kept, not the magnitude: an unsigned 18446744073709551615 reads as -1.
            return Value(static_cast<long long>(static_cast<std::int64_t>(u)));
        }
        case PLIST_UID: {
            std::uint64_t u = 0;
            plist_get_uid_val(node, &u);
            // A UID becomes a plain integer, so writing the value back yields an integer and no
            // longer a UID.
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
            // This getter answers a copy that the caller must free, unlike the string and data
            // getters here, whose pointers belong to the node.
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
            // For the -1.75 above, this is (-1 + 978307200) seconds less 750000000 ns, or
            // 978307198250000000. The seconds fit 32 bits, so the largest sum is about 3.1e18,
            // well inside the 64-bit range, and the multiplication cannot overflow.
            std::int64_t ns = (static_cast<std::int64_t>(seconds) + kSecondsFrom1970To2001) *
                                  kNanosecondsPerSecond +
                              (seconds < 0 ? -fraction : fraction);
            return Value(Date{ns});
        }
        case PLIST_ARRAY: {
            // The elements are walked in order with an iterator: a parsed array is a chain
            // of nodes, and fetching element i by index walks the chain from its start, which
            // made a 10,000-element file cost 50 million steps.
            Array array;
            array.reserve(plist_array_get_size(node));
            plist_array_iter iter = nullptr;
            plist_array_new_iter(node, &iter);
            if (!iter) {
                return std::nullopt;
            }
            bool ok = true;
            for (;;) {
                plist_t element = nullptr;
                plist_array_next_item(node, iter, &element);
                if (!element) {
                    break;
                }
                std::optional<Value> item = fromNode(element, depth + 1);
                if (!item) {
                    // Leaves the loop instead of returning, so that the iterator is freed below.
                    // The element itself stays owned by the parsed tree.
                    ok = false;
                    break;
                }
                array.push_back(std::move(*item));
            }
            std::free(iter);
            if (!ok) {
                return std::nullopt;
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
                    // A missing item marks the end of the dictionary. The key is a copy made for
                    // the caller, so both ways out of an iteration free it; freeing null does
                    // nothing.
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

// Splits the time into whole seconds, rounded down, and a fraction that is never negative, which
// is the form plist_new_date adds together. Anything finer than a microsecond is cut off.
plist_t toDate(Date date) {
    std::int64_t ns = date.nanosecondsSince1970;
    std::int64_t seconds = ns / kNanosecondsPerSecond;
    std::int64_t remainder = ns % kNanosecondsPerSecond;
    // Division truncates towards zero, so times before 1970 need a step down: -1500000000 ns gives
    // -1 and -500000000, corrected to -2 seconds and 500000000 ns.
    if (remainder < 0) {
        seconds -= 1;
        remainder += kNanosecondsPerSecond;
    }
    seconds -= kSecondsFrom1970To2001;
    // The range runs roughly from the end of 1932 to the start of 2069. A date outside it makes
    // the whole surrounding value unwritable.
    if (seconds < std::numeric_limits<std::int32_t>::min() ||
        seconds > std::numeric_limits<std::int32_t>::max()) {
        return nullptr;  // libplist 2.2 keeps dates in 32-bit seconds
    }
    return plist_new_date(static_cast<std::int32_t>(seconds),
                          static_cast<std::int32_t>(remainder / 1000));
}

// Answers a tree the caller owns, or null when some part of the value has no property-list form.
plist_t toNode(const Value& value, std::size_t depth) {
    if (depth > kMaxDepth) {
        return nullptr;
    }
    switch (value.type()) {
        case Value::Type::Bool:
            return plist_new_bool(value.boolValue() ? 1 : 0);
        case Value::Type::Integer:
            // A negative number travels as its 64-bit pattern, which the cast in fromNode turns
            // back: -1 goes out with every bit set and comes back as -1.
            return plist_new_uint(static_cast<std::uint64_t>(value.intValue()));
        case Value::Type::Real:
            return plist_new_real(value.doubleValue());
        case Value::Type::String: {
            const std::string& s = value.stringValue();
            // Passing such a string on would silently cut it at the first zero byte, so the
            // conversion fails instead.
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
            // The guard frees the half-built array, with the children already appended, when a
            // later item fails.
            Node array(plist_new_array());
            for (const Value& item : value.arrayValue()) {
                plist_t child = toNode(item, depth + 1);
                if (!child) {
                    return nullptr;
                }
                // From here the array owns the child, so it must not be freed separately.
                plist_array_append_item(array.node, child);
            }
            plist_t result = array.node;
            // Releases the guard; otherwise its destructor would free the tree being returned.
            array.node = nullptr;
            return result;
        }
        case Value::Type::Dictionary: {
            Node dictionary(plist_new_dict());
            for (const auto& [key, item] : value.dictionaryValue()) {
                // A key with a zero byte would be cut short and could collide with another, so it
                // counts as a failed child.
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

// Truncates and rewrites the file already at the path, following a link and keeping an existing
// file's permissions. The old contents are gone once the open succeeds, so a failed write leaves a
// partial file behind.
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
        // A write may take fewer bytes than offered; the loop goes on with the rest.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

PropertyListRead damaged(std::string reason) {
    return PropertyListRead{ReadStatus::Damaged, std::nullopt, std::move(reason)};
}

// The contents of the regular file at path, at most kMaxPropertyListBytes of it. The path is
// looked at before it is opened, so that a device is never opened at all (opening some has
// effects), and opened without blocking, so that a pipe swapped in between cannot stall the
// host; fstat then decides on what was actually opened.
PropertyListRead readRegularFile(const std::string& path, Data& contents) {
    auto failure = [](ReadStatus status, std::string reason) {
        return PropertyListRead{status, std::nullopt, std::move(reason)};
    };
    auto fromErrno = [&](int error) {
        // ENOTDIR means that a parent in the path is a file, so nothing can exist there: that
        // counts as missing, not as unreadable. The difference shows in readPropertyListFile,
        // which logs no missing file.
        bool missing = error == ENOENT || error == ENOTDIR || path.empty();
        return failure(missing ? ReadStatus::Missing : ReadStatus::Unreadable,
                       std::strerror(error));
    };
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        // With an empty path stat was never called, so errno would hold some older error.
        return fromErrno(path.empty() ? ENOENT : errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return failure(ReadStatus::NotRegular, "not a regular file");
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return fromErrno(errno);
    }
    // Failures from here on are stored instead of returned, so that every branch reaches the close
    // below. Ok here means that the bytes were read; the value is still empty and the caller
    // parses it.
    PropertyListRead result{ReadStatus::Ok, std::nullopt, ""};
    if (::fstat(fd, &st) != 0) {
        result = fromErrno(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result = failure(ReadStatus::NotRegular, "not a regular file");
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxPropertyListBytes) {
        result = damaged("larger than " + std::to_string(kMaxPropertyListBytes) + " bytes");
    } else {
        contents.reserve(static_cast<std::size_t>(st.st_size));
        std::uint8_t buffer[64 * 1024];
        // Reads until the end of the file instead of trusting st_size, since the file can change
        // during the read and some regular files, such as those in /proc, report a size of 0.
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                result = failure(ReadStatus::Unreadable, std::strerror(errno));
                break;
            }
            // Tested before the bytes are added, so contents never exceeds the limit. A file of
            // exactly the limit passes, because the final read adds 0.
            if (contents.size() + static_cast<std::size_t>(n) > kMaxPropertyListBytes) {
                result = damaged("grew past " + std::to_string(kMaxPropertyListBytes) +
                                 " bytes while being read");
                break;
            }
            if (n == 0) {
                break;
            }
            contents.insert(contents.end(), buffer, buffer + n);
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

// The order matters: size first, then repair of the text, then the format check, and libplist
// last, so that the parser never receives data the check has faulted.
PropertyListRead propertyListFromDataWithStatus(const Data& data) {
    if (data.empty()) {
        return damaged("empty");
    }
    // The lengths are later narrowed to 32 bits for libplist, which relies on this limit staying
    // below 4 GiB.
    if (data.size() > kMaxPropertyListBytes) {
        return damaged("larger than " + std::to_string(kMaxPropertyListBytes) + " bytes");
    }
    // libplist reads the data from its own copy with a terminator behind it, so that no
    // parser path that looks for one can run past the end.
    std::vector<char> buffer(data.begin(), data.end());
    bool binary = plist_is_binary(buffer.data(), static_cast<std::uint32_t>(buffer.size())) != 0;
    // A hand edit in a Latin-1 editor leaves bytes that are no UTF-8: every definition
    // would be lost over one accented letter, so such text reads with U+FFFD in their place.
    std::string note;
    // Binary lists are left alone: their bytes are not text as a whole, and replacing some would
    // shift the offsets stored in them.
    if (!binary) {
        std::string_view text(buffer.data(), buffer.size());
        if (!isValidUTF8(text)) {
            std::string repaired = validUTF8(text);
            buffer.assign(repaired.begin(), repaired.end());
            note = "ill-formed UTF-8 read as U+FFFD";
        }
    }
    // Taken after the repair, which can change the length (a Latin-1 é is one byte, U+FFFD is
    // three), and before the terminator, which is not part of the data.
    const std::size_t size = buffer.size();
    buffer.push_back('\0');
    auto length = static_cast<std::uint32_t>(size);
    // The binary check can use the original data because the buffer differs from it only by the
    // terminator in that case. An empty answer means no fault.
    std::string fault = binary ? binaryPropertyListFault(data)
                               : xmlPropertyListFault(std::string_view(buffer.data(), size));
    if (!fault.empty()) {
        return damaged((binary ? "binary: " : "XML: ") + fault);
    }
    // Stays null when libplist cannot parse the data; fromNode then answers nothing and the result
    // is reported as damaged.
    plist_t root = nullptr;
    if (binary) {
        plist_from_bin(buffer.data(), length, &root);
    } else {
        plist_from_xml(buffer.data(), length, &root);
    }
    Node owner(root);
    std::optional<Value> value = fromNode(owner.node, 0);
    if (!value) {
        return damaged(binary ? "not a binary property list" : "not an XML property list");
    }
    // A reason next to Ok is a remark, not an error: it is set when the text had to be repaired
    // and is empty otherwise.
    return PropertyListRead{ReadStatus::Ok, std::move(value), note};
}

// Adds logging to the two steps. A missing file passes silently, other failures are logged with
// their reason, and a repaired file is logged although its value is usable.
PropertyListRead readPropertyListFile(const std::string& path) {
    Data data;
    PropertyListRead result = readRegularFile(path, data);
    if (result.status == ReadStatus::Ok) {
        result = propertyListFromDataWithStatus(data);
    }
    if (result.status != ReadStatus::Ok && result.status != ReadStatus::Missing) {
        log("Not a readable property list: " + path + " (" + result.reason + ")");
    } else if (result.status == ReadStatus::Ok && !result.reason.empty()) {
        log("Read " + path + " with " + result.reason);
    }
    return result;
}

// Drops the status and the reason without logging, so a caller cannot tell why there is no value,
// nor that the text was repaired.
std::optional<Value> propertyListFromData(const Data& data) {
    return propertyListFromDataWithStatus(data).value;
}

std::optional<Value> readPropertyList(const std::string& path) {
    return readPropertyListFile(path).value;
}

// Answers nothing when the value, or anything nested in it, cannot be expressed, for example nil
// or a date out of range.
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
    // The text was allocated by libplist and is released by its own function, after the copy
    // above.
    plist_to_xml_free(xml);
    return text;
}

bool writePropertyList(const Value& value, const std::string& path, WriteMode mode) {
    // The whole text exists before the path is touched, so a value that cannot be expressed leaves
    // an existing file as it was.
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
    // Any mode other than InPlace leaves the writing to the file manager, whose answer is passed
    // on without a log line here.
    return FileManager::defaultManager().createFile(path, Data(text->begin(), text->end()));
}

}  // namespace tk
