// The icon in a new hue, two ways: rewriting the palette of a copy of the PNG bytes (what
// the image factory does), against decoding the PNG, turning every pixel to the hue and
// encoding the result again. Both end with the PNG bytes of the recoloured icon.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "bundle/MiraboImageFactory.h"
#include "platform/ui/Image.h"

namespace {

const tk::Data& icon() {
    static const tk::Data bytes = [] {
        std::ifstream in(std::string(MIRABO_SOURCE_DIR) + "/resources/images/mr.png",
                         std::ios::binary);
        return tk::Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// A different hue on every round, so that no round can reuse the one before.
double nextHue(double hue) {
    hue += 7.3;
    return hue >= 60.0 ? hue - 60.0 : hue;
}

void IconByPaletteRewrite(benchmark::State& state) {
    const tk::Data& source = icon();
    if (source.empty()) {
        state.SkipWithError("no icon");
        return;
    }
    double hue = 0.0;
    for (auto _ : state) {
        tk::Data copy = source;
        unsigned char* palette =
            MiraboImageFactory::findPaletteIn(copy.data(), static_cast<std::int32_t>(copy.size()));
        MiraboImageFactory::changeHueTo(hue, MiraboImageFactory::Palette{palette});
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        hue = nextHue(hue);
    }
    state.SetLabel(std::to_string(source.size()) + " bytes");
}
BENCHMARK(IconByPaletteRewrite);

void IconByDecodeRecolourEncode(benchmark::State& state) {
    const tk::Data& source = icon();
    auto probe = tk::Image::fromData(source);
    if (!probe) {
        state.SkipWithError("no icon");
        return;
    }
    double hue = 0.0;
    for (auto _ : state) {
        auto decoded = tk::Image::fromData(source);
        std::vector<std::uint32_t> pixels = decoded->argbPixels();
        for (std::uint32_t& p : pixels) {
            unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                    static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
            MiraboImageFactory::changeHueTo(hue, rgb);
            p = (p & 0xFF000000u) | (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) |
                rgb[2];
        }
        auto recoloured =
            tk::Image::fromArgbPixels(decoded->pixelsWide(), decoded->pixelsHigh(), pixels);
        tk::Data png = recoloured->pngRepresentation();
        benchmark::DoNotOptimize(png.data());
        hue = nextHue(hue);
    }
    state.SetLabel(std::to_string(probe->pixelsWide()) + "x" + std::to_string(probe->pixelsHigh()));
}
BENCHMARK(IconByDecodeRecolourEncode)->Unit(benchmark::kMicrosecond);

// For comparison: the whole of iconWithHue's work, palette rewrite plus the decode that
// makes a drawable image of it.
void IconImageFromData(benchmark::State& state) {
    const tk::Data& source = icon();
    double hue = 0.0;
    for (auto _ : state) {
        auto image = MiraboImageFactory::imageFromData(&source, hue);
        benchmark::DoNotOptimize(image.get());
        hue = nextHue(hue);
    }
}
BENCHMARK(IconImageFromData)->Unit(benchmark::kMicrosecond);

}  // namespace
