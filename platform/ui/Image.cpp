/*
 * Holds a bitmap in a cairo surface of premultiplied pixels and converts to or from straight alpha
 * where pixels enter or leave. fromFile() feeds fromData(), which decodes the PNG and feeds
 * fromArgbPixels(); these three answer null on failure. argbPixels() and pixelAt() read through
 * Surface::load(), and rgbaBytes() reorders what argbPixels() gives. composite() works on the
 * premultiplied surfaces directly. It leaves the kept PNG bytes alone, so pngData() can differ
 * from pngRepresentation(), which encodes the present pixels.
 */
#include "platform/ui/Image.h"

#include <cairo.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tk {

TK_DEFINE_CLASS(Image, "Image", tk::Object)

namespace {

// Beyond these the bytes are more likely hostile than an image the suite would show; cairo
// itself stops at 32767 pixels a side.
constexpr int kMaxSide = 32767;
// 33,554,432 pixels, such as 8192 by 4096, or 128 MiB at four bytes each. Only fromData() applies
// it.
constexpr std::uint64_t kMaxPixels = 1u << 25;

int pixelCount(double length) {
    if (!(length > 0)) {
        return 0;  // also NaN
    }
    // Rounds up, so 0.2 gives 1 pixel; a length beyond the limit, infinity included, gives 0
    // instead of being cut to it.
    double whole = std::ceil(length);
    return whole > kMaxSide ? 0 : static_cast<int>(whole);
}

std::uint8_t premultiply(std::uint32_t c, std::uint32_t a) {
    // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100, and alpha 255
    // leaves a component as it is.
    return static_cast<std::uint8_t>((c * a + 127) / 255);
}

std::uint8_t unpremultiply(std::uint32_t c, std::uint32_t a) {
    if (a == 0) {
        return 0;
    }
    // Undoes premultiply() only approximately at partial alpha: 100 at alpha 128 gives 25564 / 128
    // = 199, not the 200 it came from. A component greater than its alpha would pass 255, hence
    // the cap.
    std::uint32_t v = (c * 255 + a / 2) / a;
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

// Cairo keeps premultiplied pixels in native-endian 32-bit words, which is what its
// compositing works on; conversions to straight alpha happen at the edges.
struct Image::Surface {
    cairo_surface_t* surface = nullptr;

    Surface(int width, int height) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            // The empty surface keeps the pointer usable; a failed creation shows as a width and
            // height of 0, which fromArgbPixels() checks.
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
        }
    }
    ~Surface() { cairo_surface_destroy(surface); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }

    // Straight 0xAARRGGBB in, premultiplied words out.
    void store(const std::uint32_t* argb) {
        // Cairo must finish pending drawing before its memory is touched, and be told afterwards
        // that the pixels changed.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        int w = width();
        for (int y = 0; y < height(); ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = argb[static_cast<std::size_t>(y) * w + x];
                std::uint32_t a = p >> 24;
                row[x] = (a << 24) | (premultiply((p >> 16) & 0xFF, a) << 16) |
                         (premultiply((p >> 8) & 0xFF, a) << 8) | premultiply(p & 0xFF, a);
            }
        }
        cairo_surface_mark_dirty(surface);
    }

    // Premultiplied words in, straight 0xAARRGGBB out; rows from the top.
    void load(std::uint32_t* argb, int x0, int y0, int w, int h) const {
        // The rectangle must lie inside the surface; the callers ensure that, as nothing here cuts
        // it.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = y0; y < y0 + h; ++y) {
            const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = x0; x < x0 + w; ++x) {
                std::uint32_t p;
                std::memcpy(&p, row + 4 * x, sizeof p);
                std::uint32_t a = p >> 24;
                *argb++ = (a << 24) | (unpremultiply((p >> 16) & 0xFF, a) << 16) |
                          (unpremultiply((p >> 8) & 0xFF, a) << 8) | unpremultiply(p & 0xFF, a);
            }
        }
    }
};

Image::Image(Size size)
    : surface_(std::make_unique<Surface>(pixelCount(size.width), pixelCount(size.height))) {}

Image::~Image() = default;

