/*
 * Shows an on/off state as a globe or as nothing, by giving a switch button a null image and an
 * alternate image chosen at each draw. The two globe pictures are held in static pointers that all
 * cells share and loadImage() fills.
 */
#include "bundle/MiraboGlobalFlagCell.h"

#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"

TK_DEFINE_CLASS(MiraboGlobalFlagCell, "MiraboGlobalFlagCell", tk::ButtonCell)

namespace {

// The smallest frame, in both directions, that the large globe fits.
constexpr double kLargeGlobeSide = 22.0;

// Kept once read; looked for again while missing, since the suite's bundle may be known
// only after the first cell was made.
const std::shared_ptr<tk::Image>& loadImage(std::shared_ptr<tk::Image>& image,
                                            const std::string& name) {
    if (!image) {
        std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
        // With no bundle or no such file the path is empty and the image stays null.
        std::optional<std::string> path =
            bundle ? bundle->pathForResource(name, "png") : std::nullopt;
        if (path) {
            image = tk::Image::fromFile(*path);
        }
    }
    return image;
}

}  // namespace

MiraboGlobalFlagCell::MiraboGlobalFlagCell() {
    setButtonType(tk::SwitchButton);
    setImagePosition(tk::ImageOnly);
    setImage(offImage());
    // Only a starting value; drawInteriorWithFrame() replaces it to suit the frame.
    setAlternateImage(onImage());
    setShowsStateBy(tk::ContentsCellMask);
}

std::shared_ptr<MiraboGlobalFlagCell> MiraboGlobalFlagCell::create() {
    return tk::make<MiraboGlobalFlagCell>();
}

void MiraboGlobalFlagCell::setObjectValue(const tk::Value& value) {
    if (value.isNumber()) {
        // Any other integer than 0 counts as on, so 2 and -1 both give OnState.
        setState(value.intValue() != 0 ? tk::OnState : tk::OffState);
    }
}

std::shared_ptr<tk::Image> MiraboGlobalFlagCell::onImageForSize(tk::Size size) {
    // Both sides must reach the limit: a frame 40 wide and 20 high gets the small globe.
    return size.width >= kLargeGlobeSide && size.height >= kLargeGlobeSide ? onImage()
                                                                           : onImageSmall();
}

void MiraboGlobalFlagCell::drawInteriorWithFrame(const tk::Rect& frame, tk::View& view) {
    // Must precede the base class's drawing, which would otherwise use the image chosen for the
    // previous frame.
    setAlternateImage(onImageForSize(frame.size));
    tk::ButtonCell::drawInteriorWithFrame(frame, view);
}

std::shared_ptr<tk::Image> MiraboGlobalFlagCell::offImage() {
    // Null is the off picture itself, so an unset flag leaves its cell blank.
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
