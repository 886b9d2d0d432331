/*
 * Creates the entries of the copied menus and reads back, as a menu item, the host item stored as
 * an entry's represented object.
 */
#include "bundle/MiraboMenuItem.h"

TK_DEFINE_CLASS(MiraboMenuItem, "MiraboMenuItem", tk::MenuItem)

std::shared_ptr<MiraboMenuItem> MiraboMenuItem::create(std::string title, tk::Sel action,
                                                       std::string keyEquivalent) {
    return tk::make<MiraboMenuItem>(std::move(title), action, std::move(keyEquivalent));
}

tk::MenuItemPtr MiraboMenuItem::hostItem() const {
    return representedObject().object<tk::MenuItem>();
}
