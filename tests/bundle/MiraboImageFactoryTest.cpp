/*
 * Tests the recolouring of palette PNGs, from the CRC of a single chunk up to the cursors that the
 * factory keeps. Helpers build tiny PNGs byte by byte, and a strict libpng decoder confirms that a
 * rewritten palette still carries a matching CRC. Tests of the byte functions work on their own
 * buffers. Tests of images, icons and cursors use a fixture, because the factory's resource
 * directory, hue and kept images are static and outlive a test. The fixture also collects log
 * messages, since the reason for a missing image is reported only there.
 */
#include "bundle/MiraboImageFactory.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "tests/platform/foundation/TemporaryFolder.h"

namespace {

const std::string kImages = std::string(MIRABO_SOURCE_DIR) + "/resources/images";

// A file that cannot be opened gives empty data and no error, so a test that depends on the
// content should check for it first.
tk::Data readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return tk::Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using Rgb = std::array<unsigned char, 3>;

// ----- PNG fixtures, written byte by byte so that every field is under the test's control.

void putBigEndian(tk::Data& out, std::uint32_t v) {
    // PNG stores numbers with the high byte first: 13 becomes 00 00 00 0D.
    for (int shift : {24, 16, 8, 0}) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

std::uint32_t chunkCrc(const unsigned char* typeAndData, std::size_t length) {
    // The fixtures rely on the same crc function that is under test. The check value test and the
    // libpng decoder keep this from being circular. The cast is needed because crc takes a pointer
    // to non-const bytes.
    return static_cast<std::uint32_t>(
        crc(const_cast<unsigned char*>(typeAndData), static_cast<int>(length)));
}

void putChunk(tk::Data& out, const char* type, const tk::Data& body) {
    // The length field counts the body alone, while the CRC covers type and body but not the
    // length. A body of 3 bytes thus makes a chunk of 4 + 4 + 3 + 4 = 15 bytes.
    putBigEndian(out, static_cast<std::uint32_t>(body.size()));
    // Kept as an index and not as a pointer, because the insertions below may move the vector's
    // storage.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, chunkCrc(out.data() + start, 4 + body.size()));
}

// A zlib stream of one stored (uncompressed) block.
tk::Data storedZlib(const tk::Data& raw) {
    tk::Data z = {0x78, 0x01, 0x01};
    // A stored block gives its length in 16 bits, low byte first, followed by the complement. Two
    // raw bytes give 02 00 FD FF. The data must therefore stay below 65536 bytes.
    z.push_back(static_cast<std::uint8_t>(raw.size()));
    z.push_back(static_cast<std::uint8_t>(raw.size() >> 8));
    z.push_back(static_cast<std::uint8_t>(~raw.size()));
    z.push_back(static_cast<std::uint8_t>(~raw.size() >> 8));
    z.insert(z.end(), raw.begin(), raw.end());
    // The Adler-32 checksum that ends a zlib stream, taken over the uncompressed bytes. For two
    // zero bytes a stays 1 and b goes to 1 and then 2, which gives 00 02 00 01. Unlike the block
    // length, it is written high byte first.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(z, (b << 16) | a);
    return z;
}

// A palette PNG one pixel high that shows each palette entry once, left to right.
tk::Data palettePng(const std::vector<Rgb>& palette) {
    // The palette needs 1 to 256 entries: its size becomes the image width, which may not be 0,
    // and each pixel is a one-byte index.
    tk::Data out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    tk::Data header;
    putBigEndian(header, static_cast<std::uint32_t>(palette.size()));
    putBigEndian(header, 1);
    // Bit depth 8 with colour type 3 makes every pixel one byte that is looked up in the palette.
    header.insert(header.end(), {8, 3, 0, 0, 0});
    putChunk(out, "IHDR", header);
    tk::Data plte;
    for (const Rgb& e : palette) {
        plte.insert(plte.end(), e.begin(), e.end());
    }
    putChunk(out, "PLTE", plte);
    tk::Data row = {0};  // filter type none
    for (std::size_t i = 0; i < palette.size(); ++i) {
        row.push_back(static_cast<std::uint8_t>(i));
    }
    putChunk(out, "IDAT", storedZlib(row));
    putChunk(out, "IEND", {});
    return out;
}

// This is 33, the position of the palette chunk's length field. The type follows at 37, the first
// colour at 41.
constexpr std::size_t kPaletteOffset = 8 + 12 + 13;  // behind the signature and IHDR

// ----- A strict decoder: libpng with CRC errors fatal in critical and ancillary chunks.

struct Reader {
    // Borrowed from the caller of decodesStrictly, and has to live as long as the decoding.
    const tk::Data* data;
    // Never goes beyond the data's size, which keeps the subtraction in readBytes from wrapping
    // around.
    std::size_t position;
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding length to the position, so a huge length cannot
    // overflow. png_error does not return, so the copy below runs only when the bytes are there.
    if (length > reader->data->size() - reader->position) {
        png_error(png, "read past the end");
    }
    std::memcpy(out, reader->data->data() + reader->position, length);
    reader->position += length;
}

void failQuietly(png_structp png, png_const_charp) {
    // A libpng error handler must not return. This one jumps to the setjmp in decodesStrictly
    // without printing anything.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

bool decodesStrictly(const tk::Data& bytes) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, ignoreWarning);
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    Reader reader{&bytes, 0};
    std::vector<unsigned char> row(1 << 16);  // made before setjmp, never resized after
    // A local that changes between setjmp and longjmp has an indeterminate value after the jump
    // unless it is volatile.
    volatile bool decoded = false;
    // The first pass returns 0 and enters the block. An error in any libpng call inside comes back
    // here with 1, skips the block and still reaches the cleanup below.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, readBytes);
        png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
        png_read_info(png, info);
        // The row size is known only after png_read_info. An image with rows wider than the 65536
        // byte buffer counts as not decoded.
        if (png_get_rowbytes(png, info) <= row.size()) {
            for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
                png_read_row(png, row.data(), nullptr);
            }
            // Reading on to the end chunk makes damage behind the last row count as a failure too.
            png_read_end(png, endInfo);
            decoded = true;
        }
    }
    png_destroy_read_struct(&png, &info, &endInfo);
    return decoded;
}

