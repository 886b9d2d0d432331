#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Geometry.h"

namespace tk {

// How composite() puts a source image onto an image: Copy replaces the covered pixels,
// alpha included; SourceOver blends the source over what is there. The values are the
// toolkit's published ones.
enum class CompositeOp { Copy = 1, SourceOver = 2 };

// A bitmap image of 32-bit pixels with alpha, one image unit per pixel. Images are made
// from PNG bytes (decoded at once, so an image that exists can always be drawn), from a
// file, from pixels, or empty. An image made from PNG bytes keeps them.
//
// Image coordinates follow the views: origin at the lower left, y upward. Pixel buffers
// that leave the image run row by row from the top row down, as every pixel-based API
// expects them.
class Image : public Object {
    TK_OBJECT(Image)

public:
    // A fully transparent image of the size, rounded up to whole pixels.
    explicit Image(Size size);
    ~Image() override;

    // Decodes PNG bytes; null when they are not a PNG that decodes completely.
    static std::shared_ptr<Image> fromData(const Data& png);
    // Reads and decodes a PNG file; null when the file is missing, unreadable or bad.
    static std::shared_ptr<Image> fromFile(const std::string& path);
    // An image from straight (not premultiplied) 0xAARRGGBB pixels, top row first; null
    // when the count does not match the size.
    static std::shared_ptr<Image> fromArgbPixels(int width, int height,
                                                 const std::vector<std::uint32_t>& argb);

    Size size() const;
    int pixelsWide() const;
    int pixelsHigh() const;

    // Draws src with its lower-left corner at `at` (this image's coordinates). Parts of
    // src that fall outside this image are dropped; pixels that src does not cover keep
    // what they had, whatever the operation.
    void composite(const Image& src, Point at, CompositeOp op);

    // The pixels, straight alpha, 0xAARRGGBB, top row first, pixelsWide() per row.
    std::vector<std::uint32_t> argbPixels() const;
    // One pixel as argbPixels() gives it; x from the left, y from the top row. 0 outside.
    std::uint32_t pixelAt(int x, int y) const;
    // The pixels as bytes R, G, B, A (straight alpha), top row first, 4 * pixelsWide() per
    // row: the layout of an RGBA pixbuf, from which a backend makes native images and
    // cursors.
    std::vector<std::uint8_t> rgbaBytes() const;

    // The PNG bytes the image was made from; empty for an image made otherwise.
    const Data& pngData() const { return png_; }
    // The image encoded as PNG now (empty if encoding failed).
    Data pngRepresentation() const;

private:
    struct Surface;
    std::unique_ptr<Surface> surface_;
    Data png_;
};

}  // namespace tk
