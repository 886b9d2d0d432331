#include "bundle/MiraboMenuAdditions.h"

#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboGestures.h"

namespace {
// After the exchange this name reaches the host's own implementation.
const tk::Sel kHostPerform = tk::sel("miraboPerformActionForItemAtIndex:");
const tk::Sel kItemSelected = tk::sel("menu:itemSelected:");
}  // namespace

void miraboPerformActionForItemAtIndex(tk::Menu& menu, int index) {
    std::shared_ptr<MiraboGestures> gestures = MiraboGestures::activeInstance();
    std::shared_ptr<MiraboCommonUI> editor = gestures ? gestures->ui() : nullptr;
    // Only an editor that is picking a menu item answers the question at all.
    if (editor && editor->respondsToSelector(kItemSelected) &&
        editor->send(kItemSelected, {tk::Value(menu.self()), tk::Value(index)}).boolValue()) {
        return;
    }
    menu.send(kHostPerform, {tk::Value(index)});
}

void installMiraboMenuAdditions() {
    static const bool installed = [] {
        tk::Menu::staticClass()->addMethod(
            "miraboPerformActionForItemAtIndex:",
            [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
                miraboPerformActionForItemAtIndex(
                    static_cast<tk::Menu&>(self),
                    a.empty() ? -1 : static_cast<int>(a[0].intValue()));
                return {};
            },
            "v@:l");
        return true;
    }();
    (void)installed;
}