// ----- The fixture: the factory reads the source tree's images, the log is captured.

class MiraboImageFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        MiraboImageFactory::setResourceDirectory(kImages);
        // Setting the hue, even to the value it already has, also drops the cursors kept from an
        // earlier test.
        MiraboImageFactory::setHue(0.0);
        tk::setLogSink([this](const std::string& m) { logged_.push_back(m); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture is destroyed.
        tk::setLogSink(nullptr);
        // A test may have pointed the factory at a temporary folder or at the bundle, so the
        // directory is put back along with the hue.
        MiraboImageFactory::setResourceDirectory(kImages);
        MiraboImageFactory::setHue(0.0);
    }
    std::vector<std::string> logged_;
};

std::uint32_t rgbOf(std::uint32_t argb) {
    return argb & 0xFFFFFF;
}

// Which of red (0), green (1) and blue (2) is strongest in a pixel.
int strongest(std::uint32_t argb) {
    int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // The comparisons are strict, so a tie for the strongest channel gives -1: yellow, with red
    // and green equal, is neither red nor green.
    return r > g && r > b ? 0 : g > r && g > b ? 1 : b > r && b > g ? 2 : -1;
}

// ----- CRC

TEST(MiraboImageFactoryPngCrcTest, MatchesTheStandardCheckValueAlsoInPieces) {
    // The array also holds a terminating zero; the length 9 leaves it out.
    unsigned char text[] = "123456789";
    EXPECT_EQ(crc(text, 9), 0xCBF43926UL);
    // update_crc works on the raw running value. The caller starts with all ones and inverts at
    // the end, both of which crc does by itself.
    unsigned long c = update_crc(0xFFFFFFFFUL, text, 4);
    c = update_crc(c, text + 4, 5);
    EXPECT_EQ(c ^ 0xFFFFFFFFUL, 0xCBF43926UL);
    make_crc_table();  // making the table again changes nothing
    EXPECT_EQ(crc(text, 9), 0xCBF43926UL);
    // Without any bytes, the all-ones start value and the final inversion cancel out to 0.
    EXPECT_EQ(crc(text, 0), 0UL);
}

// ----- Recolouring one triple

struct HueCase {
    const char* name;
    Rgb in;
    // The circle runs from 0 up to but not including 60, with red at 0, green at 20 and blue at
    // 40.
    double hue;
    Rgb out;
};

