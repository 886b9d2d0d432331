#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"

namespace tk {

// A one-line text field. The delegate (not owned) hears "controlTextDidChange:" with a
// notification whose object is the field after every change the user makes, and
// "control:textView:doCommandBySelector:" for editing commands ("cancel:" for Escape,
// "insertNewline:" for Return); answering true there means it handled the command.
class TextField : public Control {
    TK_OBJECT(TextField)
public:
    using Control::Control;

    Id delegate() const { return delegate_.lock(); }
    void setDelegate(const Id& delegate) { delegate_ = delegate; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool acceptsFirstResponder() const override { return editable_; }
    // The colour of the text; black unless set.
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);

    // What typing does: the text changes and the delegate hears of it.
    void userTyped(const std::string& text);
    void userReplacedText(std::string text);
    // What an editing key does: asks the delegate first, then does the command's default.
    void userCommand(Sel command);

private:
    std::weak_ptr<Object> delegate_;
    bool editable_ = true;
    Color textColor_ = Color::blackColor();
};

}  // namespace tk
