#include "bundle/MiraboSettings.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListFile.h"

TK_DEFINE_CLASS(MiraboSettings, "MiraboSettings", tk::Object)

namespace {

// Most components hold a handful of definitions; the first growth is thus rarely needed.
constexpr std::size_t InitialCapacity = 16;

MiraboSettings::ListPtr newList() {
    auto list = std::make_shared<MiraboSettings::List>();
    list->reserve(InitialCapacity);
    return list;
}

}  // namespace

MiraboSettings::MiraboSettings() : settings_(newList()) {}

MiraboSettings::MiraboSettings(const std::optional<std::string>& path, bool forceGlobal)
    : settings_(newList()) {
    if (!path) {
        return;
    }
    std::optional<tk::Value> root = tk::readPropertyList(*path);
    if (!root || !root->isArray()) {
        return;
    }
    append(root->arrayValue(), forceGlobal);
}

MiraboSettings::MiraboSettings(const tk::Array& elements, bool forceGlobal) : settings_(newList()) {
    append(elements, forceGlobal);
}

void MiraboSettings::append(const tk::Array& elements, bool forceGlobal) {
    settings_->reserve(elements.size());
    for (const tk::Value& element : elements) {
        // Anything but a dictionary cannot describe a definition; it is carried along so
        // that whatever wrote it (a newer version, the user) finds it again.
        if (element.isDictionary()) {
            settings_->push_back(MiraboSetting::newWithDictionary(element, forceGlobal));
        } else {
            foreign_.push_back({settings_->size(), element});
        }
    }
}

void MiraboSettings::createBackup() {
    auto backup = newList();
    backup->reserve(settings_->size());
    for (const auto& setting : *settings_) {
        backup->push_back(setting->copy());
    }
    backup_ = std::move(backup);
}

void MiraboSettings::deleteBackup() {
    backup_.reset();
}

bool MiraboSettings::revert() {
    if (!backup_) {
        return false;
    }
    settings_ = std::move(backup_);
    backup_.reset();
    globalChanged_ = false;
    return true;
}

MiraboSettingPtr MiraboSettings::addObject() {
    auto setting = MiraboSetting::newSetting();
    settings_->push_back(setting);
    return setting;
}

void MiraboSettings::addObjectsFromArray(const List& settings) {
    // Copy first: the argument may be this very list.
    List added = settings;
    settings_->insert(settings_->end(), added.begin(), added.end());
}

MiraboSettingPtr MiraboSettings::objectAtIndex(std::size_t index) const {
    return index < settings_->size() ? (*settings_)[index] : nullptr;
}

bool MiraboSettings::setObject(const tk::Value& value, const std::string& key, std::size_t index) {
    MiraboSettingPtr setting = objectAtIndex(index);
    if (!setting) {
        return false;
    }
    bool global = setting->setObject(value, key);
    globalChanged_ = globalChanged_ || global;
    return global;
}

void MiraboSettings::removeObject(const MiraboSettingPtr& setting) {
    if (!setting) {
        return;
    }
    globalChanged_ = globalChanged_ || setting->isGlobal();
    auto it = std::find(settings_->begin(), settings_->end(), setting);
    if (it != settings_->end()) {
        settings_->erase(it);
    }
}

void MiraboSettings::removeObjectAtIndex(std::size_t index) {
    if (index >= settings_->size()) {
        return;
    }
    globalChanged_ = globalChanged_ || (*settings_)[index]->isGlobal();
    settings_->erase(settings_->begin() + static_cast<std::ptrdiff_t>(index));
}

void MiraboSettings::removeObjectsAtIndexes(const std::vector<bool>& remove) {
    List& list = *settings_;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i < remove.size() && remove[i]) {
            globalChanged_ = globalChanged_ || list[i]->isGlobal();
        } else {
            if (kept != i) {
                list[kept] = std::move(list[i]);
            }
            ++kept;
        }
    }
    list.resize(kept);
}

MiraboSettingPtr MiraboSettings::objectEqualTo(const MiraboSetting& setting) const {
    for (const auto& candidate : *settings_) {
        if (candidate->isEqualTo(setting)) {
            return candidate;
        }
    }
    return nullptr;
}

bool MiraboSettings::saveSettingsWithGlobalFlag(bool globalOnly, const std::string& path) const {
    tk::Array array;
    array.reserve(settings_->size() + (globalOnly ? 0 : foreign_.size()));
    auto foreign = foreign_.begin();
    for (std::size_t i = 0; i < settings_->size(); ++i) {
        const MiraboSetting& setting = *(*settings_)[i];
        for (; !globalOnly && foreign != foreign_.end() && foreign->before <= i; ++foreign) {
            array.push_back(foreign->value);
        }
        if (globalOnly && !setting.isGlobal()) {
            continue;
        }
        array.emplace_back(setting.dictionary());
    }
    for (; !globalOnly && foreign != foreign_.end(); ++foreign) {
        array.push_back(foreign->value);
    }
    tk::ExistingPropertyList existing = tk::readForReplacing(path, tk::Value::Type::Array);
    if (!tk::replacePropertyList(existing, tk::Value(std::move(array)))) {
        tk::log("Failed to write '" + path + "'!");
        return false;
    }
    return true;
}