TEST(MiraboImageFactoryHueTest, TurnsATripleToTheHueKeepingBrightnessAndSaturation) {
    // The largest and smallest channel keep their values and only change places: {200, 100, 100}
    // at hue 40 becomes {100, 100, 200}. Hue 5 lies halfway between red and yellow, so green would
    // be 127.5 and is cut to 127. The exact answer for {251, 106, 106} at hue 0 would be 106, and
    // the expected 105 pins down that the computed fraction is cut off. A hue outside the circle,
    // or one that is not a number, leaves the triple alone.
    const HueCase cases[] = {
        {"red to green", {255, 0, 0}, 20.0, {0, 255, 0}},
        {"red to yellow", {255, 0, 0}, 10.0, {255, 255, 0}},
        {"red stays red", {255, 0, 0}, 0.0, {255, 0, 0}},
        {"red to cyan", {255, 0, 0}, 30.0, {0, 255, 255}},
        {"red to magenta", {255, 0, 0}, 50.0, {255, 0, 255}},
        {"halfway to yellow", {255, 0, 0}, 5.0, {255, 127, 0}},
        {"old hue plays no part", {0, 0, 255}, 0.0, {255, 0, 0}},
        {"half-saturated to blue", {200, 100, 100}, 40.0, {100, 100, 200}},
        {"truncated, not rounded", {251, 106, 106}, 0.0, {251, 105, 105}},
        {"hue 60 is outside", {200, 100, 100}, 60.0, {200, 100, 100}},
        {"negative hue is outside", {200, 100, 100}, -1.0, {200, 100, 100}},
        {"far outside", {12, 200, 90}, 1e300, {12, 200, 90}},
        {"not a number", {12, 200, 90}, std::nan(""), {12, 200, 90}},
    };
    for (const HueCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rgb triple = c.in;
        MiraboImageFactory::changeHueTo(c.hue, triple.data());
        EXPECT_EQ(triple, c.out);
    }
}

TEST(MiraboImageFactoryHueTest, BlackAndGreysNeverChange) {
    for (Rgb grey : {Rgb{0, 0, 0}, Rgb{128, 128, 128}, Rgb{1, 1, 1}, Rgb{255, 255, 255}}) {
        // Equal channels have no saturation, so there is no colour to turn, whichever part of the
        // circle the hue lies in.
        for (double hue : {0.0, 7.5, 20.0, 33.3, 59.9}) {
            SCOPED_TRACE(std::to_string(grey[0]) + " at hue " + std::to_string(hue));
            Rgb triple = grey;
            MiraboImageFactory::changeHueTo(hue, triple.data());
            EXPECT_EQ(triple, grey);
        }
    }
}

// ----- Finding and rewriting the palette

TEST(MiraboImageFactoryPaletteTest, FindsThePaletteBehindTheHeaderWithoutCheckingTheSignature) {
    tk::Data png = palettePng({{255, 0, 0}});
    EXPECT_TRUE(MiraboImageFactory::isPng(png.data()));
    // The answer points at the chunk's length field, not at its first colour, and Palette expects
    // the same position.
    EXPECT_EQ(MiraboImageFactory::findPaletteIn(png.data(), static_cast<int>(png.size())),
              png.data() + kPaletteOffset);
    // Spoils a byte of the signature. findPaletteIn steps over those 8 bytes unread, so telling
    // whether the data is a PNG at all is left to isPng.
    png[1] = 'Q';
    EXPECT_FALSE(MiraboImageFactory::isPng(png.data()));
    EXPECT_EQ(MiraboImageFactory::findPaletteIn(png.data(), static_cast<int>(png.size())),
              png.data() + kPaletteOffset);
}

