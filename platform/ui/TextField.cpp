#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"

namespace tk {

namespace {
const std::string kTextDidChange = "NSControlTextDidChangeNotification";
const Sel kControlTextDidChange = sel("controlTextDidChange:");
const Sel kDoCommand = sel("control:textView:doCommandBySelector:");
const Sel kInsertNewline = sel("insertNewline:");
const Sel kDeleteBackward = sel("deleteBackward:");
const Sel kCancel = sel("cancel:");
const Sel kCancelOperation = sel("cancelOperation:");

// Drops the last character of a UTF-8 text (all the bytes of its code point).
void dropLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}
}  // namespace

TK_DEFINE_CLASS(TextField, "TextField", Control)

void TextField::setTextColor(const Color& color) {
    if (color == textColor_) {
        return;
    }
    textColor_ = color;
    setNeedsDisplay(true);
}

void TextField::userTyped(const std::string& text) {
    if (text.empty()) {
        return;
    }
    userReplacedText(stringValue() + text);
}

void TextField::userReplacedText(std::string text) {
    if (!editable_ || !isEnabled()) {
        return;
    }
    setStringValue(std::move(text));
    // The delegate hears of every edit, even one that leaves the text as it was, like a
    // field editor reports each keystroke.
    if (Id d = delegate(); d && d->respondsToSelector(kControlTextDidChange)) {
        auto note = make<Notification>(kTextDidChange, weak_from_this().lock(), Value());
        d->send(kControlTextDidChange, {Value(note)});
    }
}

void TextField::userCommand(Sel command) {
    if (!command) {
        return;
    }
    Id keep = weak_from_this().lock();
    if (Id d = delegate(); d && d->respondsToSelector(kDoCommand)) {
        // There is no separate field editor: the field stands in for its text view.
        if (d->send(kDoCommand, {Value(keep), Value(keep), Value(command)}).boolValue()) {
            return;
        }
    }
    if (command == kInsertNewline) {
        // Return ends the entry and sends the field's action.
        if (action()) {
            sendAction(action(), target());
        }
        return;
    }
    if (command == kDeleteBackward) {
        if (!stringValue().empty()) {
            std::string text = stringValue();
            dropLastCharacter(text);
            userReplacedText(std::move(text));
        }
        return;
    }
    // Anything else is for whoever up the chain handles it; Escape's "cancel:" is known
    // there as "cancelOperation:".
    if (auto next = nextResponder()) {
        next->tryToPerform(command == kCancel ? kCancelOperation : command, Value(keep));
    }
}

}  // namespace tk
