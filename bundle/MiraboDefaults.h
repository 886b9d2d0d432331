#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bundle/MiraboActivationState.h"
#include "platform/runtime/Object.h"
#include "platform/ui/MenuItem.h"

// The preferences store, which fills the activation table (MiraboActivationState.h): ten
// activation slots (modifier keys plus a mouse button starting
// one of five mouse actions), the gesture tuning values and the hue, mirrored in
// "MiraboDefaults.plist", which every host application shares. Every setter writes the
// whole file once and refills the activation table once; the panel changes all ten slots
// of a matrix with one setModifiers or setMouseButtons, so that a click writes once. A write
// keeps the keys of the file this version does not know, and moves a file it cannot read
// aside instead of replacing it.
//
// The gesture size and time-out are kept within ranges, by the setters and when the file is
// read (a hand-edited file reaches the same fields): a size below MinGestureSize makes every
// tremor of the hand a direction, one whose square overflows ends every gesture in the
// longest string; a time-out below MinGestureTimeout gives up every gesture before it
// starts. Example: a file with "gestureSize" 0 and "gestureTimeout" -5 is read as 4 and 100,
// with a log line, and the file itself stays as it is until the next change.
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

    static constexpr std::int32_t MinGestureSize = 4;         // points
    static constexpr std::int32_t MaxGestureSize = 200;       // points
    static constexpr std::int32_t MinGestureTimeout = 100;    // milliseconds
    static constexpr std::int32_t MaxGestureTimeout = 10000;  // milliseconds
    using SlotModifiers = std::array<std::uint32_t, SlotCount>;
    using SlotButtons = std::array<std::int32_t, SlotCount>;

    static std::shared_ptr<MiraboDefaults> initForMenuItem(const tk::MenuItemPtr& item);
    // initForMenuItem in two steps, for a caller that wants the item to carry its picture
    // before the item is shown anywhere and the mouse handling to start only once the
    // components it serves exist: first the store (which gives the item its picture), then
    // activateMouseHandling.
    static std::shared_ptr<MiraboDefaults> readForMenuItem(const tk::MenuItemPtr& item);
    void activateMouseHandling();
    MiraboDefaults();

    bool readDefaults();
    void writeDefaults();
    void checkDefaults();
    void saveAndUpdateDefaults();
    void updateDefaults();
    std::string globalDefaultsFileName() const;
    bool isSettingLegalAtIndex(int index) const;

    std::uint32_t modifierForIndex(int index) const { return modifiers_[index]; }
    void setModifier(std::uint32_t bits, int index);
    // The stored bits of all ten slots at once: one write, one filling of the table.
    void setModifiers(const SlotModifiers& bits);
    std::int32_t mouseButtonForIndex(int index) const { return mouseButton_[index]; }
    void setMouseButton(std::int32_t button, int index);
    // The buttons of all ten slots at once: one write, one filling of the table.
    void setMouseButtons(const SlotButtons& buttons);
    bool isEnabledForIndex(int index) const { return isEnabled_[index]; }
    void setEnabled(bool enabled, int index);
    std::int32_t gestureSize() const { return gestureSize_; }
    // Kept within MinGestureSize to MaxGestureSize.
    void setGestureSize(std::int32_t size);
    std::int32_t gestureTimeout() const { return gestureTimeout_; }
    // Kept within MinGestureTimeout to MaxGestureTimeout.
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
    // A value brought into the range of the gesture size or time-out.
    static std::int32_t limitedGestureSize(std::int64_t size);
    static std::int32_t limitedGestureTimeout(std::int64_t timeout);
    // The panel, once MiraboDefaultsUI::showPanelFor made it; none before. The store keeps it
    // for the life of the host without knowing its class.
    const tk::Id& panelController() const { return ui_; }
    void setPanelController(const tk::Id& panel) { ui_ = panel; }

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
