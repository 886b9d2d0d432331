/*
 * Builds small images from pixels, encodes and decodes them as PNG, lays them over one another and
 * checks the outcome pixel by pixel. Pixels are 32-bit ARGB values, listed row by row from the
 * top, while compositing takes a point measured from the lower-left corner. Much of the file
 * shares one 2 by 2 sample with an opaque, a clear and a half-transparent colour. No window or
 * backend is needed, so these are plain tests without a fixture.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Cursor.h"

namespace {

// The source folder is fixed when the test is built, so the tests that read from here need the
// source tree at run time.
const std::string kImages = std::string(MIRABO_SOURCE_DIR) + "/resources/images/";

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kClear = 0x00000000;
// Alpha is the top byte: 0x80 is 128 of 255, about half.
constexpr std::uint32_t kHalfBlue = 0x800000FF;

std::shared_ptr<tk::Image> filled(int w, int h, std::uint32_t argb) {
    return tk::Image::fromArgbPixels(w, h, std::vector<std::uint32_t>(w * h, argb));
}

// Two pixels a row: top row green and clear, bottom row half-transparent blue and green.
std::shared_ptr<tk::Image> sample() {
    return tk::Image::fromArgbPixels(2, 2, {kGreen, kClear, kHalfBlue, kGreen});
}

TEST(ImageTest, AnEmptyImageIsTransparentAndRoundsItsSizeUp) {
    // A width of 16.5 takes 17 whole pixels, and size() then reports the rounded width too. There
    // are no PNG bytes to hand out, since the image was not read from any.
    auto image = tk::make<tk::Image>(tk::Size{16.5, 3});
    EXPECT_EQ(image->pixelsWide(), 17);
    EXPECT_EQ(image->pixelsHigh(), 3);
    EXPECT_EQ(image->size(), (tk::Size{17, 3}));
    EXPECT_EQ(image->argbPixels(), std::vector<std::uint32_t>(17 * 3, kClear));
    EXPECT_TRUE(image->pngData().empty());
    EXPECT_EQ(image->getClass()->name(), "Image");
}

TEST(ImageTest, PixelsSurviveAPngRoundTripAndTheBytesAreKept) {
    auto original = sample();
    ASSERT_NE(original, nullptr);
    tk::Data png = original->pngRepresentation();
    auto decoded = tk::Image::fromData(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->argbPixels(), original->argbPixels());
    // The decoded image keeps the bytes it came from, so they can be compared with the input
    // exactly.
    EXPECT_EQ(decoded->pngData(), png);
    // Column 0, row 1 counted from the top: the lower-left pixel of the sample.
    EXPECT_EQ(decoded->pixelAt(0, 1), kHalfBlue);
    EXPECT_EQ(decoded->pixelAt(2, 0), kClear);  // outside
}

TEST(ImageTest, DecodesThePaletteIconWithItsTransparency) {
    auto icon = tk::Image::fromFile(kImages + "mr.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), (tk::Size{128, 128}));
    // Shifting by 24 leaves the alpha byte, so the colour beneath does not matter.
    EXPECT_EQ(icon->pixelAt(0, 0) >> 24, 0u);       // a transparent corner
    EXPECT_EQ(icon->pixelAt(64, 64) >> 24, 0xFFu);  // the opaque badge
}

TEST(ImageTest, AnythingButACompletePngGivesNoImage) {
    tk::Data good = sample()->pngRepresentation();
    tk::Data badCrc = good;
    // A PNG ends with a 12-byte end chunk, preceded by the 4-byte checksum of the chunk before it.
    // Twenty bytes from the end is therefore still data, and one flipped bit there no longer
    // agrees with the checksum.
    badCrc[good.size() - 20] ^= 0x01;  // inside the image data chunk
    struct Case {
        const char* name;
        tk::Data bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"signature only", tk::Data(good.begin(), good.begin() + 8)},
        {"cut in the image data", tk::Data(good.begin(), good.end() - 20)},
        {"corrupted image data", badCrc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk::Image::fromData(c.bytes), nullptr);
    }
    EXPECT_EQ(tk::Image::fromFile(kImages + "no-such-image.png"), nullptr);
    // One pixel for an area of 2 by 2: a count that does not match the size gives no image.
    EXPECT_EQ(tk::Image::fromArgbPixels(2, 2, {kRed}), nullptr);
}

TEST(ImageTest, CopyReplacesTheCoveredPixelsAndSourceOverBlends) {
    // The source's lower-left corner goes to (1, 0): the bottom two rows, columns 1 and 2.
    struct Case {
        tk::CompositeOp op;
        std::uint32_t topLeft;     // where the source is green
        std::uint32_t topRight;    // clear in the source
        std::uint32_t bottomLeft;  // half-transparent blue in the source
    } cases[] = {
        {tk::CompositeOp::Copy, kGreen, kClear, kHalfBlue},
        {tk::CompositeOp::SourceOver, kGreen, kRed, 0xFF7F0080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        // Compositing changes the canvas, so each operation starts on a fresh one.
        auto canvas = filled(4, 3, kRed);
        canvas->composite(*sample(), tk::Point{1, 0}, c.op);
        std::vector<std::uint32_t> want = {
            kRed, kRed,         kRed,       kRed,  // untouched top row
            kRed, c.topLeft,    c.topRight, kRed,  //
            kRed, c.bottomLeft, kGreen,     kRed,
        };
        std::vector<std::uint32_t> got = canvas->argbPixels();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            // Compares alpha, red, green and blue one by one; comparing the whole values would
            // turn a difference of one in red into a large one.
            for (int shift : {24, 16, 8, 0}) {  // premultiplication may cost one step
                EXPECT_NEAR(static_cast<int>((got[i] >> shift) & 0xFF),
                            static_cast<int>((want[i] >> shift) & 0xFF), 1);
            }
        }
    }
}

TEST(ImageTest, RgbaBytesFollowThePixelsRowByRow) {
    auto image = sample();
    std::vector<std::uint8_t> bytes = image->rgbaBytes();
    // Four bytes a pixel in the order red, green, blue, alpha. The colour is not multiplied by
    // alpha: the half-transparent blue keeps its full 255.
    std::vector<std::uint8_t> want = {
        0, 255, 0,   255,  0, 0,   0, 0,    // green, clear
        0, 0,   255, 0x80, 0, 255, 0, 255,  // half-transparent blue, green
    };
    EXPECT_EQ(bytes, want);
}

TEST(ImageCursorTest, KeepsItsImageAndHotSpot) {
    auto image = sample();
    auto cursor = tk::make<tk::Cursor>(image, tk::Point{1, 0});
    EXPECT_EQ(cursor->image(), image);
    EXPECT_EQ(cursor->hotSpot(), (tk::Point{1, 0}));
    EXPECT_EQ(cursor->getClass()->name(), "Cursor");
    EXPECT_EQ(cursor->backendCursor(), nullptr);
    // The cursor merely hands back the pointer it was given, so a plain int will do for a native
    // cursor.
    auto native = std::make_shared<int>(7);
    cursor->setBackendCursor(native);
    EXPECT_EQ(cursor->backendCursor(), native);
}

}  // namespace