std::shared_ptr<Image> Image::fromData(const Data& png) {
    // libpng's simplified reader keeps its errors and warnings to itself (nothing reaches
    // the host's standard error) and fails on a bad CRC of any critical chunk.
    png_image image;
    // libpng wants the structure zeroed and the version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        return nullptr;
    }
    // Only the header has been read so far, so an oversized image is turned away before its pixels
    // are allocated.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide ||
        static_cast<std::uint64_t>(image.width) * image.height > kMaxPixels) {
        // Leaving between the two reading steps means freeing libpng's state by hand.
        png_image_free(&image);
        return nullptr;
    }
    // The format comes before the size, because PNG_IMAGE_SIZE works from it. libpng converts
    // other PNG layouts to these four 8-bit channels.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> bgra(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) {
        return nullptr;  // the reader has freed its state
    }
    int w = static_cast<int>(image.width);
    int h = static_cast<int>(image.height);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint8_t* p = &bgra[4 * i];
        // Shifts build the word independently of byte order: bytes 10 20 30 FF become 0xFF302010.
        argb[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
                  (std::uint32_t{p[1]} << 8) | p[0];
    }
    auto result = fromArgbPixels(w, h, argb);
    if (result) {
        result->png_ = png;
    }
    return result;
}

std::shared_ptr<Image> Image::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return nullptr;
    }
    return fromData(bytes);
}

std::shared_ptr<Image> Image::fromArgbPixels(int width, int height,
                                             const std::vector<std::uint32_t>& argb) {
    // The signs are checked first, since a negative side would turn into a huge count once cast. 0
    // by 0 with no pixels is accepted as an empty image.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        argb.size() != static_cast<std::size_t>(width) * height) {
        return nullptr;
    }
    auto image = make<Image>(Size{static_cast<double>(width), static_cast<double>(height)});
    if (image->pixelsWide() != width || image->pixelsHigh() != height) {
        return nullptr;  // cairo could not make a surface that large
    }
    image->surface_->store(argb.data());
    return image;
}

Size Image::size() const {
    return Size{static_cast<double>(pixelsWide()), static_cast<double>(pixelsHigh())};
}

int Image::pixelsWide() const {
    return surface_->width();
}

int Image::pixelsHigh() const {
    return surface_->height();
}

void Image::composite(const Image& src, Point at, CompositeOp op) {
    if (&src == this) {
        // Drawing an image onto itself reads what it writes; draw a snapshot instead.
        auto copy = fromArgbPixels(pixelsWide(), pixelsHigh(), argbPixels());
        // If the snapshot cannot be made, the image stays as it was.
        if (copy) {
            composite(*copy, at, op);
        }
        return;
    }
    // From y upward (the image's coordinates) to cairo's rows from the top.
    double left = at.x;
    // For an image 100 high and a source 20 high placed at y 10, the top row is 100 - 10 - 20 =
    // 70.
    double top = pixelsHigh() - at.y - src.pixelsHigh();
    cairo_t* cr = cairo_create(surface_->surface);
    cairo_set_operator(cr, op == CompositeOp::Copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, src.surface_->surface, left, top);
    // Only the source's own rectangle: Copy must not clear the rest of the image.
    cairo_rectangle(cr, left, top, src.pixelsWide(), src.pixelsHigh());
    cairo_fill(cr);
    cairo_destroy(cr);
}

std::vector<std::uint32_t> Image::argbPixels() const {
    int w = pixelsWide();
    int h = pixelsHigh();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    surface_->load(out.data(), 0, 0, w, h);
    return out;
}

std::uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelsWide() || y >= pixelsHigh()) {
        return 0;
    }
    std::uint32_t pixel = 0;
    surface_->load(&pixel, x, y, 1, 1);
    return pixel;
}

std::vector<std::uint8_t> Image::rgbaBytes() const {
    std::vector<std::uint32_t> argb = argbPixels();
    std::vector<std::uint8_t> out;
    out.reserve(argb.size() * 4);
    for (std::uint32_t p : argb) {
        out.push_back(static_cast<std::uint8_t>(p >> 16));
        out.push_back(static_cast<std::uint8_t>(p >> 8));
        out.push_back(static_cast<std::uint8_t>(p));
        out.push_back(static_cast<std::uint8_t>(p >> 24));
    }
    return out;
}

Data Image::pngRepresentation() const {
    Data out;
    // Cairo hands over the PNG in pieces; the closure carries the output because a plain C
    // callback cannot capture it.
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* sink = static_cast<Data*>(closure);
        sink->insert(sink->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_flush(surface_->surface);
    if (cairo_surface_write_to_png_stream(surface_->surface, write, &out) != CAIRO_STATUS_SUCCESS) {
        // Drops the pieces already written, so a failure never leaves a truncated PNG.
        out.clear();
    }
    return out;
}

}  // namespace tk
