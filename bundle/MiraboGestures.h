#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboCommon.h"

// The gestures component: fires the menu item defined for a finished mouse gesture. While
// the gesture editor learns a gesture (training), a finished gesture goes to the editor
// instead.
class MiraboGestures : public MiraboCommon {
    TK_OBJECT(MiraboGestures)
public:
    static std::shared_ptr<MiraboGestures> create();
    // The component initialised last (the host has one); null before the first.
    static std::shared_ptr<MiraboGestures> activeInstance();

    void init() override;
    std::string componentName() override;
    MiraboUIClass uiClass() override;

    bool training() const { return training_; }
    void setTraining(bool training) { training_ = training; }

private:
    bool training_ = false;
};
