#pragma once

#include <string>

#include "platform/ui/View.h"

namespace tk {

inline const std::string TextDidChangeNotification = "NSTextDidChangeNotification";

// A multi-line text view (text with line breaks, "\n"). The delegate (not owned) hears
// "textDidChange:" with a notification whose object is the text view after every change
// the user makes (typing, deleting, pasting), never after setString() by a program.
// A view that is not editable takes no typing but keeps and shows its text.
// In GTK it is a GtkTextView; headless, the view draws its lines and takes typed keys
// while it is the first responder (Return inserts a line break, Backspace deletes).
class TextView : public View {
    TK_OBJECT(TextView)
public:
    explicit TextView(Rect frame = {});

    const std::string& string() const { return text_; }
    void setString(std::string text);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    // A fixed-pitch font of the size in points (0: the default size) or the default font.
    bool usesFixedPitchFont() const { return fixedPitch_; }
    double fontSize() const { return fontSize_; }
    void setFont(bool fixedPitch, double points);
    Id delegate() const { return delegate_.lock(); }
    void setDelegate(const Id& delegate) { delegate_ = delegate; }

    // What the user does (the backends call these): typing at the end of the text,
    // replacing it all (GTK reports the whole buffer), deleting the last character.
    void userTyped(const std::string& text);
    void userReplacedText(std::string text);
    void userDeletedBackward();

    void keyDown(const Event& event) override;
    void mouseDown(const Event& event) override;
    bool acceptsFirstResponder() const override { return editable_ || selectable_; }
    void drawRect(const Rect& dirty) override;
    bool drawsItself() const override { return true; }

    // A backend showing the view natively hears of changes made by the program here.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void textViewChanged() = 0;
    };
    void setObserver(Observer* observer) { observer_ = observer; }

private:
    void changedByUser();

    std::string text_;
    std::weak_ptr<Object> delegate_;
    Observer* observer_ = nullptr;
    double fontSize_ = 0;
    bool fixedPitch_ = false;
    bool editable_ = true;
    bool selectable_ = true;
};

using TextViewPtr = std::shared_ptr<TextView>;

}  // namespace tk
