#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/MenuItem.h"

// The activation table: process-wide values that only the preferences store writes and
// that the event dispatch reads on every mouse-down and modifier change, as flat arrays.
// Entry k of the three arrays belongs together; the first null action ends the table.
extern tk::Sel MiraboActions[11];
extern std::uint32_t MiraboModifiers[10];
extern std::int32_t MiraboMouseButton[10];
extern std::int32_t MiraboGestureSize;     // squared, compared with squared distances
extern std::int32_t MiraboGestureTimeout;  // milliseconds
extern bool MiraboGestureMakesKey;
extern bool MiraboGesturesDrawFeedback;

// The preferences store: ten activation slots (modifier keys plus a mouse button starting
// one of five mouse actions), the gesture tuning values and the hue, mirrored in
// "MiraboDefaults.plist", which every host application shares. Every setter writes the
// whole file once and refills the activation table once. A write keeps the keys of the
// file this version does not know, and moves a file it cannot read aside instead of
// replacing it.
class MiraboDefaults : public tk::Object {
    TK_OBJECT(MiraboDefaults)
public:
    static constexpr int SlotCount = 10;
    // Stored modifier bits.
    enum : std::uint32_t {
        StoredShift = 1,
        StoredControl = 2,
        StoredOption = 4,
        StoredCommand = 8,
        StoredFunction = 16
    };

    static std::shared_ptr<MiraboDefaults> initForMenuItem(const tk::MenuItemPtr& item);
    MiraboDefaults();

    bool readDefaults();
    void writeDefaults();
    void checkDefaults();
    void saveAndUpdateDefaults();
    void updateDefaults();
    void showPanel();
    std::string globalDefaultsFileName() const;
    bool isSettingLegalAtIndex(int index) const;

    std::uint32_t modifierForIndex(int index) const { return modifiers_[index]; }
    void setModifier(std::uint32_t bits, int index);
    std::int32_t mouseButtonForIndex(int index) const { return mouseButton_[index]; }
    void setMouseButton(std::int32_t button, int index);
    bool isEnabledForIndex(int index) const { return isEnabled_[index]; }
    void setEnabled(bool enabled, int index);
    std::int32_t gestureSize() const { return gestureSize_; }
    void setGestureSize(std::int32_t size);
    std::int32_t gestureTimeout() const { return gestureTimeout_; }
    void setGestureTimeout(std::int32_t timeout);
    bool makeGestureWindowKey() const { return makeGestureWindowKey_; }
    void setMakeGestureWindowKey(bool on);
    bool drawsFeedback() const { return drawsFeedback_; }
    void setDrawsFeedback(bool on);
    double flavor() const { return flavor_; }
    // The modification date of the file when it was last read; none before the first read.
    const std::optional<tk::Date>& timeStamp() const { return timeStamp_; }
    void setFlavor(double hue);

    // The modifier mask of stored bits (a subset of 0x9e0000).
    static std::uint32_t maskForStoredBits(std::uint32_t bits);
    // The action of a slot.
    static tk::Sel actionForSlot(int index);

private:
    std::array<std::uint32_t, SlotCount> modifiers_{};
    std::array<std::int32_t, SlotCount> mouseButton_{};
    std::array<bool, SlotCount> isEnabled_{};
    std::int32_t gestureSize_ = 15;
    std::int32_t gestureTimeout_ = 500;
    bool makeGestureWindowKey_ = true;
    bool drawsFeedback_ = true;
    double flavor_ = 0.0;
    std::optional<tk::Date> timeStamp_;
    tk::Id ui_;
    std::weak_ptr<tk::MenuItem> mrMenu_;
};
