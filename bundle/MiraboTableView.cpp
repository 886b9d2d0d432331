#include "bundle/MiraboTableView.h"

#include "platform/ui/Event.h"

namespace {

const tk::Sel kOtherMouseDownInRow = tk::sel("otherMouseDown:inRow:");
const tk::Sel kPerformKeyEquivalentInRow = tk::sel("performKeyEquivalent:inRow:");
const tk::Sel kDoubleClickInColumn = tk::sel("doubleClickInColumn:row:");

constexpr char32_t kF1 = tk::F1FunctionKey;
constexpr char32_t kF35 = tk::F1FunctionKey + 34;  // U+F726
constexpr char32_t kForwardDelete = tk::DeleteFunctionKey;

}  // namespace

TK_DEFINE_CLASS(MiraboTableView, "MiraboTableView", tk::TableView)

MiraboTableView::MiraboTableView(tk::Rect frame) : tk::TableView(frame) {
    tk::TableView::setDrawsGrid(false);
}

std::shared_ptr<MiraboTableView> MiraboTableView::create(tk::Rect frame) {
    return tk::make<MiraboTableView>(frame);
}

char32_t MiraboTableView::firstCharacter(const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (s[0] < 0x80) {
        return s[0];
    }
    int length = (s[0] & 0xE0) == 0xC0   ? 2
                 : (s[0] & 0xF0) == 0xE0 ? 3
                 : (s[0] & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (length == 0 || n < static_cast<std::size_t>(length)) {
        return 0;
    }
    char32_t c = s[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (s[i] & 0x3F);
    }
    return c;
}

void MiraboTableView::otherMouseDown(const tk::Event& event) {
    tk::Id source = dataSource();
    int row = selectedRow();
    if (source && row >= 0 && source->respondsToSelector(kOtherMouseDownInRow)) {
        tk::Id keep = std::const_pointer_cast<tk::Object>(event.weak_from_this().lock());
        source->send(kOtherMouseDownInRow, {tk::Value(keep), tk::Value(row)});
        return;
    }
    tk::TableView::otherMouseDown(event);
}

void MiraboTableView::keyDown(const tk::Event& event) {
    tk::Id source = dataSource();
    int row = selectedRow();
    if (source && row >= 0 && source->respondsToSelector(kPerformKeyEquivalentInRow) &&
        firstCharacter(event.charactersIgnoringModifiers()) == kForwardDelete) {
        source->send(kPerformKeyEquivalentInRow, {tk::Value(), tk::Value(row)});
        return;
    }
    tk::TableView::keyDown(event);
}

bool MiraboTableView::performKeyEquivalent(const tk::Event& event) {
    if (event.isARepeat()) {
        return true;
    }
    tk::Id source = dataSource();
    int row = selectedRow();
    if (source && row >= 0 && event.type() == tk::KeyDown &&
        source->respondsToSelector(kPerformKeyEquivalentInRow)) {
        char32_t c = firstCharacter(event.charactersIgnoringModifiers());
        // Control as well as Command: most menu shortcuts on this desktop use Control.
        bool command = (event.modifierFlags() & (tk::CommandKeyMask | tk::ControlKeyMask)) != 0;
        if (command || (c >= kF1 && c <= kF35)) {
            tk::Id keep = std::const_pointer_cast<tk::Object>(event.weak_from_this().lock());
            if (source->send(kPerformKeyEquivalentInRow, {tk::Value(keep), tk::Value(row)})
                    .boolValue()) {
                return true;
            }
        }
    }
    return tk::TableView::performKeyEquivalent(event);
}

void MiraboTableView::editColumn(int column, int row, const tk::Event* event, bool select) {
    if (tk::Id delegate = doubleClickDelegate();
        delegate && delegate->respondsToSelector(kDoubleClickInColumn) &&
        delegate->send(kDoubleClickInColumn, {tk::Value(column), tk::Value(row)}).boolValue()) {
        return;
    }
    tk::TableView::editColumn(column, row, event, select);
}

void MiraboTableView::setDrawsGrid(bool) {
    tk::TableView::setDrawsGrid(false);
}