TEST(MiraboImageFactoryPaletteTest, NeverAnswersAPaletteThatRunsPastTheEnd) {
    const tk::Data good = palettePng({{255, 0, 0}, {10, 20, 30}});
    // One past the palette's CRC: 33 + 12 + 6 = 51, with the two entries at 41 to 46 and the CRC
    // at 47 to 50.
    const std::size_t paletteEnd = kPaletteOffset + 12 + 6;
    // Replaces the four length bytes at the given position and keeps everything else, so the chunk
    // claims a size that the data does not have.
    auto withLength = [&](std::size_t at, std::uint32_t length) {
        tk::Data d(good.begin(), good.begin() + at);
        putBigEndian(d, length);
        d.insert(d.end(), good.begin() + at + 4, good.end());
        return d;
    };
    // Very large lengths are here because of overflow. Adding the 12 bytes of chunk overhead to
    // 0xFFFFFFFF in 32 bits gives 11, which would look like a small chunk that fits.
    struct Case {
        const char* name;
        tk::Data bytes;
        // 0 stands for the real size of the bytes; any other value is passed on as it is.
        std::int32_t length;
    } cases[] = {
        {"cut inside the palette's data", tk::Data(good.begin(), good.begin() + paletteEnd - 6), 0},
        {"cut inside the palette's CRC", tk::Data(good.begin(), good.begin() + paletteEnd - 1), 0},
        {"cut behind the palette's type", tk::Data(good.begin(), good.begin() + kPaletteOffset + 8),
         0},
        {"cut inside the palette's head", tk::Data(good.begin(), good.begin() + kPaletteOffset + 5),
         0},
        {"header length near 2^31", withLength(8, 0x7FFFFFF0), 0},
        {"header length 2^32 - 1", withLength(8, 0xFFFFFFFF), 0},
        {"palette length 2^32 - 1", withLength(kPaletteOffset, 0xFFFFFFFF), 0},
        {"palette longer than the rest", withLength(kPaletteOffset, 0x100), 0},
        {"negative length", good, -5},
        {"no room for a head", tk::Data(good.begin(), good.begin() + 8), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t length = c.length ? c.length : static_cast<std::int32_t>(c.bytes.size());
        EXPECT_EQ(MiraboImageFactory::findPaletteIn(c.bytes.data(), length), nullptr);
    }
}

TEST(MiraboImageFactoryPaletteTest, RecolouredPaletteCarriesTheRightCrcForAStrictDecoder) {
    const tk::Data source = palettePng({{255, 0, 0}, {0, 0, 0}, {128, 128, 128}, {200, 100, 100}});
    // The source has to pass first, or a result of the decoder after recolouring would say nothing
    // about the new CRC.
    ASSERT_TRUE(decodesStrictly(source));
    tk::Data bytes = source;
    unsigned char* chunk =
        MiraboImageFactory::findPaletteIn(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(chunk, nullptr);
    MiraboImageFactory::changeHueTo(20.0, MiraboImageFactory::Palette{chunk});

    // Red turns to green, black and grey stay, and {200, 100, 100} becomes {100, 200, 100}.
    const unsigned char want[] = {0, 255, 0, 0, 0, 0, 128, 128, 128, 100, 200, 100};
    EXPECT_EQ(0, std::memcmp(chunk + 8, want, sizeof want));
    // The CRC follows 8 bytes of length and type and 12 bytes of colours, so it starts at byte 20
    // of the chunk.
    std::uint32_t stored = (std::uint32_t{chunk[20]} << 24) | (std::uint32_t{chunk[21]} << 16) |
                           (std::uint32_t{chunk[22]} << 8) | chunk[23];
    EXPECT_EQ(stored, chunkCrc(chunk + 4, 4 + 12));
    EXPECT_TRUE(decodesStrictly(bytes));
    // Only the palette's data and CRC differ from the source.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The range left out is the 12 colour bytes and the 4 CRC bytes, from 8 to 24 within the
        // chunk.
        if (i < kPaletteOffset + 8 || i >= kPaletteOffset + 24) {
            ASSERT_EQ(bytes[i], source[i]) << "byte " << i;
        }
    }
    // The decoder is strict indeed: a palette changed without its CRC is refused.
    bytes[kPaletteOffset + 8] ^= 0x40;
    EXPECT_FALSE(decodesStrictly(bytes));
}

TEST(MiraboImageFactoryPaletteTest, HueOutsideTheCircleKeepsEntriesButRewritesTheCrc) {
    for (double hue : {60.0, -1.0}) {
        SCOPED_TRACE(hue);
        tk::Data bytes = palettePng({{255, 0, 0}, {200, 100, 100}});
        const tk::Data source = bytes;
        std::size_t crcAt = kPaletteOffset + 8 + 6;
        bytes[crcAt] ^= 0xFF;  // a wrong CRC shows that it is written, not left
        MiraboImageFactory::changeHueTo(hue,
                                        MiraboImageFactory::Palette{bytes.data() + kPaletteOffset});
        // The source was copied before the CRC was spoiled. Equality therefore shows both that the
        // entries stayed and that the right CRC was put back.
        EXPECT_EQ(bytes, source);
    }
}

TEST(MiraboImageFactoryPaletteTest, TrailingBytesOfAPaletteThatIsNotWholeEntriesStay) {
    // Six bytes make two whole entries, so a tail of one or two bytes gives chunk lengths of 7 and
    // 8, which 3 does not divide.
    for (tk::Data tail : {tk::Data{200}, tk::Data{200, 10}}) {
        SCOPED_TRACE(tail.size());
        tk::Data data = {255, 0, 0, 255, 0, 0};
        data.insert(data.end(), tail.begin(), tail.end());
        tk::Data chunk;
        putChunk(chunk, "PLTE", data);
        MiraboImageFactory::changeHueTo(20.0, MiraboImageFactory::Palette{chunk.data()});
        tk::Data want = {0, 255, 0, 0, 255, 0};
        want.insert(want.end(), tail.begin(), tail.end());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), chunk.begin() + 8));
        std::size_t crcAt = 8 + data.size();
        std::uint32_t stored = (std::uint32_t{chunk[crcAt]} << 24) |
                               (std::uint32_t{chunk[crcAt + 1]} << 16) |
                               (std::uint32_t{chunk[crcAt + 2]} << 8) | chunk[crcAt + 3];
        // The tail is not recoloured, but the CRC has to cover it all the same, since it covers
        // the whole data of the chunk.
        EXPECT_EQ(stored, chunkCrc(chunk.data() + 4, 4 + data.size()));
    }
}

