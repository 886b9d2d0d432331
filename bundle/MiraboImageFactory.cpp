/*
 * Recolours palette PNGs at byte level and hands out the images and cursors made from them. A
 * request takes the resource bytes kept in FactoryState, finds the palette, turns its entries in a
 * copy, rewrites the chunk's CRC and only then builds an image. Cursors build on the shared cursor
 * image, and the overlay cursors add a second picture on top. A hue change drops what was drawn in
 * the current hue; a new resource directory also drops the bytes and the one-image cache.
 */
#include "bundle/MiraboImageFactory.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

// ---------------------------------------------------------------------------------------
// CRC-32 as PNG chunks use it.

namespace {

unsigned long crcTable[256];

const unsigned long* builtCrcTable() {
    // The static's initialiser runs once, before the first lookup can read the table; the comma
    // expression merely gives it a value to hold. make_crc_table() must therefore not come back
    // through here, as it would re-enter its own initialisation.
    static const bool built = (make_crc_table(), true);
    (void)built;
    return crcTable;
}

}  // namespace

extern "C" void make_crc_table(void) {
    // The remainder of each byte value, worked bit by bit with the reflected polynomial:
    // the low bit of the register is the highest power of x.
    for (unsigned long byte = 0; byte < 256; ++byte) {
        unsigned long r = byte;
        for (int bit = 0; bit < 8; ++bit) {
            // For byte 0x80, seven shifts bring the register to 1, and the eighth step shifts that
            // out and leaves the polynomial itself, so crcTable[128] is 0xEDB88320.
            r = (r & 1) ? (r >> 1) ^ 0xEDB88320UL : r >> 1;
        }
        crcTable[byte] = r;
    }
}

// Neither the starting ones nor the final complement are applied here, so a long run can be fed in
// pieces by passing each answer on as the next c. With len 0 the register comes back unchanged.
extern "C" unsigned long update_crc(unsigned long c, unsigned char* buf, int len) {
    const unsigned long* table = builtCrcTable();
    for (int i = 0; i < len; ++i) {
        // The register's low byte, mixed with the next data byte, picks the remainder, and the
        // other bytes move down by one. The mask keeps the index within 0 to 255 even where
        // unsigned long has 64 bits.
        c = table[(c ^ buf[i]) & 0xFF] ^ (c >> 8);
    }
    return c;
}

extern "C" unsigned long crc(unsigned char* buf, int len) {
    return update_crc(0xFFFFFFFFUL, buf, len) ^ 0xFFFFFFFFUL;
}

// ---------------------------------------------------------------------------------------

