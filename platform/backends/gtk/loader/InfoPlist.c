// The loader's Info.plist reader: see InfoPlist.h for what it promises.
//
// Both forms are read in one pass without recursion. The binary form is checked from its
// trailer inwards (sizes, offset table, every object offset inside the object area), then
// only the top dictionary's keys and the two wanted values are decoded. The XML form goes
// through a small tokenizer that knows the property-list elements and the five predefined
// entities; it keeps a bounded stack of open elements so that skipped values are still
// checked for balance, and never expands anything.

#include "platform/backends/gtk/loader/InfoPlist.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Pulls two strings, CFBundleExecutable and CFBundleIdentifier, out of a property list held in
// memory. miraboReadInfoPlist picks readBinary or readXml by the first bytes; both gather a string
// in a Text, sort keys with classifyKey and record what they meet through foundKey and foundString
// in one Found. Failures travel up as string literals, with NULL for success. Only a complete,
// successful read moves the strings into the caller's MiraboBundleInfo, which then owns them until
// miraboBundleInfoClear; after an error foundClear releases them. A wanted key that is absent or
// has a non-string value is no error and leaves its field NULL.
enum {
    kBinaryHeaderSize = 8,
    kBinaryTrailerSize = 32,
    kMaxNameBytes = 255,  // NAME_MAX on Linux file systems
};

// Matched whole and case-sensitively in classifyKey. The error texts in foundKey and foundString
// spell the same names out again, so a change here has to be made there too.
static const char kExecutableKey[] = "CFBundleExecutable";
static const char kIdentifierKey[] = "CFBundleIdentifier";

// ---------------------------------------------------------------------------------------
// Text collected for a key or a wanted value: UTF-8, capped at kMiraboInfoPlistMaxString.

typedef struct Text {
    // The extra byte is for the terminating NUL, which textReset and textAppend keep in place
    // after each change, so this can be read as a C string at any moment once reset.
    char bytes[kMiraboInfoPlistMaxString + 1];
    size_t length;
    int overflow;  // more than kMiraboInfoPlistMaxString bytes were offered
} Text;

static void textReset(Text* text) {
    text->length = 0;
    text->overflow = 0;
    text->bytes[0] = '\0';
}

// Appends one code point; U+0000, surrogates and values above U+10FFFF are refused.
static const char* textAppend(Text* text, uint32_t codePoint) {
    // Refusing U+0000 means no NUL can stand inside the bytes, so strcmp in classifyKey and later
    // C-string use of the copies see the whole text.
    if (codePoint == 0) {
        return "a string holds U+0000";
    }
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        return "a string holds an invalid character";
    }
    unsigned char encoded[4];
    size_t size;
    // Builds the UTF-8 form in a scratch array first, so that a character that does not fit is
    // left out whole instead of being cut. U+20AC takes the three-byte branch: 0xE0 | 0x2, 0x80 |
    // 0x02 and 0x80 | 0x2C give E2 82 AC.
    if (codePoint < 0x80) {
        encoded[0] = (unsigned char)codePoint;
        size = 1;
    } else if (codePoint < 0x800) {
        encoded[0] = (unsigned char)(0xC0 | (codePoint >> 6));
        encoded[1] = (unsigned char)(0x80 | (codePoint & 0x3F));
        size = 2;
    } else if (codePoint < 0x10000) {
        encoded[0] = (unsigned char)(0xE0 | (codePoint >> 12));
        encoded[1] = (unsigned char)(0x80 | ((codePoint >> 6) & 0x3F));
        encoded[2] = (unsigned char)(0x80 | (codePoint & 0x3F));
        size = 3;
    } else {
        encoded[0] = (unsigned char)(0xF0 | (codePoint >> 18));
        encoded[1] = (unsigned char)(0x80 | ((codePoint >> 12) & 0x3F));
        encoded[2] = (unsigned char)(0x80 | ((codePoint >> 6) & 0x3F));
        encoded[3] = (unsigned char)(0x80 | (codePoint & 0x3F));
        size = 4;
    }
    // Overflow sticks: once one character did not fit, a later shorter one is dropped as well, so
    // the bytes remain a true prefix of the input. It is not reported as an error here, because an
    // overlong key is merely unwanted; foundString is where an overlong value fails.
    if (text->overflow || text->length + size > kMiraboInfoPlistMaxString) {
        text->overflow = 1;
        return NULL;
    }
    memcpy(text->bytes + text->length, encoded, size);
    text->length += size;
    text->bytes[text->length] = '\0';
    return NULL;
}

