#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboCommon.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

// The gestures component: fires the menu item defined for a finished mouse gesture. While
// the gesture editor learns a gesture (training), a finished gesture goes to the editor
// instead.
//
// A definition names either an item of the host's menus (found by its path, else by its
// unique action) or, with the prefix "Context Menu: ", an item of the context menu of the
// view under the gesture's start point. Menu items fire on the next pass of the run loop,
// after the gesture's own loop has returned; context-menu items fire at once, while the
// view that answered the menu is still the one under the gesture.
class MiraboGestures : public MiraboCommon, public MiraboGestureTrainer {
    TK_OBJECT(MiraboGestures)
public:
    static std::shared_ptr<MiraboGestures> create();
    // The component initialised last (the host has one); null before the first.
    static std::shared_ptr<MiraboGestures> activeInstance();

    void init() override;
    std::string componentName() override;
    MiraboUIClass uiClass() override;

    bool training() const { return training_; }
    void setTraining(bool training) override { training_ = training; }

    // Fires the item of the first definition of the gesture whose item is found and
    // enabled (making the window under the gesture key first when makeKey is set); beeps
    // when none fires. In training the gesture goes to the editor instead.
    virtual void processGesture(const std::string& gesture, bool makeKey);
    // The context-menu search: only an item whose path is exactly the definition's path
    // (without the prefix) counts; an item found by its action alone does not.
    using MiraboCommon::findMenuItem;
    virtual tk::MenuItemPtr findMenuItem(const MiraboSetting& setting, tk::Menu& menu);
    // Makes the window under the gesture key, unless the gesture began in the key window
    // or one of its drawers.
    virtual void checkForKeyWindow();
    // Whether a context-menu item is being fired for a gesture now: the menu hook then
    // performs it whatever an open editor would make of a choice in a context menu.
    bool isPerformingContextMenuItem() const override { return performingContextMenuItem_; }

private:
    // Fires the definition's context-menu item; false when it could not be found.
    bool performContextMenuItem(const MiraboSetting& setting);

    bool training_ = false;
    bool performingContextMenuItem_ = false;
};
