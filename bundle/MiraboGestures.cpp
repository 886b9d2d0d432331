#include "bundle/MiraboGestures.h"

#include "bundle/MiraboCommonUI.h"

TK_DEFINE_CLASS(MiraboGestures, "MiraboGestures", MiraboCommon)

namespace {
// Not owned: the suite controller owns the component.
std::weak_ptr<MiraboGestures> gActiveInstance;
}  // namespace

std::shared_ptr<MiraboGestures> MiraboGestures::activeInstance() {
    return gActiveInstance.lock();
}

std::shared_ptr<MiraboGestures> MiraboGestures::create() {
    return newComponent<MiraboGestures>();
}

void MiraboGestures::init() {
    MiraboCommon::init();
    training_ = false;
    gActiveInstance = selfAs<MiraboGestures>();
}

std::string MiraboGestures::componentName() {
    return "Gestures";
}

MiraboUIClass MiraboGestures::uiClass() {
    return MiraboCommonUI::uiClassOf<MiraboCommonUI>();
}