namespace {

constexpr int kHeadLength = 8;  // big-endian data length, then the type
constexpr int kCrcLength = 4;

std::uint32_t readBigEndian(const unsigned char* p) {
    // Each byte is widened to unsigned before the shift, because as an int a first byte of 0x80 or
    // more would reach the sign bit. Bytes 00 00 03 00 give 768, the length of a full palette of
    // 256 entries.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void writeBigEndian(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The factory's process-wide values; they live until the process ends.
struct FactoryState {
    std::optional<std::string> resourceDirectory;
    std::shared_ptr<const tk::Data> iconData;
    std::shared_ptr<const tk::Data> cursorData;
    double cursorHue = 0.0;
    std::shared_ptr<tk::Image> cursorImage;
    std::shared_ptr<tk::Cursor> cursor;
    std::shared_ptr<tk::Cursor> cursorH;
    std::shared_ptr<tk::Cursor> cursorV;
    std::shared_ptr<tk::Cursor> cursorHV;
    std::shared_ptr<tk::Cursor> cursorJog;
    // Separate from the current hue: cacheHue says which hue this image has, and means something
    // only while cache is set.
    std::shared_ptr<tk::Image> cache;
    double cacheHue = 0.0;

    // Covers exactly what depends on cursorHue. The raw bytes hold for every hue and the cache
    // carries its own, so both stay. Cursors already handed out live on through their shared
    // pointers.
    void forgetCursors() {
        cursorImage.reset();
        cursor.reset();
        cursorH.reset();
        cursorV.reset();
        cursorHV.reset();
        cursorJog.reset();
    }
};

FactoryState& state() {
    // Never destroyed: a host may still draw a cursor while the process exits.
    static auto* s = new FactoryState;
    return *s;
}

const tk::Point kHotSpot{7, 7};
constexpr double kCursorSide = 16;

std::optional<std::string> imagePath(const std::string& name) {
    const FactoryState& s = state();
    // The named folder's path is returned without a look at the disk; a missing file shows only
    // when it is opened.
    if (s.resourceDirectory) {
        return *s.resourceDirectory + "/" + name + ".png";
    }
    std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
    if (!bundle) {
        return std::nullopt;
    }
    return bundle->pathForResource(name, "png");
}

std::shared_ptr<const tk::Data> readImageResource(const std::string& name) {
    std::optional<std::string> path = imagePath(name);
    if (!path) {
        return nullptr;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    auto bytes = std::make_shared<tk::Data>((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    if (in.bad()) {
        return nullptr;
    }
    return bytes;
}

// Sizes beyond what the search's signed 32-bit length can name are searched in their first
// part only; no image resource comes near that.
std::int32_t searchLength(const tk::Data& data) {
    constexpr std::size_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(data.size() < kMax ? data.size() : kMax);
}

}  // namespace

bool MiraboImageFactory::isPng(const unsigned char* bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

const unsigned char* MiraboImageFactory::findPaletteIn(const unsigned char* bytes,
                                                       std::int32_t length) {
    if (bytes == nullptr) {
        return nullptr;
    }
    // 64-bit positions: a hostile length field near 2^32 must not wrap around.
    const std::int64_t end = length;
    // Chunks begin right behind the 8-byte signature.
    std::int64_t position = 8;
    while (position < end && position + kHeadLength <= end) {
        const unsigned char* chunk = bytes + position;
        // A chunk at 8 with 13 data bytes ends at 8 + 8 + 13 + 4 = 33, where the next one begins.
        // Even an empty chunk advances by 12, so the loop must end.
        std::int64_t next = position + kHeadLength + readBigEndian(chunk) + kCrcLength;
        if (std::memcmp(chunk + 4, "PLTE", 4) == 0) {
            // Answer only a palette that can be read, rewritten and checksummed in place.
            return next <= end ? chunk : nullptr;
        }
        position = next;
    }
    return nullptr;
}

unsigned char* MiraboImageFactory::findPaletteIn(unsigned char* bytes, std::int32_t length) {
    // The cast to const picks the other overload; without it this function would call itself
    // forever. Taking const off the answer is allowed because the caller's bytes were writable to
    // begin with.
    return const_cast<unsigned char*>(
        findPaletteIn(static_cast<const unsigned char*>(bytes), length));
}

void MiraboImageFactory::fixPaletteCRC(unsigned char* chunk) {
    std::uint32_t length = readBigEndian(chunk);
    // The type's 4 bytes are summed too, so length + 4 has to fit the int that crc() takes.
    if (length > static_cast<std::uint32_t>(std::numeric_limits<int>::max() - 4)) {
        return;  // no chunk of bytes this factory was given can be that long
    }
    // The sum covers type and data but not the length field. For 768 data bytes it runs over 772
    // bytes from chunk + 4 and is stored at chunk + 776.
    unsigned long sum = crc(chunk + 4, static_cast<int>(length) + 4);
    writeBigEndian(chunk + kHeadLength + length, static_cast<std::uint32_t>(sum));
}

void MiraboImageFactory::changeHueTo(double hue, unsigned char* triple) {
    double r = triple[0] / 255.0;
    double g = triple[1] / 255.0;
    double b = triple[2] / 255.0;
    double v = std::fmax(r, std::fmax(g, b));
    if (v == 0) {
        return;  // black
    }
    double m = std::fmin(r, std::fmin(g, b));
    if (v == m) {
        return;  // a grey has no hue to change
    }
    // The early returns guarantee v > m >= 0, so there is no division by zero and s lies above 0
    // and at most at 1.
    double s = (v - m) / v;
    double x = hue / 10.0;
    // i is the sixth of the circle and f, below, the way through it: hue 25 gives x = 2.5, i = 2
    // and f = 0.5.
    double i = std::floor(x);
    // Outside the colour circle (and for NaN) the old values stay, and they would survive
    // the conversion back exactly.
    if (!(i >= 0 && i <= 5)) {
        return;
    }
    double f = x - i;
    double p = (1 - s) * v;
    double q = (1 - f * s) * v;
    double t = (1 - (1 - f) * s) * v;
    // v is the strongest component, p the weakest, and q falls or t rises between them across the
    // sector. Pure red (255, 0, 0) at hue 15 has i = 1, f = 0.5, s = 1, so r = q = 0.5, g = 1, b =
    // 0, stored as (127, 255, 0).
    switch (static_cast<int>(i)) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    auto store = [](double component) {
        // Truncated toward zero, not rounded.
        int value = static_cast<int>(component * 255.0);
        return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
    };
    triple[0] = store(r);
    triple[1] = store(g);
    triple[2] = store(b);
}

void MiraboImageFactory::changeHueTo(double hue, Palette palette) {
    // Whole division leaves one or two trailing bytes untouched, though the CRC still covers them.
    std::uint32_t entries = readBigEndian(palette.chunk) / 3;
    unsigned char* entry = palette.chunk + kHeadLength;
    for (std::uint32_t n = 0; n < entries; ++n, entry += 3) {
        changeHueTo(hue, entry);
    }
    // Has to come after the last entry is changed, since the sum is taken over the new colours.
    fixPaletteCRC(palette.chunk);
}

std::shared_ptr<tk::Image> MiraboImageFactory::imageFromData(const tk::Data* data, double hue) {
    if (data == nullptr) {
        return nullptr;
    }
    // The size test must come first, because isPng() reads 8 bytes unconditionally.
    if (data->size() < 8 || !isPng(data->data())) {
        tk::log("Icon is not a PNG file!");
        return nullptr;
    }
    const unsigned char* palette = findPaletteIn(data->data(), searchLength(*data));
    if (palette == nullptr) {
        tk::log("Icon has no palette!");
        return nullptr;
    }
    // A fresh copy every time, so that each hue starts from the palette the resource holds.
    tk::Data copy = *data;
    // The palette was found in the original bytes, so its offset is carried over to the copy;
    // writing through the found pointer would alter the kept resource.
    changeHueTo(hue, Palette{copy.data() + (palette - data->data())});
    return tk::Image::fromData(copy);
}

std::shared_ptr<const tk::Data> MiraboImageFactory::iconData() {
    FactoryState& s = state();
    if (!s.iconData) {
        s.iconData = readImageResource("mr");
    }
    return s.iconData;
}

std::shared_ptr<const tk::Data> MiraboImageFactory::cursorData() {
    FactoryState& s = state();
    if (!s.cursorData) {
        s.cursorData = readImageResource("mrc");
    }
    return s.cursorData;
}

void MiraboImageFactory::setHue(double hue) {
    FactoryState& s = state();
    s.cursorHue = hue;
    // The cache stays, since a lookup there compares its own hue.
    s.forgetCursors();
}

std::shared_ptr<tk::Image> MiraboImageFactory::iconWithHue(double hue) {
    return imageFromData(iconData().get(), hue);
}

std::shared_ptr<tk::Image> MiraboImageFactory::cursorWithHue(double hue) {
    return imageFromData(cursorData().get(), hue);
}

std::shared_ptr<tk::Image> MiraboImageFactory::cursorWithHue(double hue, bool keep) {
    FactoryState& s = state();
    // A hit is served whatever keep says. The hue must match exactly, and a null image never
    // counts as a hit, so a failed one is tried again.
    if (s.cache && s.cacheHue == hue) {
        return s.cache;
    }
    std::shared_ptr<tk::Image> image = cursorWithHue(hue);
    if (keep) {
        s.cacheHue = hue;
        s.cache = image;
    }
    return image;
}

std::shared_ptr<tk::Image> MiraboImageFactory::cursorImage() {
    FactoryState& s = state();
    if (!s.cursorImage) {
        s.cursorImage = cursorWithHue(s.cursorHue);
    }
    return s.cursorImage;
}

std::shared_ptr<tk::Cursor> MiraboImageFactory::cursor() {
    FactoryState& s = state();
    if (!s.cursor) {
        if (std::shared_ptr<tk::Image> image = cursorImage()) {
            // Made only when there is an image; otherwise the slot stays empty, null is answered
            // and the next call tries again.
            s.cursor = tk::make<tk::Cursor>(image, kHotSpot);
        }
    }
    return s.cursor;
}

std::shared_ptr<tk::Cursor> MiraboImageFactory::makeCursorWithOverlayNamed(
    const std::string& name) {
    std::optional<std::string> path = imagePath(name);
    std::shared_ptr<tk::Image> overlay = path ? tk::Image::fromFile(*path) : nullptr;
    // A missing piece leaves its part of the canvas as it is, so there is always a cursor.
    auto canvas = tk::make<tk::Image>(tk::Size{kCursorSide, kCursorSide});
    if (std::shared_ptr<tk::Image> image = cursorImage()) {
        // Copy replaces what the canvas holds, so it must precede the overlay, which would
        // otherwise be wiped out. Drawing on a new canvas keeps the shared cursor image free of
        // overlays.
        canvas->composite(*image, tk::Point{0, 0}, tk::CompositeOp::Copy);
    }
    if (overlay) {
        canvas->composite(*overlay, tk::Point{0, 0}, tk::CompositeOp::SourceOver);
    }
    return tk::make<tk::Cursor>(canvas, kHotSpot);
}

namespace {
// An overlay cursor in the current hue, made on first use and kept until the hue changes.
std::shared_ptr<tk::Cursor> overlayCursor(std::shared_ptr<tk::Cursor>& slot, const char* name) {
    if (!slot) {
        // The slot is a reference into FactoryState, so the assignment is what keeps the cursor.
        // One made without its overlay is kept just the same, until the hue or the resource
        // directory changes.
        slot = MiraboImageFactory::makeCursorWithOverlayNamed(name);
    }
    return slot;
}
}  // namespace

std::shared_ptr<tk::Cursor> MiraboImageFactory::cursorH() {
    return overlayCursor(state().cursorH, "CursorH");
}

std::shared_ptr<tk::Cursor> MiraboImageFactory::cursorV() {
    return overlayCursor(state().cursorV, "CursorV");
}

std::shared_ptr<tk::Cursor> MiraboImageFactory::cursorHV() {
    return overlayCursor(state().cursorHV, "CursorHV");
}

std::shared_ptr<tk::Cursor> MiraboImageFactory::cursorJog() {
    return overlayCursor(state().cursorJog, "CursorJog");
}

void MiraboImageFactory::setResourceDirectory(std::optional<std::string> directory) {
    FactoryState& s = state();
    s.resourceDirectory = std::move(directory);
    s.iconData.reset();
    s.cursorData.reset();
    s.forgetCursors();
    // Its hue could still match a later request, which would then get a picture from the previous
    // place.
    s.cache.reset();
    s.cacheHue = 0.0;
}
