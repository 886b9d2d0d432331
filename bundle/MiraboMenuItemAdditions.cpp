#include "bundle/MiraboMenuItemAdditions.h"

#include "bundle/MiraboUtils.h"

std::string miraboMenuItemPath(const tk::MenuItem& item) {
    return MiraboUtils::menuItemPathFor(item);
}

void installMiraboMenuItemAdditions() {
    // A second list with the same method would only shadow the first; once is enough.
    static const bool installed = [] {
        tk::MenuItem::staticClass()->addMethod(
            "miraboMenuItemPath",
            [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
                // A runtime class can be set on any object; only a real menu item has a path.
                auto* item = dynamic_cast<tk::MenuItem*>(&self);
                return item ? tk::Value(miraboMenuItemPath(*item)) : tk::Value();
            },
            "@@:");
        return true;
    }();
    (void)installed;
}
