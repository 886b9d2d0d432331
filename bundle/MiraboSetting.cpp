#include "bundle/MiraboSetting.h"

#include "bundle/MiraboUtils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UTF8.h"
#include "platform/ui/Menu.h"

TK_DEFINE_CLASS(MiraboSetting, "MiraboSetting", tk::Object)

const std::string MiraboSetting::PathKey = "Path";
const std::string MiraboSetting::TriggerKey = "Trigger";
const std::string MiraboSetting::SelectorKey = "Selector";
const std::string MiraboSetting::IsGlobalKey = "isGlobal";

namespace {

// A string value as it stands; anything else (a number, a date, a nested dictionary that a
// damaged or foreign file may hold) leaves the field unset rather than guessing a text. A
// hand-edited file may hold bytes that are not UTF-8: they become U+FFFD here, once, so that
// menus, editors and inserted text never see them.
std::optional<std::string> stringField(const tk::Dictionary& dict, const std::string& key) {
    auto it = dict.find(key);
    if (it == dict.end() || !it->second.isString()) {
        return std::nullopt;
    }
    const std::string& text = it->second.stringValue();
    if (!tk::isValidUTF8(text)) {
        std::string valid = tk::validUTF8(text);
        tk::log("A definition's " + key + " is not UTF-8; read as \"" + valid + "\"");
        return valid;
    }
    return text;
}

}  // namespace

MiraboSetting::MiraboSetting() = default;

MiraboSetting::MiraboSetting(const tk::Value& dictionary, bool forceGlobal) {
    if (dictionary.isDictionary()) {
        const tk::Dictionary& dict = dictionary.dictionaryValue();
        if (auto it = dict.find(IsGlobalKey); it != dict.end()) {
            isGlobal_ = it->second.boolValue();
        }
        path_ = stringField(dict, PathKey);
        trigger_ = stringField(dict, TriggerKey);
        selector_ = stringField(dict, SelectorKey);
        // What a newer version wrote survives this one's save.
        std::size_t known =
            (path_ ? 1 : 0) + (trigger_ ? 1 : 0) + (selector_ ? 1 : 0) + dict.count(IsGlobalKey);
        if (dict.size() > known) {
            tk::Dictionary foreign;
            for (const auto& [key, value] : dict) {
                const bool taken = key == IsGlobalKey || (key == PathKey && path_) ||
                                   (key == TriggerKey && trigger_) ||
                                   (key == SelectorKey && selector_);
                if (!taken) {
                    foreign.emplace(key, value);
                }
            }
            foreign_ = std::make_shared<const tk::Dictionary>(std::move(foreign));
        }
    }
    if (forceGlobal) {
        isGlobal_ = true;
    }
}

std::shared_ptr<MiraboSetting> MiraboSetting::newSetting() {
    return tk::make<MiraboSetting>();
}

std::shared_ptr<MiraboSetting> MiraboSetting::newWithDictionary(const tk::Value& dictionary,
                                                                bool forceGlobal) {
    return tk::make<MiraboSetting>(dictionary, forceGlobal);
}

std::shared_ptr<MiraboSetting> MiraboSetting::copy() const {
    return newWithDictionary(tk::Value(dictionary()), false);
}

tk::Dictionary MiraboSetting::dictionary() const {
    tk::Dictionary dict = foreign_ ? *foreign_ : tk::Dictionary{};
    // An unset field read from a value that is not a string writes that value back.
    dict.emplace(PathKey, tk::Value(path()));
    dict.emplace(TriggerKey, tk::Value(trigger()));
    dict.emplace(SelectorKey, tk::Value(selector()));
    dict.insert_or_assign(IsGlobalKey, tk::Value(isGlobal()));
    return dict;
}

tk::Value MiraboSetting::objectForKey(const std::string& key) const {
    if (key == PathKey) {
        return tk::Value(path());
    }
    if (key == TriggerKey) {
        return tk::Value(trigger());
    }
    if (key == SelectorKey) {
        return tk::Value(selector());
    }
    if (key == IsGlobalKey) {
        return tk::Value(isGlobal());
    }
    return tk::Value();
}

bool MiraboSetting::setObject(const tk::Value& value, const std::string& key) {
    if (key == IsGlobalKey) {
        return setIsGlobal(value.boolValue());
    }
    const bool isPath = key == PathKey;
    if (!isPath && key != TriggerKey && key != SelectorKey) {
        return false;
    }
    if (isPath && value.isObject()) {
        auto entry = value.object<tk::MenuItem>();
        return entry ? setPath(*entry) : false;
    }
    std::optional<std::string> text;
    if (value.isString()) {
        text = value.stringValue();
    } else if (!value.isNil()) {
        // Only a text or nothing can stand in these fields.
        return false;
    }
    if (isPath) {
        return setPath(std::move(text));
    }
    return key == TriggerKey ? setTrigger(std::move(text)) : setSelector(std::move(text));
}

const std::string& MiraboSetting::empty() {
    static const std::string e;
    return e;
}

bool MiraboSetting::replace(std::optional<std::string>& field, std::optional<std::string> value,
                            bool isGlobal) {
    if (field && value && *field == *value) {
        return false;
    }
    field = std::move(value);
    return isGlobal;
}

void MiraboSetting::forgetForeign(const std::string& key) {
    if (foreign_ && foreign_->count(key)) {
        auto rest = std::make_shared<tk::Dictionary>(*foreign_);
        rest->erase(key);
        foreign_ = rest->empty() ? nullptr : std::move(rest);
    }
}

bool MiraboSetting::setTrigger(std::optional<std::string> trigger) {
    forgetForeign(TriggerKey);
    return replace(trigger_, std::move(trigger), isGlobal_);
}

bool MiraboSetting::setSelector(std::optional<std::string> selector) {
    forgetForeign(SelectorKey);
    return replace(selector_, std::move(selector), isGlobal_);
}

bool MiraboSetting::setPath(std::optional<std::string> path) {
    forgetForeign(PathKey);
    return replace(path_, std::move(path), isGlobal_);
}

bool MiraboSetting::setPath(const tk::MenuItem& entry) {
    auto hostItem = entry.representedObject().object<tk::MenuItem>();
    if (!hostItem) {
        return false;
    }
    std::string newPath = MiraboUtils::menuItemPathFor(entry);
    std::optional<std::string> newSelector;
    if (hostItem->action()) {
        newSelector = hostItem->action().name();
    }
    if (!entry.menu()) {
        return false;
    }
    // Both setters run: each may be the one that touches the global file.
    bool pathChanged = setPath(std::optional<std::string>(std::move(newPath)));
    bool selectorChanged = setSelector(std::move(newSelector));
    return pathChanged || selectorChanged;
}

bool MiraboSetting::setIsGlobal(bool isGlobal) {
    if (isGlobal == isGlobal_) {
        return false;
    }
    isGlobal_ = isGlobal;
    return true;
}

bool MiraboSetting::isEqualTo(const MiraboSetting& other) const {
    return path() == other.path() && trigger() == other.trigger() && selector() == other.selector();
}

std::string MiraboSetting::description() const {
    return "<MiraboSetting path=\"" + path() + "\" trigger=\"" + trigger() + "\" selector=\"" +
           selector() + "\"" + (isGlobal() ? " global" : "") + ">";
}
