#pragma once

#include <memory>

#include "platform/runtime/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

// The check box of the global-flag column, drawn as a globe: a definition that holds in all
// applications shows the globe, one that does not shows nothing. The state is shown by
// exchanging the (empty) image for the alternate image, which is the large globe in cells of
// at least 22 by 22 points and the small one in smaller cells. The images are read once,
// on first use, and kept for the life of the process; a missing image shows nothing.
class MiraboGlobalFlagCell : public tk::Object {
    TK_OBJECT(MiraboGlobalFlagCell)
public:
    MiraboGlobalFlagCell();
    static std::shared_ptr<MiraboGlobalFlagCell> create();

    // Only a number sets the state (its integer value: 0 off, 1 on); anything else, and
    // none, leaves it as it is.
    void setObjectValue(const tk::Value& value);
    // The state as a number, which the editor stores under "isGlobal".
    tk::Value objectValue() const;
    int state() const { return state_; }
    void setState(int state) { state_ = state; }

    // Chooses the alternate image for the frame, then draws. Example: 22 x 22 -> Globe,
    // 21 x 30 -> GlobeSmall.
    void drawInteriorWithFrame(tk::Rect frame);
    // The image that a cell drawn in a frame of that size shows when on.
    static std::shared_ptr<tk::Image> onImageForSize(tk::Size size);

    const std::shared_ptr<tk::Image>& image() const { return image_; }
    const std::shared_ptr<tk::Image>& alternateImage() const { return alternateImage_; }
    // What the cell shows now: the alternate image when on, the image otherwise.
    std::shared_ptr<tk::Image> shownImage() const { return state_ ? alternateImage_ : image_; }

    static std::shared_ptr<tk::Image> offImage();
    static std::shared_ptr<tk::Image> onImage();
    static std::shared_ptr<tk::Image> onImageSmall();

private:
    std::shared_ptr<tk::Image> image_;
    std::shared_ptr<tk::Image> alternateImage_;
    int state_ = 0;
};

using MiraboGlobalFlagCellPtr = std::shared_ptr<MiraboGlobalFlagCell>;