// Decodes one UTF-8 sequence at `p` (before `end`); returns its length, or 0 when it is
// malformed (truncated, overlong, a surrogate, above U+10FFFF).
static size_t decodeUtf8(const unsigned char* p, const unsigned char* end, uint32_t* codePoint) {
    // Needs at least one byte, so callers must ensure p < end. When 0 is returned the code point
    // is left unset.
    unsigned char lead = p[0];
    size_t size;
    uint32_t value;
    uint32_t minimum;
    if (lead < 0x80) {
        *codePoint = lead;
        // The lead bytes C0 and C1 could only begin overlong forms, and F5 and up only values
        // above U+10FFFF, so both fall through to the final else along with stray continuation
        // bytes.
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the continuation bytes without checking the end
    // again.
    if ((size_t)(end - p) < size) {
        return 0;
    }
    for (size_t i = 1; i < size; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
        // 0x20AC.
        value = (value << 6) | (p[i] & 0x3F);
    }
    // The minimum catches overlong forms that the lead byte alone does not show: E0 80 80 decodes
    // to 0, which is below 0x800. The lead bytes ED and F4 likewise can still produce surrogates
    // or values that are too large.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *codePoint = value;
    return size;
}

// Adds to what the text already holds, so a string split into several pieces by comments or CDATA
// sections is joined by repeated calls. Decoding goes on after an overflow, so the rest of an
// overlong string is still checked for valid UTF-8.
static const char* textAppendUtf8(Text* text, const unsigned char* p, const unsigned char* end) {
    while (p < end) {
        uint32_t codePoint;
        size_t size = decodeUtf8(p, end, &codePoint);
        if (size == 0) {
            return "a string is not valid UTF-8";
        }
        const char* error = textAppend(text, codePoint);
        if (error != NULL) {
            return error;
        }
        p += size;
    }
    return NULL;
}

// Which of the wanted keys a finished key text is.
typedef enum { kOtherKey, kExecutable, kIdentifier } WantedKey;

static WantedKey classifyKey(const Text* key) {
    // An overflowed key holds only its beginning, so its bytes must not be compared as if they
    // were the whole key.
    if (key->overflow) {
        return kOtherKey;
    }
    if (strcmp(key->bytes, kExecutableKey) == 0) {
        return kExecutable;
    }
    if (strcmp(key->bytes, kIdentifierKey) == 0) {
        return kIdentifier;
    }
    return kOtherKey;
}

// What the two wanted keys have been given so far.
typedef struct Found {
    // A wanted key is marked here even when its value turns out not to be a string, so a repeat is
    // refused in that case too. The kOtherKey slot gets set but is not consulted.
    int seen[3];       // indexed by WantedKey
    char* strings[3];  // indexed by WantedKey; NULL when not a string
} Found;

// Must run for a wanted key before its value is stored. Unwanted keys may repeat freely.
static const char* foundKey(Found* found, WantedKey key) {
    if (key != kOtherKey && found->seen[key]) {
        return key == kExecutable ? "CFBundleExecutable is given twice"
                                  : "CFBundleIdentifier is given twice";
    }
    found->seen[key] = 1;
    return NULL;
}

static const char* foundString(Found* found, WantedKey key, const Text* value) {
    if (value->overflow) {
        return key == kExecutable ? "CFBundleExecutable is too long"
                                  : "CFBundleIdentifier is too long";
    }
    // The length leaves out the terminator, so one more byte is allocated and copied with it. An
    // empty string therefore becomes a one-byte allocation and stays distinct from NULL, which
    // means that no string was given.
    char* copy = malloc(value->length + 1);
    if (copy == NULL) {
        return "out of memory";
    }
    memcpy(copy, value->bytes, value->length + 1);
    // foundKey refuses a second use of the same key, so this slot is normally still NULL and the
    // free does nothing.
    free(found->strings[key]);
    found->strings[key] = copy;
    return NULL;
}

static void foundClear(Found* found) {
    free(found->strings[kExecutable]);
    free(found->strings[kIdentifier]);
    // Zeroing leaves NULL pointers behind, so clearing a second time is harmless.
    memset(found, 0, sizeof *found);
}

// ---------------------------------------------------------------------------------------
// Binary form.

typedef struct Binary {
    // Borrowed from the caller of readBinary; the strings taken from it are copied before they are
    // kept.
    const unsigned char* data;
    size_t objectsEnd;  // the offset table's start: every object lies in [8, objectsEnd)
    unsigned offsetSize;
    unsigned refSize;
    uint64_t objectCount;
    size_t tableOffset;
} Binary;

// The size must be at most 8, or the leading bytes would be shifted out. The two bytes 01 02 give
// 1 * 256 + 2 = 258.
static uint64_t readBigEndian(const unsigned char* p, unsigned size) {
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// readTrailer applies this to both sizes, which also rules out a zero divisor in its table check
// and in the entry count check of readBinary.
static int isIntegerSize(unsigned size) {
    return size == 1 || size == 2 || size == 4 || size == 8;
}

static size_t objectOffset(const Binary* binary, uint64_t index) {
    // The index is below objectCount and every table entry was checked in readTrailer.
    return (size_t)readBigEndian(binary->data + binary->tableOffset + index * binary->offsetSize,
                                 binary->offsetSize);
}

static const char* readTrailer(Binary* binary, size_t length, uint64_t* top) {
    // The smallest accepted length is 8 + 32 + 2 = 42 bytes: header, trailer, one object byte and
    // one offset byte. With that settled, the trailer can be addressed from the end of the data.
    if (length < kBinaryHeaderSize + kBinaryTrailerSize + 2 ||
        memcmp(binary->data, "bplist00", kBinaryHeaderSize) != 0) {
        return "not a binary property list of a known version";
    }
    const unsigned char* trailer = binary->data + length - kBinaryTrailerSize;
    binary->offsetSize = trailer[6];
    binary->refSize = trailer[7];
    binary->objectCount = readBigEndian(trailer + 8, 8);
    *top = readBigEndian(trailer + 16, 8);
    uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    size_t tableEnd = length - kBinaryTrailerSize;
    if (!isIntegerSize(binary->offsetSize) || !isIntegerSize(binary->refSize)) {
        return "the trailer gives an impossible integer size";
    }
    // At least one object is required, and the root index must be one of them, because readBinary
    // passes it straight to objectOffset.
    if (binary->objectCount == 0 || *top >= binary->objectCount) {
        return "the trailer gives an impossible object count";
    }
    // The order of these tests matters: the subtraction is only meaningful once tableOffset is
    // known not to exceed tableEnd. Dividing the room left, instead of multiplying the count,
    // keeps a huge 64-bit count from wrapping around. With 10 bytes of room and 2-byte offsets, 5
    // objects pass and 6 fail.
    if (tableOffset <= kBinaryHeaderSize || tableOffset > tableEnd ||
        binary->objectCount > (tableEnd - tableOffset) / binary->offsetSize) {
        return "the offset table lies outside the file";
    }
    binary->tableOffset = (size_t)tableOffset;
    binary->objectsEnd = (size_t)tableOffset;
    // Checking each entry once up front lets objectOffset be used later without a test, provided
    // the index is below objectCount. The offset must also stay under objectsEnd, so readMarker
    // can read at least the marker byte.
    for (uint64_t i = 0; i < binary->objectCount; ++i) {
        size_t offset = objectOffset(binary, i);
        if (offset < kBinaryHeaderSize || offset >= binary->objectsEnd) {
            return "an object offset lies outside the file";
        }
    }
    return NULL;
}

// Reads the marker of the object at `offset`: its type (high nibble) and its count, which
// follows as an integer object when the low nibble is 0xF. `*body` is where its contents
// start; the count is not yet checked against the space left.
static const char* readMarker(const Binary* binary, size_t offset, unsigned* type, uint64_t* count,
                              size_t* body) {
    // The bytes 5F 10 14 show the long form: type 5 with low nibble F, then an integer marker 10
    // for a length of one byte, then 14, so the count is 20 and the body starts three bytes after
    // the offset. The short form 53 gives count 3 and a body one byte on.
    unsigned char marker = binary->data[offset];
    *type = marker >> 4;
    *count = marker & 0x0F;
    *body = offset + 1;
    if (*count != 0x0F) {
        return NULL;
    }
    if (*body >= binary->objectsEnd || (binary->data[*body] & 0xF0) != 0x10 ||
        (binary->data[*body] & 0x0F) > 3) {
        return "an object's length is not an integer";
    }
    // The low nibble is a power of two, 0 to 3 after the test above, so the length takes 1, 2, 4
    // or 8 bytes.
    unsigned size = 1u << (binary->data[*body] & 0x0F);
    // The body is already known to lie below objectsEnd, so this subtraction cannot wrap. On
    // success the body is at most objectsEnd, which readString and readBinary rely on when they
    // subtract it.
    if (binary->objectsEnd - *body - 1 < size) {
        return "an object's length lies outside the file";
    }
    *count = readBigEndian(binary->data + *body + 1, size);
    *body += 1 + size;
    return NULL;
}

// Decodes the string object `index` into `text` (ASCII or UTF-16 big-endian). `*budget`
// bounds the bytes decoded over the whole file, so keys sharing one large object cannot turn
// a small file into a long read. Sets `*isString` to 0 for other object types.
static const char* readString(const Binary* binary, uint64_t index, Text* text, int* isString,
                              size_t* budget) {
    unsigned type;
    uint64_t count;
    size_t body;
    const char* error = readMarker(binary, objectOffset(binary, index), &type, &count, &body);
    if (error != NULL) {
        return error;
    }
    // The reset comes before the type test, so the text is empty, not left over from an earlier
    // string, when the object is of another type.
    textReset(text);
    *isString = type == 0x5 || type == 0x6;
    if (!*isString) {
        return NULL;
    }
    size_t available = binary->objectsEnd - body;
    size_t unit = type == 0x5 ? 1 : 2;
    // The count is in characters for ASCII and in 16-bit units for UTF-16, and may be any 64-bit
    // number. Comparing it with a quotient means the multiplication below cannot overflow.
    if (count > available / unit) {
        return "a string lies outside the file";
    }
    size_t bytes = (size_t)count * unit;
    // Charged before decoding. In a file of 5000 bytes, five keys that share one 1000-byte string
    // use up the budget, and the sixth is refused.
    if (bytes > *budget) {
        return "the dictionary's keys read far more than the file holds";
    }
    *budget -= bytes;
    const unsigned char* p = binary->data + body;
    if (type == 0x5) {
        for (size_t i = 0; i < bytes; ++i) {
            if (p[i] == 0) {
                return "a string holds U+0000";
            }
            if (p[i] >= 0x80) {
                return "an ASCII string holds a byte above 127";
            }
            // The result can be ignored: bytes 1 to 127 are the only ones that get here, and
            // textAppend does not refuse them.
            textAppend(text, p[i]);
        }
        return NULL;
    }
    // The byte total is even, so the second byte of each unit is within the string.
    for (size_t i = 0; i < bytes; i += 2) {
        uint32_t unitValue = (uint32_t)(p[i] << 8 | p[i + 1]);
        // A low surrogate is valid only right after a high one, and that case is consumed in the
        // branch below, so meeting one here means it stands alone.
        if (unitValue >= 0xDC00 && unitValue <= 0xDFFF) {
            return "a UTF-16 string holds an unpaired surrogate";
        }
        if (unitValue >= 0xD800 && unitValue <= 0xDBFF) {
            if (i + 3 >= bytes) {
                return "a UTF-16 string holds an unpaired surrogate";
            }
            uint32_t low = (uint32_t)(p[i + 2] << 8 | p[i + 3]);
            if (low < 0xDC00 || low > 0xDFFF) {
                return "a UTF-16 string holds an unpaired surrogate";
            }
            // Joins the two halves, ten bits each: D83D DE00 becomes 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The extra step of two bytes afterwards skips the low half, which
            // would otherwise be refused as unpaired on the next turn.
            unitValue = 0x10000 + ((unitValue - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        error = textAppend(text, unitValue);
        if (error != NULL) {
            return error;
        }
    }
    return NULL;
}

static const char* readBinary(const unsigned char* data, size_t length, Found* found) {
    Binary binary = {.data = data};
    uint64_t top;
    const char* error = readTrailer(&binary, length, &top);
    if (error != NULL) {
        return error;
    }
    unsigned type;
    uint64_t count;
    size_t body;
    error = readMarker(&binary, objectOffset(&binary, top), &type, &count, &body);
    if (error != NULL) {
        return error;
    }
    if (type != 0xD) {
        return "the root is not a dictionary";
    }
    // Each entry takes two references, one for its key and one for its value. This bound is what
    // keeps the reads in the loop below inside the object area.
    if (count > (binary.objectsEnd - body) / (2 * binary.refSize)) {
        return "the root dictionary lies outside the file";
    }
    // All key references come first, followed by all value references in the same order. With
    // three entries and one-byte references, the keys sit at body to body + 2 and the value of the
    // first key at body + 3.
    const unsigned char* keys = data + body;
    const unsigned char* values = keys + count * binary.refSize;
    // One budget is shared by all keys and wanted values, so the decoding work is bounded by the
    // file's length however many references point at the same string.
    size_t budget = length;
    Text text;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t keyIndex = readBigEndian(keys + i * binary.refSize, binary.refSize);
        uint64_t valueIndex = readBigEndian(values + i * binary.refSize, binary.refSize);
        // References come straight from the file, while objectOffset does no check of its own, so
        // both must be tested before use.
        if (keyIndex >= binary.objectCount || valueIndex >= binary.objectCount) {
            return "a dictionary entry refers to a missing object";
        }
        int isString;
        error = readString(&binary, keyIndex, &text, &isString, &budget);
        if (error != NULL) {
            return error;
        }
        if (!isString) {
            return "a dictionary key is not a string";
        }
        WantedKey wanted = classifyKey(&text);
        // Values of other keys are not decoded; only their reference has been checked.
        if (wanted == kOtherKey) {
            continue;
        }
        error = foundKey(found, wanted);
        if (error == NULL) {
            error = readString(&binary, valueIndex, &text, &isString, &budget);
        }
        // A wanted key with a number, array or other object as its value leaves the string NULL
        // and the read goes on.
        if (error == NULL && isString) {
            error = foundString(found, wanted, &text);
        }
        if (error != NULL) {
            return error;
        }
    }
    return NULL;
}

// ---------------------------------------------------------------------------------------
// XML form.

typedef enum {
    kNoElement,
    kPlist,
    kDict,
    kArray,
    kKey,
    kString,
    kInteger,
    kReal,
    kTrue,
    kFalse,
    kDate,
    kData,
} Element;

// Indexed by Element, so the order must match the enum. The empty first entry stands for
// kNoElement and is skipped by the search in readElementName.
static const char* const kElementNames[] = {
    "",        "plist", "dict", "array", "key",  "string",
    "integer", "real",  "true", "false", "date", "data",
};

// Relies on the enum order: plist, dict and array come before kKey, and each element from kKey on
// holds text and no child elements. A new element has to be placed on the right side of that
// border.
static int holdsText(Element element) {
    return element >= kKey;
}

typedef enum { kEndOfInput, kText, kCData, kOpen, kClose } TokenKind;

typedef struct Token {
    TokenKind kind;
    // Both pointers lead into the input, which is not NUL-terminated at these places, and entities
    // in the text are still undecoded. They are set only for kText and kCData.
    const unsigned char* start;  // text, or character data without its markers
    const unsigned char* end;
    Element element;  // kOpen, kClose
    int empty;        // kOpen written as <name/>
} Token;

typedef struct Xml {
    const unsigned char* p;
    const unsigned char* end;
} Xml;

static int isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

static int isNameCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '.' || c == '-';
}

// Compares the remaining size first, so it can be asked at any cursor position, including the end
// of the input. It does not move the cursor.
static int startsWith(const Xml* xml, const char* prefix) {
    size_t size = strlen(prefix);
    return (size_t)(xml->end - xml->p) >= size && memcmp(xml->p, prefix, size) == 0;
}

// Moves past the first `terminator` at or after the cursor; 0 when there is none.
static int skipPast(Xml* xml, const char* terminator) {
    size_t size = strlen(terminator);
    // Advances one byte at a time, so overlapping beginnings are handled: in "]]]>" the terminator
    // "]]>" is found at the second bracket.
    while ((size_t)(xml->end - xml->p) >= size) {
        if (memcmp(xml->p, terminator, size) == 0) {
            xml->p += size;
            return 1;
        }
        ++xml->p;
    }
    return 0;
}

static void skipSpace(Xml* xml) {
    while (xml->p < xml->end && isSpace(*xml->p)) {
        ++xml->p;
    }
}

static const char* readElementName(Xml* xml, Element* element) {
    const unsigned char* start = xml->p;
    while (xml->p < xml->end && isNameCharacter(*xml->p)) {
        ++xml->p;
    }
    size_t size = (size_t)(xml->p - start);
    // Starts at 1 so that an empty name, as in "< dict>" or "<>", matches nothing and is refused
    // instead of being taken for kNoElement.
    for (size_t i = 1; i < sizeof kElementNames / sizeof kElementNames[0]; ++i) {
        if (strlen(kElementNames[i]) == size && memcmp(kElementNames[i], start, size) == 0) {
            *element = (Element)i;
            return NULL;
        }
    }
    return "an element is not a property-list element";
}

// <!DOCTYPE ...>: an internal subset ("[") could declare entities, so it is refused.
static const char* skipDocumentType(Xml* xml) {
    while (xml->p < xml->end) {
        unsigned char c = *xml->p++;
        if (c == '>') {
            return NULL;
        }
        if (c == '[') {
            return "the document type declares its own entities";
        }
        // A quoted literal is skipped as a unit, since a '>' or '[' inside it does not belong to
        // the declaration's own structure.
        if (c == '"' || c == '\'') {
            const unsigned char* close = memchr(xml->p, c, (size_t)(xml->end - xml->p));
            if (close == NULL) {
                break;
            }
            xml->p = close + 1;
        }
    }
    return "the document type is not closed";
}

// Attributes (the plist element's version) are checked for shape and otherwise ignored.
static const char* skipAttributes(Xml* xml, int* empty) {
    for (;;) {
        // Remembers whether white space came before this attribute, because two attributes must be
        // separated. No space is needed before the closing ">" or "/>".
        int spaced = xml->p < xml->end && isSpace(*xml->p);
        skipSpace(xml);
        if (startsWith(xml, "/>")) {
            xml->p += 2;
            *empty = 1;
            return NULL;
        }
        if (startsWith(xml, ">")) {
            xml->p += 1;
            *empty = 0;
            return NULL;
        }
        if (!spaced || xml->p >= xml->end || !isNameCharacter(*xml->p)) {
            return "a tag is malformed";
        }
        while (xml->p < xml->end && isNameCharacter(*xml->p)) {
            ++xml->p;
        }
        skipSpace(xml);
        if (!startsWith(xml, "=")) {
            return "a tag is malformed";
        }
        ++xml->p;
        skipSpace(xml);
        if (xml->p >= xml->end || (*xml->p != '"' && *xml->p != '\'')) {
            return "a tag is malformed";
        }
        unsigned char quote = *xml->p++;
        const unsigned char* close = memchr(xml->p, quote, (size_t)(xml->end - xml->p));
        // The search for '<' stops at the closing quote. A '<' inside a value is refused, which
        // also stops a missing quote from swallowing later tags.
        if (close == NULL || memchr(xml->p, '<', (size_t)(close - xml->p)) != NULL) {
            return "a tag is malformed";
        }
        xml->p = close + 1;
    }
}

// The next text, character data or tag; comments, processing instructions and the document
// type are passed over.
static const char* nextToken(Xml* xml, Token* token) {
    for (;;) {
        if (xml->p >= xml->end) {
            token->kind = kEndOfInput;
            return NULL;
        }
        if (*xml->p != '<') {
            token->kind = kText;
            token->start = xml->p;
            const unsigned char* open = memchr(xml->p, '<', (size_t)(xml->end - xml->p));
            xml->p = open != NULL ? open : xml->end;
            token->end = xml->p;
            return NULL;
        }
        // The longer openings have to be tried before the plain "<" at the end of the loop. Any
        // other "<!" construct ends up there and fails, as '!' cannot begin a name.
        if (startsWith(xml, "<!--")) {
            // Stepping over the whole opening first keeps its own dashes from counting towards the
            // end, so "<!-->" is not a closed comment.
            xml->p += 4;
            if (!skipPast(xml, "-->")) {
                return "a comment is not closed";
            }
            continue;
        }
        if (startsWith(xml, "<![CDATA[")) {
            xml->p += 9;
            token->kind = kCData;
            token->start = xml->p;
            if (!skipPast(xml, "]]>")) {
                return "character data is not closed";
            }
            // skipPast has moved beyond the three characters "]]>", so they are taken off again.
            token->end = xml->p - 3;
            return NULL;
        }
        if (startsWith(xml, "<!DOCTYPE")) {
            xml->p += 9;
            const char* error = skipDocumentType(xml);
            if (error != NULL) {
                return error;
            }
            continue;
        }
        if (startsWith(xml, "<?")) {
            xml->p += 2;
            if (!skipPast(xml, "?>")) {
                return "a processing instruction is not closed";
            }
            continue;
        }
        if (startsWith(xml, "</")) {
            xml->p += 2;
            token->kind = kClose;
            const char* error = readElementName(xml, &token->element);
            if (error != NULL) {
                return error;
            }
            skipSpace(xml);
            if (!startsWith(xml, ">")) {
                return "a tag is malformed";
            }
            ++xml->p;
            return NULL;
        }
        ++xml->p;
        token->kind = kOpen;
        const char* error = readElementName(xml, &token->element);
        if (error != NULL) {
            return error;
        }
        return skipAttributes(xml, &token->empty);
    }
}

// Appends text with its character references decoded: the five predefined entities and
// numeric references, nothing else.
static const char* appendXmlText(Text* text, const unsigned char* p, const unsigned char* end) {
    // Alternates between a plain run up to the next '&' and one reference, until no '&' is left.
    // "a&lt;b" appends "a", then '<', then "b".
    while (p < end) {
        const unsigned char* ampersand = memchr(p, '&', (size_t)(end - p));
        const unsigned char* plainEnd = ampersand != NULL ? ampersand : end;
        const char* error = textAppendUtf8(text, p, plainEnd);
        if (error != NULL || ampersand == NULL) {
            return error;
        }
        const unsigned char* semicolon = memchr(ampersand, ';', (size_t)(end - ampersand));
        // The longest distance needed is that of "&#x10FFFF;", where the semicolon stands 9 bytes
        // after the ampersand. The limit also keeps a lone '&' from pairing with a semicolon far
        // away.
        if (semicolon == NULL || semicolon - ampersand > 10) {
            return "an entity is not closed";
        }
        const char* name = (const char*)ampersand + 1;
        size_t size = (size_t)(semicolon - ampersand) - 1;
        static const struct {
            const char* name;
            char value;
        } kEntities[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        uint32_t codePoint = 0;
        int known = 0;
        for (size_t i = 0; i < sizeof kEntities / sizeof kEntities[0]; ++i) {
            if (strlen(kEntities[i].name) == size && memcmp(kEntities[i].name, name, size) == 0) {
                codePoint = (uint32_t)kEntities[i].value;
                known = 1;
            }
        }
        if (!known && size >= 2 && name[0] == '#') {
            // For "&#x41;" the name is "#x41" with size 4, so there are 2 digits and the loop
            // starts at index 2: 4 * 16 + 1 = 65, the letter A. For "&#65;" it starts at index 1
            // and counts in tens. Only a lower-case x marks hexadecimal.
            int hex = name[1] == 'x';
            size_t digits = hex ? size - 2 : size - 1;
            // Six digits reach at most 0xFFFFFF, so the sum below cannot overflow 32 bits. Zero,
            // surrogates and values that are too large are left for textAppend to refuse.
            known = digits > 0 && digits <= 6;
            for (size_t i = size - digits; known && i < size; ++i) {
                char c = name[i];
                uint32_t digit;
                if (c >= '0' && c <= '9') {
                    digit = (uint32_t)(c - '0');
                } else if (hex && c >= 'a' && c <= 'f') {
                    digit = (uint32_t)(c - 'a' + 10);
                } else if (hex && c >= 'A' && c <= 'F') {
                    digit = (uint32_t)(c - 'A' + 10);
                } else {
                    known = 0;
                    break;
                }
                codePoint = codePoint * (hex ? 16 : 10) + digit;
            }
        }
        if (!known) {
            return "an entity is not one of XML's own";
        }
        error = textAppend(text, codePoint);
        if (error != NULL) {
            return error;
        }
        p = semicolon + 1;
    }
    return NULL;
}

static int isBlank(const unsigned char* p, const unsigned char* end) {
    for (; p < end; ++p) {
        if (!isSpace(*p)) {
            return 0;
        }
    }
    return 1;
}

static const char* readXml(const unsigned char* data, size_t length, Found* found) {
    // Also stops UTF-16 text that has no byte-order mark, since its ASCII characters carry a zero
    // byte each.
    if (memchr(data, '\0', length) != NULL) {
        return "not a property list (it holds a NUL byte)";
    }
    Xml xml = {data, data + length};
    // A UTF-8 byte-order mark is stepped over; otherwise it would be taken for text before the
    // root and refused.
    if (length >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        xml.p += 3;
    }
    Element stack[kMiraboInfoPlistMaxDepth];
    size_t depth = 0;
    // With a plist element around the dictionary this becomes 2, without one 1. An element opened
    // while depth equals it is a key or value of the root; a deeper one belongs to a skipped
    // value.
    size_t rootDepth = 0;  // the stack depth of the root dictionary's entries, 0 before it
    int rootDone = 0;
    int expectingValue = 0;  // inside the root dictionary: a key was read, its value is next
    WantedKey pendingKey = kOtherKey;
    Text text;
    Text* collecting = NULL;  // the key or wanted string being read, if any
    int collectingValue = 0;

    for (;;) {
        Token token;
        const char* error = nextToken(&xml, &token);
        if (error != NULL) {
            return error;
        }
        // Taken before the switch changes the stack, so for an opening tag this is the element it
        // would stand in.
        Element parent = depth > 0 ? stack[depth - 1] : kNoElement;
        switch (token.kind) {
            case kEndOfInput:
                // The end is accepted only with all elements closed and a root dictionary seen, so
                // empty input fails here.
                return depth == 0 && rootDone ? NULL : "not a property list (it ends early)";
            case kText:
            case kCData:
                // One string can arrive as several tokens, for example "a<![CDATA[&]]>b", and each
                // is added in turn. Entities are decoded in ordinary text only; in CDATA an '&'
                // stands for itself.
                if (collecting != NULL) {
                    error = token.kind == kText
                                ? appendXmlText(collecting, token.start, token.end)
                                : textAppendUtf8(collecting, token.start, token.end);
                    if (error != NULL) {
                        return error;
                    }
                } else if (!holdsText(parent) &&
                           !(token.kind == kText && isBlank(token.start, token.end))) {
                    return depth == 0 && !rootDone ? "not a property list"
                                                   : "text stands between elements";
                }
                break;
            case kOpen: {
                Element element = token.element;
                if (holdsText(parent)) {
                    return "an element stands inside a text element";
                }
                if (rootDone) {
                    return "something follows the root dictionary";
                }
                if (rootDepth == 0) {
                    // Before the root dictionary: an optional <plist>, then <dict>.
                    if (element == kPlist && depth == 0 && !token.empty) {
                        stack[depth++] = element;
                        break;
                    }
                    if (element != kDict) {
                        return "the root is not a dictionary";
                    }
                    if (token.empty) {
                        rootDone = 1;  // <dict/>: an empty root, only </plist> may follow
                        break;
                    }
                    stack[depth++] = element;
                    rootDepth = depth;
                    break;
                }
                if (element == kPlist) {
                    return "a plist element stands inside another";
                }
                // The alternation of keys and values is enforced for the root dictionary alone.
                // Elements further down are checked only for balance, depth and misplaced text or
                // children.
                if (depth == rootDepth) {
                    if (!expectingValue && element != kKey) {
                        return "a dictionary value has no key";
                    }
                    if (expectingValue && element == kKey) {
                        return "a dictionary key has no value";
                    }
                    if (element == kKey) {
                        textReset(&text);
                        collecting = &text;
                        collectingValue = 0;
                        if (token.empty) {
                            // An empty tag produces no kClose token, so the steps of the closing
                            // case for a key are carried out here. The key is the empty string and
                            // still needs a value.
                            collecting = NULL;
                            pendingKey = classifyKey(&text);
                            error = foundKey(found, pendingKey);
                            if (error != NULL) {
                                return error;
                            }
                            expectingValue = 1;
                            break;
                        }
                    } else {
                        // The value counts as given once its opening tag is read. If it is a
                        // container, everything inside lies deeper than rootDepth and does not
                        // touch this flag.
                        expectingValue = 0;
                        // Only a string value of a wanted key is collected. Any other value goes
                        // on to the stack to be skipped, and its string stays NULL.
                        if (pendingKey != kOtherKey && element == kString) {
                            textReset(&text);
                            collecting = &text;
                            collectingValue = 1;
                            if (token.empty) {
                                collecting = NULL;
                                error = foundString(found, pendingKey, &text);
                                if (error != NULL) {
                                    return error;
                                }
                                break;
                            }
                        }
                        // Leaves before the push, since an empty element has no closing tag to
                        // take it off the stack again.
                        if (token.empty) {
                            break;
                        }
                    }
                } else if (token.empty) {
                    break;
                }
                // Must precede the push, as the stack has exactly this many slots.
                if (depth == kMiraboInfoPlistMaxDepth) {
                    return "elements are nested too deeply";
                }
                stack[depth++] = element;
                break;
            }
            case kClose:
                if (depth == 0 || stack[depth - 1] != token.element) {
                    return "a closing tag does not match";
                }
                --depth;
                // While a text is being collected no child element can open, so the tag closing
                // now is the one of that key or string.
                if (collecting != NULL) {
                    collecting = NULL;
                    if (collectingValue) {
                        error = foundString(found, pendingKey, &text);
                    } else {
                        // pendingKey has to survive until the value that follows is closed,
                        // because foundString files the value under it.
                        pendingKey = classifyKey(&text);
                        error = foundKey(found, pendingKey);
                        expectingValue = 1;
                    }
                    if (error != NULL) {
                        return error;
                    }
                } else if (rootDepth != 0 && depth == rootDepth - 1 && !rootDone) {
                    // The root dictionary itself closed.
                    if (expectingValue) {
                        return "a dictionary key has no value";
                    }
                    rootDone = 1;
                }
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------

const char* miraboReadInfoPlist(const unsigned char* data, size_t length, MiraboBundleInfo* info) {
    // The old pointers are overwritten, not freed, so an info that still holds strings must be
    // cleared before it is passed in again. Setting them first means both are NULL after any
    // error.
    info->executable = NULL;
    info->identifier = NULL;
    if (length > kMiraboInfoPlistMaxBytes) {
        return "the file is too large for an Info.plist";
    }
    Found found;
    memset(&found, 0, sizeof found);
    const char* error;
    // Only the family name is compared here; readTrailer demands the full "bplist00", so another
    // binary version gets a fitting error instead of being parsed as XML.
    if (length >= 6 && memcmp(data, "bplist", 6) == 0) {
        error = readBinary(data, length, &found);
    } else if (length >= 2 &&
               ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE))) {
        error = "an XML property list not in UTF-8";
    } else {
        error = readXml(data, length, &found);
    }
    if (error != NULL) {
        foundClear(&found);
        return error;
    }
    // Ownership passes to the caller here; Found is simply dropped without foundClear, which would
    // free the strings just handed over.
    info->executable = found.strings[kExecutable];
    info->identifier = found.strings[kIdentifier];
    return NULL;
}

void miraboBundleInfoClear(MiraboBundleInfo* info) {
    // Works on an info left by a failed read too, as free accepts NULL. Resetting the fields
    // allows a second call.
    free(info->executable);
    free(info->identifier);
    info->executable = NULL;
    info->identifier = NULL;
}

int miraboIsPlainFileName(const char* name) {
    // NULL is treated like an empty name and gives 0; the length test then ends the expression
    // before strchr or strcmp could see the null pointer. The length is counted in bytes, not
    // characters, and names such as "..." or ".app" pass.
    size_t length = name != NULL ? strlen(name) : 0;
    return length > 0 && length <= kMaxNameBytes && strchr(name, '/') == NULL &&
           strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}