// ----- Images from data

TEST_F(MiraboImageFactoryTest, ImageShowsTheNewHueAndTheSourceBytesStay) {
    const tk::Data source = palettePng({{255, 0, 0}, {0, 0, 0}, {128, 128, 128}});
    const tk::Data copy = source;
    // The same source serves both hues, so each call has to recolour a copy of its own. Otherwise
    // the second image would start from the first one's palette.
    auto green = MiraboImageFactory::imageFromData(&source, 20.0);
    auto blue = MiraboImageFactory::imageFromData(&source, 40.0);
    ASSERT_NE(green, nullptr);
    ASSERT_NE(blue, nullptr);
    // Pixel i shows palette entry i, so the pixels list the recoloured palette: green, then black
    // and grey unchanged.
    EXPECT_EQ(green->argbPixels(),
              (std::vector<std::uint32_t>{0xFF00FF00, 0xFF000000, 0xFF808080}));
    EXPECT_EQ(rgbOf(blue->pixelAt(0, 0)), 0x0000FFu);
    EXPECT_EQ(source, copy);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(MiraboImageFactoryTest, BadDataGivesNoImageAndSaysWhy) {
    const tk::Data good = palettePng({{255, 0, 0}, {0, 0, 255}});
    const tk::Data noPalette = readFile(kImages + "/CursorH.png");  // an RGBA image
    ASSERT_FALSE(noPalette.empty());
    struct Case {
        const char* name;
        tk::Data bytes;
        const char* message;  // null: nothing logged
    } cases[] = {
        {"empty", {}, "Icon is not a PNG file!"},
        {"shorter than a signature", tk::Data(good.begin(), good.begin() + 7),
         "Icon is not a PNG file!"},
        {"text", tk::Data(40, 'x'), "Icon is not a PNG file!"},
        {"no palette", noPalette, "Icon has no palette!"},
        {"cut inside the header", tk::Data(good.begin(), good.begin() + 20),
         "Icon has no palette!"},
        {"cut inside the palette", tk::Data(good.begin(), good.begin() + kPaletteOffset + 10),
         "Icon has no palette!"},
        {"cut inside the image data", tk::Data(good.begin(), good.end() - 16), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged_.clear();
        EXPECT_EQ(MiraboImageFactory::imageFromData(&c.bytes, 20.0), nullptr);
        // The last case still has its signature and its whole palette, so neither of the two
        // messages applies, and yet no image comes out.
        if (c.message) {
            EXPECT_EQ(logged_, std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(logged_.empty());
        }
    }
    // A null pointer means that there is no data to judge, so it stays silent, whereas empty data
    // is reported as not being a PNG.
    logged_.clear();
    EXPECT_EQ(MiraboImageFactory::imageFromData(nullptr, 20.0), nullptr);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(MiraboImageFactoryTest, EveryCutOfTheCursorGivesAnImageOrNothingWithinItsBytes) {
    // Each prefix lives in a buffer of exactly its size, so a read past the end shows under
    // AddressSanitizer or valgrind.
    std::shared_ptr<const tk::Data> full = MiraboImageFactory::cursorData();
    ASSERT_NE(full, nullptr);
    const unsigned char* plte =
        MiraboImageFactory::findPaletteIn(full->data(), static_cast<int>(full->size()));
    ASSERT_NE(plte, nullptr);
    // Adds the chunk's 12 bytes of overhead to its data length. The two low length bytes are
    // enough, because 256 entries take only 768 bytes.
    const std::size_t paletteEnd =
        (plte - full->data()) + 12 + ((plte[2] << 8) | plte[3]);  // a palette is short
    // The upper bound is included, so the uncut file goes through the same checks.
    for (std::size_t n = 0; n <= full->size(); ++n) {
        SCOPED_TRACE(n);
        logged_.clear();
        auto prefix = std::make_unique<tk::Data>(full->begin(), full->begin() + n);
        prefix->shrink_to_fit();
        auto image = MiraboImageFactory::imageFromData(prefix.get(), 0.0);
        if (n < 8) {
            EXPECT_EQ(logged_, std::vector<std::string>{"Icon is not a PNG file!"});
        } else if (n < paletteEnd) {
            EXPECT_EQ(logged_, std::vector<std::string>{"Icon has no palette!"});
        } else {
            EXPECT_TRUE(logged_.empty());
        }
        // From the end of the palette on, a cut may or may not give an image, so only the shorter
        // prefixes are held to a result. The whole file is checked behind the loop.
        if (n < paletteEnd) {
            EXPECT_EQ(image, nullptr);
        }
    }
    EXPECT_NE(MiraboImageFactory::imageFromData(full.get(), 0.0), nullptr);
}

// ----- Resources

TEST_F(MiraboImageFactoryTest, IconsInTwoHuesLeaveTheStoredIconAlone) {
    const tk::Data onDisk = readFile(kImages + "/mr.png");
    auto green = MiraboImageFactory::iconWithHue(20.0);
    auto blue = MiraboImageFactory::iconWithHue(40.0);
    ASSERT_NE(green, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(green, MiraboImageFactory::iconWithHue(20.0));  // a new image every call
    EXPECT_EQ(green->size(), (tk::Size{128, 128}));
    // A point of the badge left of the gesture trail.
    EXPECT_EQ(strongest(green->pixelAt(18, 64)), 1);
    EXPECT_EQ(strongest(blue->pixelAt(18, 64)), 2);
    EXPECT_EQ(strongest(MiraboImageFactory::iconWithHue(0.0)->pixelAt(18, 64)), 0);
    EXPECT_EQ(*MiraboImageFactory::iconData(), onDisk);
    // Recolouring overwrites colours and CRC in place, so the PNG keeps its length.
    EXPECT_EQ(green->pngData().size(), onDisk.size());
}

TEST_F(MiraboImageFactoryTest, TheArtworkIsPaletteBasedAndRecolourable) {
    for (const char* name : {"mr", "mrc"}) {
        SCOPED_TRACE(name);
        tk::Data png = readFile(kImages + "/" + name + ".png");
        // The colour type is byte 25: 8 bytes of signature, 8 of chunk head, 8 of width and
        // height, and 1 of bit depth come before it.
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[25], 3) << "colour type";
        const unsigned char* plte =
            MiraboImageFactory::findPaletteIn(png.data(), static_cast<int>(png.size()));
        ASSERT_NE(plte, nullptr);
        EXPECT_TRUE(decodesStrictly(png));
    }
    auto cursor = MiraboImageFactory::cursorImage();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->size(), (tk::Size{16, 16}));
    EXPECT_EQ(cursor->pixelAt(7, 7) >> 24, 0xFFu);  // the hot spot is on the picture
}

TEST_F(MiraboImageFactoryTest, AMissingResourceIsLookedForAgainOnTheNextRequest) {
    tktest::TemporaryFolder folder;
    MiraboImageFactory::setResourceDirectory(folder.path());
    EXPECT_EQ(MiraboImageFactory::iconData(), nullptr);
    EXPECT_EQ(MiraboImageFactory::iconWithHue(10.0), nullptr);
    EXPECT_TRUE(logged_.empty());  // no data is no image, without a message

    const tk::Data icon = readFile(kImages + "/mr.png");
    // The earlier failure must not have been remembered: the file appears under the same directory
    // setting, and the next request has to find it.
    folder.write("mr.png", std::string(icon.begin(), icon.end()));
    ASSERT_NE(MiraboImageFactory::iconData(), nullptr);
    EXPECT_EQ(*MiraboImageFactory::iconData(), icon);
    EXPECT_NE(MiraboImageFactory::iconWithHue(10.0), nullptr);

    folder.write("mrc.png", "not an image at all");
    EXPECT_EQ(MiraboImageFactory::cursorImage(), nullptr);
    EXPECT_EQ(MiraboImageFactory::cursor(), nullptr);
    // There is one message for cursorImage and one for cursor, because a failed image is not kept
    // and the second call tries again.
    EXPECT_EQ(logged_, std::vector<std::string>(2, "Icon is not a PNG file!"));
}

TEST_F(MiraboImageFactoryTest, FindsItsImagesInTheSuiteBundle) {
    std::shared_ptr<tk::Bundle> previous = tk::Bundle::suiteBundle();
    tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
    // Without a directory of its own, the factory looks in the suite bundle set above.
    MiraboImageFactory::setResourceDirectory(std::nullopt);
    std::shared_ptr<const tk::Data> icon = MiraboImageFactory::iconData();
    std::shared_ptr<tk::Cursor> jog = MiraboImageFactory::cursorJog();
    // Put back before the assertions, since a failing ASSERT leaves the test at once and the
    // bundle would stay set for later tests.
    tk::Bundle::setSuiteBundle(previous);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(*icon, readFile(kImages + "/mr.png"));
    ASSERT_NE(jog, nullptr);
    // The overlay came along too: its arrow head is opaque where the plain cursor is clear.
    auto overlay = tk::Image::fromFile(kImages + "/CursorJog.png");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(jog->image()->argbPixels().size(), overlay->argbPixels().size());
    // The overlay is opaque at this point, so the combined cursor must show exactly the overlay's
    // pixel there.
    EXPECT_EQ(jog->image()->pixelAt(15, 8), overlay->pixelAt(15, 8));
    EXPECT_EQ(overlay->pixelAt(15, 8) >> 24, 0xFFu);
}

// ----- Cursors and the caches

TEST_F(MiraboImageFactoryTest, CursorsAreKeptUntilTheHueChanges) {
    using Getter = std::shared_ptr<tk::Cursor> (*)();
    const std::pair<const char*, Getter> getters[] = {
        {"cursor", MiraboImageFactory::cursor},       {"cursorH", MiraboImageFactory::cursorH},
        {"cursorV", MiraboImageFactory::cursorV},     {"cursorHV", MiraboImageFactory::cursorHV},
        {"cursorJog", MiraboImageFactory::cursorJog},
    };
    for (const auto& [name, get] : getters) {
        SCOPED_TRACE(name);
        // Starts every getter from red, because the round before left the hue at 20.
        MiraboImageFactory::setHue(0.0);
        std::shared_ptr<tk::Cursor> red = get();
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(get(), red);
        EXPECT_EQ(strongest(red->image()->pixelAt(8, 8)), 0);
        MiraboImageFactory::setHue(20.0);
        std::shared_ptr<tk::Cursor> green = get();
        ASSERT_NE(green, nullptr);
        // red is still held here, so the new cursor cannot have been given the old one's address
        // by chance.
        EXPECT_NE(green, red);
        EXPECT_EQ(get(), green);
        EXPECT_EQ(strongest(green->image()->pixelAt(8, 8)), 1);
    }
    std::shared_ptr<tk::Image> image = MiraboImageFactory::cursorImage();
    EXPECT_EQ(MiraboImageFactory::cursorImage(), image);
    // The cursor is built around the kept image and does not load a picture of its own.
    EXPECT_EQ(MiraboImageFactory::cursor()->image(), image);
    MiraboImageFactory::setHue(20.0);  // the same hue again still starts afresh
    EXPECT_NE(MiraboImageFactory::cursorImage(), image);
}

TEST_F(MiraboImageFactoryTest, OnlyKeepFillsTheOneImageCache) {
    std::shared_ptr<tk::Image> first = MiraboImageFactory::cursorWithHue(30.0, false);
    ASSERT_NE(first, nullptr);
    // Without keep the first image was not stored, so the same hue is made anew.
    EXPECT_NE(MiraboImageFactory::cursorWithHue(30.0, false), first);

    std::shared_ptr<tk::Image> kept = MiraboImageFactory::cursorWithHue(30.0, true);
    EXPECT_NE(kept, first);
    EXPECT_EQ(MiraboImageFactory::cursorWithHue(30.0, true), kept);
    EXPECT_EQ(MiraboImageFactory::cursorWithHue(30.0, false), kept);  // a hit needs no keep
    // Another hue without keep gets an image of its own and must not push out the kept one, which
    // the next line confirms.
    EXPECT_NE(MiraboImageFactory::cursorWithHue(10.0, false), kept);
    EXPECT_EQ(MiraboImageFactory::cursorWithHue(30.0, true), kept);  // NO left it alone

    MiraboImageFactory::setHue(40.0);  // the cache does not follow the current hue
    EXPECT_EQ(MiraboImageFactory::cursorWithHue(30.0, false), kept);
    // There is room for one image only, so keeping hue 10 displaces the image for hue 30.
    std::shared_ptr<tk::Image> other = MiraboImageFactory::cursorWithHue(10.0, true);
    EXPECT_NE(other, kept);
    EXPECT_EQ(MiraboImageFactory::cursorWithHue(10.0, true), other);
    EXPECT_NE(MiraboImageFactory::cursorWithHue(30.0, true), kept);
    // With the second argument left out nothing is kept: two calls for the same hue give two
    // images.
    EXPECT_NE(MiraboImageFactory::cursorWithHue(20.0), MiraboImageFactory::cursorWithHue(20.0));
}

TEST_F(MiraboImageFactoryTest, OverlayCursorShowsTheOverlayOverTheRecolouredCursor) {
    MiraboImageFactory::setHue(40.0);
    std::shared_ptr<tk::Image> base = MiraboImageFactory::cursorImage();
    ASSERT_NE(base, nullptr);
    // A copy of the pixels made before any overlay is drawn. Comparing with it later also shows
    // that drawing did not touch the shared base image.
    const std::vector<std::uint32_t> under = base->argbPixels();
    for (const char* name : {"CursorH", "CursorV", "CursorHV", "CursorJog"}) {
        SCOPED_TRACE(name);
        auto overlay = tk::Image::fromFile(kImages + "/" + name + ".png");
        ASSERT_NE(overlay, nullptr);
        std::shared_ptr<tk::Cursor> cursor = MiraboImageFactory::makeCursorWithOverlayNamed(name);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->hotSpot(), (tk::Point{7, 7}));
        EXPECT_EQ(cursor->image()->size(), (tk::Size{16, 16}));
        std::vector<std::uint32_t> got = cursor->image()->argbPixels();
        std::vector<std::uint32_t> over = overlay->argbPixels();
        ASSERT_EQ(got.size(), 256u);
        int covered = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            // Only fully opaque and fully clear overlay pixels have an exact expectation; partly
            // transparent ones are left unchecked.
            std::uint32_t alpha = over[i] >> 24;
            if (alpha == 0xFF) {
                EXPECT_EQ(got[i], over[i]);
                ++covered;
            } else if (alpha == 0) {
                EXPECT_EQ(got[i], under[i]);
            }
        }
        // Makes sure that the overlay really has opaque pixels. An empty picture would pass the
        // loop without proving anything.
        EXPECT_GT(covered, 20);
        EXPECT_NE(MiraboImageFactory::makeCursorWithOverlayNamed(name), cursor);  // a new one
    }
    // Without its overlay a cursor is the plain picture.
    std::shared_ptr<tk::Cursor> bare =
        MiraboImageFactory::makeCursorWithOverlayNamed("NoSuchOverlay");
    // A missing overlay is no failure: the cursor is still made and shows the recoloured picture
    // by itself.
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->image()->argbPixels(), under);
}

}  // namespace
