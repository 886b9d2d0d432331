#include "bundle/MiraboDefaults.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "bundle/MiraboGestureFeedbackView.h"
#include "bundle/MiraboImageFactory.h"
#include "bundle/MiraboMouseHandling.h"
#include "bundle/MiraboSettingsDirectory.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/ui/Event.h"

tk::Sel MiraboActions[11];
std::uint32_t MiraboModifiers[10];
std::int32_t MiraboMouseButton[10];
std::int32_t MiraboGestureSize;
std::int32_t MiraboGestureTimeout;
bool MiraboGestureMakesKey;
bool MiraboGesturesDrawFeedback;

namespace {

std::string slotKey(const char* name, int index) {
    return name + std::to_string(index);
}

// Only values of the right kind are taken; anything else leaves the field as it was.
bool readInt(const tk::Value& dict, const std::string& key, std::int64_t& out) {
    const tk::Value& v = dict[key];
    if (!v.isNumber()) {
        return false;
    }
    out = v.intValue();
    return true;
}

}  // namespace

TK_DEFINE_CLASS(MiraboDefaults, "MiraboDefaults", tk::Object)

MiraboDefaults::MiraboDefaults() {
    mouseButton_.fill(-1);
}

std::shared_ptr<MiraboDefaults> MiraboDefaults::initForMenuItem(const tk::MenuItemPtr& item) {
    auto d = readForMenuItem(item);
    d->activateMouseHandling();
    return d;
}

std::shared_ptr<MiraboDefaults> MiraboDefaults::readForMenuItem(const tk::MenuItemPtr& item) {
    auto d = tk::make<MiraboDefaults>();
    d->mrMenu_ = item;
    d->readDefaults();
    d->updateDefaults();
    return d;
}

void MiraboDefaults::activateMouseHandling() {
    // The handler keeps itself alive through MiraboMouseHandler; the store does not hold it.
    tk::make<MiraboMouseHandling>()->activate();
}

std::string MiraboDefaults::globalDefaultsFileName() const {
    return tk::appendPathComponent(miraboSettingsDirectory(), "MiraboDefaults.plist");
}

bool MiraboDefaults::readDefaults() {
    std::string path = globalDefaultsFileName();
    const tk::FileManager& fm = tk::FileManager::defaultManager();
    if (!fm.fileExists(path)) {
        return false;
    }
    // The date of a symbolic link itself, so that replacing the link is seen as a change.
    std::optional<tk::Date> date = fm.modificationDate(path, tk::SymbolicLinks::DoNotTraverse);
    if (!date) {
        return false;
    }
    if (timeStamp_ && *timeStamp_ == *date) {
        return false;
    }
    timeStamp_ = date;
    std::optional<tk::Value> file = tk::readPropertyList(path);
    if (!file || !file->isDictionary()) {
        // Taken as read: it is tried again only once its date changes.
        return true;
    }
    const tk::Value& d = *file;
    std::int64_t n = 0;
    for (int i = 0; i < SlotCount; ++i) {
        if (readInt(d, slotKey("modifiers", i), n)) {
            modifiers_[i] = static_cast<std::uint32_t>(n);
        }
        if (readInt(d, slotKey("mouseButton", i), n)) {
            mouseButton_[i] = static_cast<std::int32_t>(n);
        }
        if (const tk::Value& v = d[slotKey("isEnabled", i)]; v.isNumber()) {
            isEnabled_[i] = v.boolValue();
        }
    }
    if (readInt(d, "gestureSize", n)) {
        gestureSize_ = limitedGestureSize(n);
        if (gestureSize_ != n) {
            tk::log("'" + path + "': gestureSize " + std::to_string(n) + " is outside " +
                    std::to_string(MinGestureSize) + " to " + std::to_string(MaxGestureSize) +
                    "; " + std::to_string(gestureSize_) + " is used");
        }
    }
    if (readInt(d, "gestureTimeout", n)) {
        gestureTimeout_ = limitedGestureTimeout(n);
        if (gestureTimeout_ != n) {
            tk::log("'" + path + "': gestureTimeout " + std::to_string(n) + " is outside " +
                    std::to_string(MinGestureTimeout) + " to " + std::to_string(MaxGestureTimeout) +
                    "; " + std::to_string(gestureTimeout_) + " is used");
        }
    }
    if (const tk::Value& v = d["makeGestureWindowKey"]; v.isNumber()) {
        makeGestureWindowKey_ = v.boolValue();
    }
    if (const tk::Value& v = d["drawsFeedback"]; v.isNumber()) {
        drawsFeedback_ = v.boolValue();
    }
    if (const tk::Value& v = d["flavor"]; v.isNumber()) {
        flavor_ = v.doubleValue();
    }
    return true;
}

void MiraboDefaults::writeDefaults() {
    std::string path = globalDefaultsFileName();
    // Keys that a newer version keeps in the file stay; a file that cannot be read is moved
    // aside rather than overwritten.
    tk::ExistingPropertyList existing = tk::readForReplacing(path, tk::Value::Type::Dictionary);
    tk::Dictionary d = existing.contents ? existing.contents->dictionaryValue() : tk::Dictionary{};
    for (int i = 0; i < SlotCount; ++i) {
        d[slotKey("modifiers", i)] = tk::Value(static_cast<std::int64_t>(modifiers_[i]));
        d[slotKey("mouseButton", i)] = tk::Value(static_cast<std::int64_t>(mouseButton_[i]));
        d[slotKey("isEnabled", i)] = tk::Value(isEnabled_[i]);
    }
    d["gestureSize"] = tk::Value(static_cast<std::int64_t>(gestureSize_));
    d["gestureTimeout"] = tk::Value(static_cast<std::int64_t>(gestureTimeout_));
    d["makeGestureWindowKey"] = tk::Value(makeGestureWindowKey_);
    d["drawsFeedback"] = tk::Value(drawsFeedback_);
    d["flavor"] = tk::Value(flavor_);
    // The values in memory stay as set whatever the write does; the user sees them in the
    // panel and the next successful change writes them all.
    if (!tk::replacePropertyList(existing, tk::Value(std::move(d)))) {
        tk::log("Failed to write '" + path + "'!");
    }
}

