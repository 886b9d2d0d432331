#pragma once

#include <memory>

#include "platform/ui/Cell.h"

namespace tk {

class Image;

// A button cell's types, with the platform's published numbers (a Button view has its own
// ButtonType).
enum ButtonCellType : int {
    MomentaryLightButton = 0,
    PushOnPushOffButton = 1,
    ToggleButton = 2,
    SwitchButton = 3,  // a check box
    RadioButton = 4,
};
// Where the image goes relative to the title.
enum CellImagePosition : int { NoImage = 0, ImageOnly = 1, ImageLeft = 2, ImageRight = 3 };
// What shows the state (setShowsStateBy): the alternate image stands for "on".
enum CellStateMask : int { NoCellMask = 0, ContentsCellMask = 1 };
enum CellState : int { OffState = 0, OnState = 1 };

// A button cell; in a table column usually a check box (SwitchButton) whose value is its
// state as a number (0 off, 1 on). A click on it in an editable column toggles the state and
// the table hands the new state to its data source.
//
// Images: with ContentsCellMask in showsStateBy, the "on" state shows the alternate image and
// "off" the image; either may be none, which shows nothing for that state (no box is drawn
// when the cell has an image of its own or the image position is ImageOnly). Without images
// a check box draws a plain box, ticked when on.
//
//     auto c = make<ButtonCell>(); c->setButtonType(SwitchButton); c->setImagePosition(ImageOnly);
//     c->setImage(nullptr); c->setAlternateImage(globe); c->setShowsStateBy(ContentsCellMask);
//     c->setObjectValue(Value(1));  // shows the globe
class ButtonCell : public Cell {
    TK_OBJECT(ButtonCell)
public:
    ButtonCell() = default;

    int buttonType() const { return type_; }
    void setButtonType(int type) { type_ = type; }
    int imagePosition() const { return imagePosition_; }
    void setImagePosition(int position) { imagePosition_ = position; }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    const std::shared_ptr<Image>& alternateImage() const { return alternate_; }
    void setAlternateImage(std::shared_ptr<Image> image) { alternate_ = std::move(image); }
    int showsStateBy() const { return showsStateBy_; }
    void setShowsStateBy(int mask) { showsStateBy_ = mask; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    int state() const { return state_; }
    void setState(int state) { state_ = state == OffState ? OffState : OnState; }
    // The state as a number.
    Value objectValue() const override { return Value(state_); }
    // A number sets the state (0 off, anything else on); anything else sets nothing.
    void setObjectValue(const Value& value) override;

    // The image shown now: the alternate image when the state is on and the state is shown
    // by the contents, else the image.
    std::shared_ptr<Image> shownImage() const;

    Size cellSize() const override;
    void drawInteriorWithFrame(const Rect& frame, View& view) override;
    // A check box, toggle or radio button changes its state and sends its action.
    bool userClicked(const Event& event, const Rect& frame, View& view) override;

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> alternate_;
    std::string title_;
    int type_ = MomentaryLightButton;
    int imagePosition_ = NoImage;
    int showsStateBy_ = NoCellMask;
    int state_ = OffState;
};

}  // namespace tk
