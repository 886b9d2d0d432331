// The palette reader and rewrite of the icon and cursor images: findPaletteIn over bytes of
// exactly the input's length (so AddressSanitizer sees any read past them), the hue rewrite
// of the palette it answers, and the whole path from PNG bytes to an image. The first byte
// picks the hue, including hues outside the colour circle.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "bundle/MiraboImageFactory.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return 0;
    }
    double hue = (static_cast<int>(data[0]) - 16) * 0.5;  // -8.0 up to 119.5
    std::vector<unsigned char> bytes(data + 1, data + size);
    auto length = static_cast<std::int32_t>(bytes.size());
    if (unsigned char* palette = MiraboImageFactory::findPaletteIn(bytes.data(), length)) {
        if (palette < bytes.data() + 8 || palette + 12 > bytes.data() + bytes.size()) {
            __builtin_trap();  // the answer must be a whole chunk head behind the signature
        }
        MiraboImageFactory::changeHueTo(hue, MiraboImageFactory::Palette{palette});
    }
    tk::Data png(data + 1, data + size);
    MiraboImageFactory::imageFromData(&png, hue);
    return 0;
}
