#include "bundle/MiraboGlobalFlagCell.h"

#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"

TK_DEFINE_CLASS(MiraboGlobalFlagCell, "MiraboGlobalFlagCell", tk::Object)

namespace {

// The smallest frame, in both directions, that the large globe fits.
constexpr double kLargeGlobeSide = 22.0;

// Kept once read; looked for again while missing, since the suite's bundle may be known
// only after the first cell was made.
const std::shared_ptr<tk::Image>& loadImage(std::shared_ptr<tk::Image>& image,
                                            const std::string& name) {
    if (!image) {
        std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
        std::optional<std::string> path =
            bundle ? bundle->pathForResource(name, "png") : std::nullopt;
        if (path) {
            image = tk::Image::fromFile(*path);
        }
    }
    return image;
}

}  // namespace

MiraboGlobalFlagCell::MiraboGlobalFlagCell() : image_(offImage()), alternateImage_(onImage()) {}

std::shared_ptr<MiraboGlobalFlagCell> MiraboGlobalFlagCell::create() {
    return tk::make<MiraboGlobalFlagCell>();
}

void MiraboGlobalFlagCell::setObjectValue(const tk::Value& value) {
    if (!value.isNumber()) {
        return;
    }
    state_ = value.intValue() != 0 ? 1 : 0;
}

tk::Value MiraboGlobalFlagCell::objectValue() const {
    return tk::Value(static_cast<std::int64_t>(state_));
}

std::shared_ptr<tk::Image> MiraboGlobalFlagCell::onImageForSize(tk::Size size) {
    return size.width >= kLargeGlobeSide && size.height >= kLargeGlobeSide ? onImage()
                                                                           : onImageSmall();
}

void MiraboGlobalFlagCell::drawInteriorWithFrame(tk::Rect frame) {
    alternateImage_ = onImageForSize(frame.size);
}

std::shared_ptr<tk::Image> MiraboGlobalFlagCell::offImage() {
    return nullptr;
}

std::shared_ptr<tk::Image> MiraboGlobalFlagCell::onImage() {
    static std::shared_ptr<tk::Image> image;
    return loadImage(image, "Globe");
}

std::shared_ptr<tk::Image> MiraboGlobalFlagCell::onImageSmall() {
    static std::shared_ptr<tk::Image> image;
    return loadImage(image, "GlobeSmall");
}
