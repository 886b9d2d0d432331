#pragma once

#include <memory>

#include "platform/ui/ButtonCell.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

// The check box of the global-flag column, drawn as a globe: a definition that holds in all
// applications shows the globe, one that does not shows nothing. The state is shown by
// exchanging the (empty) image for the alternate image, which is the large globe in cells of
// at least 22 by 22 points and the small one in smaller cells. The images are read once,
// on first use, and kept for the life of the process; a missing image shows nothing.
class MiraboGlobalFlagCell : public tk::ButtonCell {
    TK_OBJECT(MiraboGlobalFlagCell)
public:
    MiraboGlobalFlagCell();
    static std::shared_ptr<MiraboGlobalFlagCell> create();

    // Only a number sets the state (its integer value: 0 off, 1 on); anything else, and
    // none, leaves it as it is. The value read back (objectValue) is the state as a
    // number, which the editor stores under "isGlobal".
    void setObjectValue(const tk::Value& value) override;

    // Chooses the alternate image for the frame, then draws as a button cell does.
    // Example: 22 x 22 -> Globe, 21 x 30 -> GlobeSmall.
    void drawInteriorWithFrame(const tk::Rect& frame, tk::View& view) override;
    // The image that a cell drawn in a frame of that size shows when on.
    static std::shared_ptr<tk::Image> onImageForSize(tk::Size size);

    static std::shared_ptr<tk::Image> offImage();
    static std::shared_ptr<tk::Image> onImage();
    static std::shared_ptr<tk::Image> onImageSmall();
};

using MiraboGlobalFlagCellPtr = std::shared_ptr<MiraboGlobalFlagCell>;
