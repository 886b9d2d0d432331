#pragma once

// Hand-laid binary property lists for the loader's reader tests: shapes no well-behaved writer
// produces (U+0000 in a key, references out of range, arrays nested far past any stack,
// shared arrays that expand a hundredfold per level), from objects encoded one by one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace loadertest {

using Bytes = std::string;
// Encodes one object given the width of object references.
using Object = std::function<Bytes(unsigned refSize)>;

inline Bytes marker(unsigned kind, std::uint64_t count) {
    Bytes out;
    if (count < 15) {
        out.push_back(static_cast<char>(kind << 4 | count));
        return out;
    }
    out.push_back(static_cast<char>(kind << 4 | 0xF));
    out.push_back(static_cast<char>(0x13));
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(count >> shift));
    }
    return out;
}

inline Bytes bigEndian(std::uint64_t value, unsigned size) {
    Bytes out;
    for (unsigned i = size; i-- > 0;) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
    return out;
}

inline Object ascii(const std::string& text) {
    return [text](unsigned) { return marker(0x5, text.size()) + text; };
}

// UTF-16 big-endian from code units, so that a test can write unpaired surrogates and U+0000.
inline Object utf16(const std::u16string& units) {
    return [units](unsigned) {
        Bytes out = marker(0x6, units.size());
        for (char16_t unit : units) {
            out += bigEndian(unit, 2);
        }
        return out;
    };
}

inline Object integer(std::uint8_t value) {
    return [value](unsigned) { return Bytes{'\x10', static_cast<char>(value)}; };
}

inline Object array(std::vector<std::uint64_t> refs) {
    return [refs](unsigned refSize) {
        Bytes out = marker(0xA, refs.size());
        for (auto ref : refs) {
            out += bigEndian(ref, refSize);
        }
        return out;
    };
}

inline Object dictionary(std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs) {
    return [pairs](unsigned refSize) {
        Bytes out = marker(0xD, pairs.size());
        for (auto& pair : pairs) {
            out += bigEndian(pair.first, refSize);
        }
        for (auto& pair : pairs) {
            out += bigEndian(pair.second, refSize);
        }
        return out;
    };
}

// The whole file: header, objects, offset table, trailer.
inline Bytes binaryPlist(const std::vector<Object>& objects, std::uint64_t top = 0) {
    unsigned refSize = objects.size() <= 0xFF ? 1 : objects.size() <= 0xFFFF ? 2 : 4;
    Bytes out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (auto& object : objects) {
        offsets.push_back(out.size());
        out += object(refSize);
    }
    std::uint64_t tableOffset = out.size();
    unsigned offsetSize = tableOffset <= 0xFF ? 1 : tableOffset <= 0xFFFF ? 2 : 4;
    for (auto offset : offsets) {
        out += bigEndian(offset, offsetSize);
    }
    out += Bytes(6, '\0');
    out.push_back(static_cast<char>(offsetSize));
    out.push_back(static_cast<char>(refSize));
    out += bigEndian(objects.size(), 8) + bigEndian(top, 8) + bigEndian(tableOffset, 8);
    return out;
}

// {CFBundleExecutable: executable, <otherKey>: objects[4...]}: the first four objects.
inline std::vector<Object> dictionaryWithExecutable(const std::string& executable,
                                                    const std::string& otherKey) {
    return {dictionary({{1, 2}, {3, 4}}), ascii("CFBundleExecutable"), ascii(executable),
            ascii(otherKey)};
}

// Arrays nested `depth` deep starting at object index `first`.
inline void appendNestedArrays(std::vector<Object>& objects, std::uint64_t depth) {
    std::uint64_t first = objects.size();
    for (std::uint64_t level = 0; level < depth; ++level) {
        objects.push_back(level + 1 < depth ? array({first + level + 1}) : array({}));
    }
}

// `levels` arrays each holding `width` references to the next: width^levels values.
inline void appendExpansionBomb(std::vector<Object>& objects, unsigned width, unsigned levels) {
    std::uint64_t first = objects.size();
    for (unsigned level = 0; level < levels; ++level) {
        std::vector<std::uint64_t> refs;
        if (level + 1 < levels) {
            refs.assign(width, first + level + 1);
        }
        objects.push_back(array(refs));
    }
}

}  // namespace loadertest
