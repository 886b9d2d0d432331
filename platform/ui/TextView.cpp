/*
 * Keeps the text as one UTF-8 string and changes it along two paths. The setters here call the
 * observer, while user edits go through changedByUser(), which redraws and tells the delegate
 * instead. keyDown() turns key presses into those edits or hands them to View, and drawRect()
 * splits the string into lines afresh on each draw, so no line table has to be kept in step.
 */
#include "platform/ui/TextView.h"

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Cell.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {
const Sel kTextDidChange = sel("textDidChange:");
constexpr double kLineHeight = 15;
}  // namespace

TK_DEFINE_CLASS(TextView, "TextView", View)

TextView::TextView(Rect frame) : View(frame) {}

void TextView::setString(std::string text) {
    // Setting the same text again ends here, so an observer that writes it back starts no loop.
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    setNeedsDisplay(true);
    if (observer_) {
        observer_->textViewChanged();
    }
}

void TextView::setEditable(bool editable) {
    if (editable == editable_) {
        return;
    }
    editable_ = editable;
    if (observer_) {
        observer_->textViewChanged();
    }
}

void TextView::setFont(bool fixedPitch, double points) {
    fixedPitch_ = fixedPitch;
    fontSize_ = points > 0 ? points : 0;
    setNeedsDisplay(true);
    if (observer_) {
        observer_->textViewChanged();
    }
}

void TextView::userTyped(const std::string& text) {
    if (!editable_ || text.empty()) {
        return;
    }
    text_ += text;
    changedByUser();
}

void TextView::userReplacedText(std::string text) {
    // A backend reporting text the view already holds, such as text a program just set, is not
    // announced as a user edit.
    if (!editable_ || text == text_) {
        return;
    }
    text_ = std::move(text);
    changedByUser();
}

void TextView::userDeletedBackward() {
    if (!editable_ || text_.empty()) {
        return;
    }
    // Continuation bytes (10xxxxxx) go first, then the lead byte below: for C3 A9 the loop drops
    // A9 and the last pop C3.
    while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80) {
        text_.pop_back();
    }
    if (!text_.empty()) {
        text_.pop_back();
    }
    changedByUser();
}

void TextView::changedByUser() {
    setNeedsDisplay(true);
    // This strong reference keeps the view alive while the delegate's handler runs.
    Id keep = weak_from_this().lock();
    if (Id d = delegate(); d && d->respondsToSelector(kTextDidChange)) {
        auto note = make<Notification>(TextDidChangeNotification, keep, Value());
        d->send(kTextDidChange, {Value(note)});
    }
}

void TextView::mouseDown(const Event&) {
    if (auto w = window(); w && acceptsFirstResponder()) {
        w->makeFirstResponder(std::static_pointer_cast<Responder>(weak_from_this().lock()));
    }
}

void TextView::keyDown(const Event& event) {
    // Tested before the characters, so a shortcut such as Command with a letter inserts no text.
    if (event.modifierFlags() & (CommandKeyMask | ControlKeyMask)) {
        View::keyDown(event);
        return;
    }
    const std::string& chars = event.characters();
    if (chars == "\r" || chars == "\n" || chars == "\x03") {
        userTyped("\n");
    } else if (chars == "\x7f" || chars == "\b") {
        userDeletedBackward();
    } else if (chars == "\t") {
        userTyped("\t");
    } else if (!chars.empty() && static_cast<unsigned char>(chars[0]) >= 0x20 &&
               // Function keys (U+F700..U+F8FF) are no text.
               !(chars.size() == 3 && static_cast<unsigned char>(chars[0]) == 0xEF &&
                 (static_cast<unsigned char>(chars[1]) & 0xFC) == 0x9C)) {
        userTyped(chars);
    } else {
        View::keyDown(event);
    }
}

void TextView::drawRect(const Rect&) {
    Rect b = bounds();
    (editable_ ? Color::whiteColor() : Color{0.97, 0.97, 0.97, 1}).set();
    RectFill(b);
    Color::blackColor().set();
    // A 12 point font gives ceil(15.6) = 16 per line; size 0 gives 15.
    double lineHeight = fontSize_ > 0 ? std::ceil(fontSize_ * 1.3) : kLineHeight;
    double y = b.size.height;
    std::size_t start = 0;
    // The <= lets empty text, or the end after a final break, still count as an empty line: "a\n"
    // draws two.
    while (start <= text_.size() && y > 0) {
        std::size_t end = text_.find('\n', start);
        std::string line =
            text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        y -= lineHeight;
        drawTextInRect(line, makeRect(0, y, b.size.width, lineHeight), fontSize_);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
}

}  // namespace tk
