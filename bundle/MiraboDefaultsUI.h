#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/InterfaceFile.h"

class MiraboDefaults;

namespace tk {
class Button;
class Matrix;
class Slider;
class TextField;
class Window;
}  // namespace tk

// The preferences panel: edits the preferences store through the controls of the interface
// file "Preferences". Every change goes to the store at once (there is no OK or Cancel): the
// store writes the shared file and refills the activation table, so the change acts in this
// host now and in the others when they next become active.
//
// The controls: per slot a title (a cell of titleMatrix, tag = slot), five modifier check
// boxes (cells of modifierMatrix, tag 5 x slot + k for the stored bit 1 << k: Shift,
// Control, Option, Command, Function), a radio group of mouse buttons (the matrix with view
// tag 10 + slot; a cell's tag is the stored button number, -1 for none) and an on switch
// (a cell of activationMatrix, tag = slot); then the gesture size and time-out fields, the
// two gesture switches, and the hue as a slider and preset buttons (tag = hue x 100).
//
// A slot's title shows whether it takes part in the activation table: black when on and
// legal, light grey when off and legal, red when illegal (no combination, a plain left
// click, or the same combination as another slot), on or off.
//
// The panel is made once, by showPanelFor, and lives as long as the host; closing it hides
// it. It refers to the store without owning it (the store owns the panel).
class MiraboDefaultsUI : public tk::Object, public tk::InterfaceOwner {
    TK_OBJECT(MiraboDefaultsUI)
public:
    // Loads "Preferences" from the suite's bundle with the panel as owner, fills the controls
    // from the store and gives the preset buttons their cursors in their hues. Without the
    // file the panel has no window and show() does nothing.
    static std::shared_ptr<MiraboDefaultsUI> initWithDefaults(
        const std::shared_ptr<MiraboDefaults>& defaults);
    // As initWithDefaults, from an interface file at a path (tests, benchmarks).
    static std::shared_ptr<MiraboDefaultsUI> initWithDefaults(
        const std::shared_ptr<MiraboDefaults>& defaults, const std::string& interfacePath);

    // Shows the store's panel, made on the first call and kept by the store for the life of
    // the host (closing only hides it). Nothing happens without a store.
    static void showPanelFor(const std::shared_ptr<MiraboDefaults>& defaults);

    // Fills every control from the store.
    void setValuesToUI();
    // The colour of the slot's title.
    void setTextColorAt(int slot);
    // Brings the panel to the front as the key window.
    void show();

    // The actions of the controls; each gets the control that sent it.
    void gestureSizeChanged(const tk::Value& sender);
    void makeKeyChanged(const tk::Value& sender);
    void modifierChanged(const tk::Value& sender);
    void mouseButtonChanged(const tk::Value& sender);
    void mouseActivationChanged(const tk::Value& sender);
    void timeoutChanged(const tk::Value& sender);
    void drawFeedbackChanged(const tk::Value& sender);
    void flavorChanged(const tk::Value& sender);

    // The outlets.
    const std::shared_ptr<tk::Window>& panel() const { return panel_; }
    const std::shared_ptr<tk::TextField>& gestureSizeTF() const { return gestureSizeTF_; }
    const std::shared_ptr<tk::TextField>& timeoutTF() const { return timeoutTF_; }
    const std::shared_ptr<tk::Button>& makeKeyCB() const { return makeKeyCB_; }
    const std::shared_ptr<tk::Button>& drawFeedbackCB() const { return drawFeedbackCB_; }
    const std::shared_ptr<tk::Matrix>& modifierMatrix() const { return modifierMatrix_; }
    const std::shared_ptr<tk::Matrix>& activationMatrix() const { return activationMatrix_; }
    const std::shared_ptr<tk::Matrix>& titleMatrix() const { return titleMatrix_; }
    const std::shared_ptr<tk::Button>& bigIcon() const { return bigIcon_; }
    const std::shared_ptr<tk::Slider>& slider() const { return slider_; }
    const std::shared_ptr<tk::Matrix>& preconfiguredFlavors() const {
        return preconfiguredFlavors_;
    }
    // The mouse-button radio group of a slot: the view with tag 10 + slot.
    std::shared_ptr<tk::Matrix> mouseButtonMatrix(int slot) const;

    bool setOutlet(const std::string& name, const tk::Id& object) override;

private:
    std::shared_ptr<MiraboDefaults> store() const { return defaults_.lock(); }
    void setAllTextColors();
    void showIcon(double hue);

    std::shared_ptr<tk::TextField> gestureSizeTF_;
    std::shared_ptr<tk::Button> makeKeyCB_;
    std::shared_ptr<tk::Matrix> modifierMatrix_;
    std::shared_ptr<tk::Matrix> activationMatrix_;
    std::shared_ptr<tk::Matrix> titleMatrix_;
    std::shared_ptr<tk::Window> panel_;
    std::shared_ptr<tk::TextField> timeoutTF_;
    std::shared_ptr<tk::Button> drawFeedbackCB_;
    std::shared_ptr<tk::Button> bigIcon_;
    std::shared_ptr<tk::Slider> slider_;
    std::shared_ptr<tk::Matrix> preconfiguredFlavors_;
    std::weak_ptr<MiraboDefaults> defaults_;
};
