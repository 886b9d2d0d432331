#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/MenuItem.h"

// One definition: the menu item that something fires (its menu-item path and the name of
// its action) and the trigger that fires it. Text snippets and scripts keep their text in
// the path. Every getter answers "" for an unset field, so the rest of the suite never has
// to tell unset from empty. Every setter answers whether the global definition file has
// to be rewritten because of the change.
//
// Keys of a definition's dictionary that this version does not know (written by a newer
// one) are kept and written back with the definition, and so is the original value of a
// "Path", "Trigger" or "Selector" that is not a string, until that field is set.
class MiraboSetting : public tk::Object {
    TK_OBJECT(MiraboSetting)
public:
    // The keys of the definition file format; the editors' table columns use them too.
    static const std::string PathKey;      // "Path"
    static const std::string TriggerKey;   // "Trigger"
    static const std::string SelectorKey;  // "Selector"
    static const std::string IsGlobalKey;  // "isGlobal"

    // init: all three strings unset, not global.
    MiraboSetting();
    // initWithDictionary:forceGlobal: from a dictionary of the file format (anything else
    // counts as none). A "Path", "Trigger" or "Selector" that is not a string leaves its
    // field unset; "isGlobal" reads as a boolean (a number is true when it is not zero).
    MiraboSetting(const tk::Value& dictionary, bool forceGlobal);

    static std::shared_ptr<MiraboSetting> newSetting();
    static std::shared_ptr<MiraboSetting> newWithDictionary(const tk::Value& dictionary,
                                                            bool forceGlobal);

    // copyWithZone: a new definition made from this one's dictionary, not global unless
    // this one is.
    std::shared_ptr<MiraboSetting> copy() const;
    // The four keys of the file format, strings through the getters, plus the keys this
    // version does not know that the definition was read with.
    tk::Dictionary dictionary() const;
    // Whether the definition was read with keys this version does not know.
    bool hasForeignKeys() const { return foreign_ != nullptr; }
    // The getter's value for the three string keys, a boolean for "isGlobal", nil else.
    tk::Value objectForKey(const std::string& key) const;
    // Sets the field that the key names. "Path" takes a string, a menu entry (a menu item of
    // a copied menu whose represented object is the host item) or nil; "Trigger" and
    // "Selector" take a string or nil; "isGlobal" takes the value's boolean value (false for
    // nil). A value of another type, or an unknown key, changes nothing and answers false.
    bool setObject(const tk::Value& value, const std::string& key);

    const std::string& path() const { return path_ ? *path_ : empty(); }
    const std::string& trigger() const { return trigger_ ? *trigger_ : empty(); }
    const std::string& selector() const { return selector_ ? *selector_ : empty(); }
    bool isGlobal() const { return isGlobal_; }

    // Nothing changes (false) when the old and the new value are both set and equal;
    // otherwise the new value (nullopt unsets) replaces the old one and the answer is
    // isGlobal().
    bool setTrigger(std::optional<std::string> trigger);
    bool setSelector(std::optional<std::string> selector);
    // String form: exactly like setTrigger().
    bool setPath(std::optional<std::string> path);
    // Menu-entry form: the path of the entry itself (its place in the copied menu) and the
    // name of the represented host item's action. An entry without a represented menu item,
    // or one that belongs to no menu, changes nothing and answers false.
    bool setPath(const tk::MenuItem& entry);
    // Answers whether the flag changed.
    bool setIsGlobal(bool isGlobal);

    // Path, trigger and selector equal; isGlobal is not compared.
    bool isEqualTo(const MiraboSetting& other) const;

    std::string description() const override;

private:
    static const std::string& empty();
    static bool replace(std::optional<std::string>& field, std::optional<std::string> value,
                        bool isGlobal);
    // A field that is set no longer writes back the value it was read with.
    void forgetForeign(const std::string& key);

    std::optional<std::string> path_;
    std::optional<std::string> trigger_;
    std::optional<std::string> selector_;
    bool isGlobal_ = false;
    // Shared between copies: it only ever changes as a whole.
    std::shared_ptr<const tk::Dictionary> foreign_;
};

using MiraboSettingPtr = std::shared_ptr<MiraboSetting>;
