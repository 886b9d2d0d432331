#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/Backend.h"

namespace tk {

class Menu;
class Image;

// A menu item. The menu owns its items; an item refers to its menu without owning it and
// owns its submenu. Changes are announced with the did-change notification of its menu.
class MenuItem : public Object {
    TK_OBJECT(MenuItem)
public:
    MenuItem(std::string title, Sel action, std::string keyEquivalent);
    static std::shared_ptr<MenuItem> create(std::string title, Sel action = Sel(),
                                            std::string keyEquivalent = "");
    static std::shared_ptr<MenuItem> separatorItem();

    // Always valid UTF-8: ill-formed bytes in a given title become U+FFFD (validUTF8).
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    Sel action() const { return action_; }
    void setAction(Sel action);
    Id target() const { return target_.lock(); }
    void setTarget(const Id& target);
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key);
    std::uint32_t keyEquivalentModifierMask() const { return keyMask_; }
    void setKeyEquivalentModifierMask(std::uint32_t mask);
    const Value& representedObject() const { return represented_; }
    void setRepresentedObject(Value object) { represented_ = std::move(object); }
    const std::shared_ptr<Menu>& submenu() const { return submenu_; }
    void setSubmenu(const std::shared_ptr<Menu>& submenu);
    bool hasSubmenu() const { return submenu_ != nullptr; }
    std::shared_ptr<Menu> menu() const { return menu_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSeparatorItem() const { return separator_; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int state() const { return state_; }
    void setState(int state) { state_ = state; }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);

    MenuItemPeer* peer() const { return peer_.get(); }
    void setPeer(std::unique_ptr<MenuItemPeer> peer) { peer_ = std::move(peer); }
    // Hands the peer over (a backend gives a new item the peer of one that showed the same).
    std::unique_ptr<MenuItemPeer> takePeer() { return std::move(peer_); }

    std::string description() const override;

private:
    friend class Menu;
    void changed();

    std::string title_;
    Sel action_;
    std::weak_ptr<Object> target_;
    std::string keyEquivalent_;
    std::uint32_t keyMask_;
    Value represented_;
    std::shared_ptr<Menu> submenu_;
    std::weak_ptr<Menu> menu_;
    bool enabled_ = true;
    bool separator_ = false;
    bool hidden_ = false;
    int tag_ = 0;
    int state_ = 0;
    std::shared_ptr<Image> image_;
    std::unique_ptr<MenuItemPeer> peer_;
};

using MenuItemPtr = std::shared_ptr<MenuItem>;

}  // namespace tk