void MiraboDefaults::checkDefaults() {
    if (readDefaults()) {
        updateDefaults();
        if (ui_ && ui_->respondsToSelector(tk::sel("setValuesToUI"))) {
            ui_->send(tk::sel("setValuesToUI"));
        }
    }
}

void MiraboDefaults::saveAndUpdateDefaults() {
    writeDefaults();
    updateDefaults();
}

std::uint32_t MiraboDefaults::maskForStoredBits(std::uint32_t bits) {
    std::uint32_t mask = 0;
    if (bits & StoredShift) {
        mask |= tk::ShiftKeyMask;
    }
    if (bits & StoredControl) {
        mask |= tk::ControlKeyMask;
    }
    if (bits & StoredOption) {
        mask |= tk::AlternateKeyMask;
    }
    if (bits & StoredCommand) {
        mask |= tk::CommandKeyMask;
    }
    if (bits & StoredFunction) {
        mask |= tk::FunctionKeyMask;
    }
    return mask;
}

tk::Sel MiraboDefaults::actionForSlot(int index) {
    static const tk::Sel actions[5] = {
        tk::sel("doGesture:triggerEvent:"), tk::sel("doScrollWheelVertical:triggerEvent:"),
        tk::sel("doScrollWheelHorizontal:triggerEvent:"),
        tk::sel("doScrollWheelBoth:triggerEvent:"), tk::sel("doJogDial:triggerEvent:")};
    return actions[index / 2];
}

bool MiraboDefaults::isSettingLegalAtIndex(int i) const {
    const std::uint32_t bits = modifiers_[i] & 31;
    const std::int32_t button = mouseButton_[i];
    if (isEnabled_[i] && bits == 0 && button < 0) {
        return false;
    }
    if (bits == 0 && button == 0) {
        return false;
    }
    if (bits == 0 && button < 0) {
        return true;
    }
    for (int j = 0; j < SlotCount; ++j) {
        if (j != i && (modifiers_[j] & 31) == bits && mouseButton_[j] == button) {
            return false;
        }
    }
    return true;
}

void MiraboDefaults::updateDefaults() {
    int k = 0;
    for (int i = 0; i < SlotCount; ++i) {
        if (isEnabled_[i] && isSettingLegalAtIndex(i)) {
            MiraboModifiers[k] = maskForStoredBits(modifiers_[i]);
            MiraboMouseButton[k] = mouseButton_[i];
            MiraboActions[k] = actionForSlot(i);
            ++k;
        }
    }
    MiraboActions[k] = tk::Sel();
    // Squared in 64 bits: a size above 46340 would overflow 32 bits. Such a distance is longer
    // than any screen, so its square is held as the largest 32-bit value.
    MiraboGestureSize = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{gestureSize_} * gestureSize_, INT32_MAX));
    MiraboGestureTimeout = gestureTimeout_;
    MiraboGestureMakesKey = makeGestureWindowKey_;
    MiraboGesturesDrawFeedback = drawsFeedback_;
    MiraboImageFactory::setHue(flavor_);
    MiraboGestureFeedbackView::setHue(flavor_);
    if (tk::MenuItemPtr item = mrMenu_.lock()) {
        item->setImage(MiraboImageFactory::cursorImage());
    }
}

std::int32_t MiraboDefaults::limitedGestureSize(std::int64_t size) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(size, MinGestureSize, MaxGestureSize));
}

std::int32_t MiraboDefaults::limitedGestureTimeout(std::int64_t timeout) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(timeout, MinGestureTimeout, MaxGestureTimeout));
}

void MiraboDefaults::setModifier(std::uint32_t bits, int index) {
    modifiers_[index] = bits;
    saveAndUpdateDefaults();
}
void MiraboDefaults::setModifiers(const SlotModifiers& bits) {
    std::copy(bits.begin(), bits.end(), modifiers_.begin());
    saveAndUpdateDefaults();
}
void MiraboDefaults::setMouseButton(std::int32_t button, int index) {
    mouseButton_[index] = button;
    saveAndUpdateDefaults();
}
void MiraboDefaults::setMouseButtons(const SlotButtons& buttons) {
    std::copy(buttons.begin(), buttons.end(), mouseButton_.begin());
    saveAndUpdateDefaults();
}
void MiraboDefaults::setEnabled(bool enabled, int index) {
    isEnabled_[index] = enabled;
    saveAndUpdateDefaults();
}
void MiraboDefaults::setGestureSize(std::int32_t size) {
    gestureSize_ = limitedGestureSize(size);
    saveAndUpdateDefaults();
}
void MiraboDefaults::setGestureTimeout(std::int32_t timeout) {
    gestureTimeout_ = limitedGestureTimeout(timeout);
    saveAndUpdateDefaults();
}
void MiraboDefaults::setMakeGestureWindowKey(bool on) {
    makeGestureWindowKey_ = on;
    saveAndUpdateDefaults();
}
void MiraboDefaults::setDrawsFeedback(bool on) {
    drawsFeedback_ = on;
    saveAndUpdateDefaults();
}
void MiraboDefaults::setFlavor(double hue) {
    flavor_ = hue;
    saveAndUpdateDefaults();
}
