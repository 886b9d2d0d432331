#include "bundle/MiraboDefaultsUI.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "bundle/MiraboDefaults.h"
#include "bundle/MiraboImageFactory.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace {

// Registers an action "name:" that forwards its one argument to a member function.
template <void (MiraboDefaultsUI::*F)(const tk::Value&)>
void action(tk::Class* cls, const char* name) {
    cls->addMethod(
        name,
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            (static_cast<MiraboDefaultsUI&>(self).*F)(a.empty() ? tk::Value() : a[0]);
            return {};
        },
        "v@:@");
}

// The stored modifier bit of each of a slot's five check boxes, k = 0 to 4.
constexpr int kModifierKeys = 5;
constexpr int kSlots = MiraboDefaults::SlotCount;
// The mouse-button matrix of slot i has the view tag kButtonMatrixTag + i.
constexpr int kButtonMatrixTag = 10;

// The whole number a field holds (blanks around it allowed); none for anything else, so
// that a slip of the keyboard changes nothing.
std::optional<long long> wholeNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE) {
        return std::nullopt;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    if (*end != '\0') {
        return std::nullopt;
    }
    return v;
}

}  // namespace

TK_DEFINE_CLASS(MiraboDefaultsUI, "MiraboDefaultsUI", tk::Object, {
    action<&MiraboDefaultsUI::gestureSizeChanged>(cls, "gestureSizeChanged:");
    action<&MiraboDefaultsUI::makeKeyChanged>(cls, "makeKeyChanged:");
    action<&MiraboDefaultsUI::modifierChanged>(cls, "modifierChanged:");
    action<&MiraboDefaultsUI::mouseButtonChanged>(cls, "mouseButtonChanged:");
    action<&MiraboDefaultsUI::mouseActivationChanged>(cls, "mouseActivationChanged:");
    action<&MiraboDefaultsUI::timeoutChanged>(cls, "timeoutChanged:");
    action<&MiraboDefaultsUI::drawFeedbackChanged>(cls, "drawFeedbackChanged:");
    action<&MiraboDefaultsUI::flavorChanged>(cls, "flavorChanged:");
    // The store refreshes an open panel through the runtime after it re-read the file.
    cls->addMethod(
        "setValuesToUI",
        [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            static_cast<MiraboDefaultsUI&>(self).setValuesToUI();
            return {};
        },
        "v@:");
})

void MiraboDefaultsUI::showPanelFor(const std::shared_ptr<MiraboDefaults>& defaults) {
    if (!defaults) {
        return;
    }
    if (!defaults->panelController()) {
        defaults->setPanelController(initWithDefaults(defaults));
    }
    if (auto ui = std::dynamic_pointer_cast<MiraboDefaultsUI>(defaults->panelController())) {
        ui->show();
    }
}

std::shared_ptr<MiraboDefaultsUI> MiraboDefaultsUI::initWithDefaults(
    const std::shared_ptr<MiraboDefaults>& defaults) {
    std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
    std::optional<std::string> path =
        bundle ? bundle->pathForResource("Preferences", "ui") : std::nullopt;
    if (!path) {
        tk::log(
            "No interface file 'Preferences' in the suite's bundle; the preferences panel "
            "cannot be shown.");
    }
    return initWithDefaults(defaults, path.value_or(""));
}

std::shared_ptr<MiraboDefaultsUI> MiraboDefaultsUI::initWithDefaults(
    const std::shared_ptr<MiraboDefaults>& defaults, const std::string& interfacePath) {
    auto ui = tk::make<MiraboDefaultsUI>();
    ui->defaults_ = defaults;
    bool loaded = false;
    if (!interfacePath.empty()) {
        std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
        // Loaded through the bundle when it is the bundle's own file, so titles are translated.
        if (bundle && bundle->pathForResource("Preferences", "ui") == interfacePath) {
            loaded = tk::loadInterfaceFile("Preferences", *ui, *bundle).loaded;
        } else {
            loaded = tk::loadInterfaceFileAtPath(interfacePath, *ui).loaded;
        }
    }
    // A number typed into a field counts when the user moves on, not only on Return.
    for (const auto& field : {ui->gestureSizeTF_, ui->timeoutTF_}) {
        if (field) {
            field->setSendsActionOnEndEditing(true);
        }
    }
    if (loaded && ui->panel_) {
        // The panel stays for the life of the host; its close button only hides it.
        ui->panel_->setReleasedWhenClosed(false);
        ui->setValuesToUI();
    }
    if (ui->preconfiguredFlavors_) {
        for (const auto& cell : ui->preconfiguredFlavors_->cells()) {
            if (auto button = std::dynamic_pointer_cast<tk::Button>(cell)) {
                button->setImage(MiraboImageFactory::cursorWithHue(button->tag() / 100.0));
            }
        }
    }
    return ui;
}

bool MiraboDefaultsUI::setOutlet(const std::string& name, const tk::Id& object) {
    auto as = [&](auto& field) {
        field =
            std::dynamic_pointer_cast<typename std::decay_t<decltype(field)>::element_type>(object);
        if (!field) {
            tk::log("Preferences: the outlet '" + name + "' is not of the expected kind");
        }
        return true;
    };
    if (name == "gestureSizeTF") {
        return as(gestureSizeTF_);
    }
    if (name == "makeKeyCB") {
        return as(makeKeyCB_);
    }
    if (name == "modifierMatrix") {
        return as(modifierMatrix_);
    }
    if (name == "activationMatrix") {
        return as(activationMatrix_);
    }
    if (name == "titleMatrix") {
        return as(titleMatrix_);
    }
    if (name == "panel") {
        return as(panel_);
    }
    if (name == "timeoutTF") {
        return as(timeoutTF_);
    }
    if (name == "drawFeedbackCB") {
        return as(drawFeedbackCB_);
    }
    if (name == "bigIcon") {
        return as(bigIcon_);
    }
    if (name == "slider") {
        return as(slider_);
    }
    if (name == "preconfiguredFlavors") {
        return as(preconfiguredFlavors_);
    }
    return false;
}

std::shared_ptr<tk::Matrix> MiraboDefaultsUI::mouseButtonMatrix(int slot) const {
    if (!panel_ || !panel_->contentView()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<tk::Matrix>(
        panel_->contentView()->viewWithTag(kButtonMatrixTag + slot));
}

// ---------------------------------------------------------------- filling

void MiraboDefaultsUI::setValuesToUI() {
    auto d = store();
    if (!d) {
        return;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        if (modifierMatrix_) {
            for (int k = 0; k < kModifierKeys; ++k) {
                if (auto cell = modifierMatrix_->cellWithTag(kModifierKeys * slot + k)) {
                    cell->setIntValue((d->modifierForIndex(slot) & (1u << k)) ? 1 : 0);
                }
            }
        }
        if (auto buttons = mouseButtonMatrix(slot)) {
            buttons->selectCellWithTag(d->mouseButtonForIndex(slot));
        }
        if (activationMatrix_) {
            if (auto cell = activationMatrix_->cellWithTag(slot)) {
                cell->setIntValue(d->isEnabledForIndex(slot) ? 1 : 0);
            }
        }
        setTextColorAt(slot);
    }
    if (gestureSizeTF_) {
        gestureSizeTF_->setIntValue(d->gestureSize());
    }
    if (makeKeyCB_) {
        makeKeyCB_->setIntValue(d->makeGestureWindowKey() ? 1 : 0);
    }
    if (drawFeedbackCB_) {
        drawFeedbackCB_->setIntValue(d->drawsFeedback() ? 1 : 0);
    }
    if (timeoutTF_) {
        timeoutTF_->setIntValue(d->gestureTimeout());
    }
    showIcon(d->flavor());
    if (slider_) {
        slider_->setDoubleValue(d->flavor());
    }
}

void MiraboDefaultsUI::setTextColorAt(int slot) {
    auto d = store();
    auto title = titleMatrix_
                     ? std::dynamic_pointer_cast<tk::TextField>(titleMatrix_->cellWithTag(slot))
                     : nullptr;
    if (!d || !title || slot < 0 || slot >= kSlots) {
        return;
    }
    if (!d->isSettingLegalAtIndex(slot)) {
        title->setTextColor(tk::Color::redColor());
    } else if (d->isEnabledForIndex(slot)) {
        title->setTextColor(tk::Color::blackColor());
    } else {
        title->setTextColor(tk::Color::lightGrayColor());
    }
}

void MiraboDefaultsUI::setAllTextColors() {
    for (int slot = 0; slot < kSlots; ++slot) {
        setTextColorAt(slot);
    }
}

void MiraboDefaultsUI::showIcon(double hue) {
    if (bigIcon_) {
        bigIcon_->setImage(MiraboImageFactory::iconWithHue(hue));
    }
}

void MiraboDefaultsUI::show() {
    if (panel_) {
        panel_->makeKeyAndOrderFront();
    }
}

// ---------------------------------------------------------------- actions

void MiraboDefaultsUI::modifierChanged(const tk::Value&) {
    auto d = store();
    if (!d || !modifierMatrix_) {
        return;
    }
    MiraboDefaults::SlotModifiers bits{};
    for (int slot = 0; slot < kSlots; ++slot) {
        // Bits above the five keys (from a newer version's file) are kept as they are.
        std::uint32_t b = d->modifierForIndex(slot) & ~((1u << kModifierKeys) - 1);
        for (int k = 0; k < kModifierKeys; ++k) {
            auto cell = modifierMatrix_->cellWithTag(kModifierKeys * slot + k);
            if (cell ? cell->intValue() != 0 : (d->modifierForIndex(slot) & (1u << k)) != 0) {
                b |= 1u << k;
            }
        }
        bits[slot] = b;
    }
    bool changed = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        changed = changed || bits[slot] != d->modifierForIndex(slot);
    }
    if (changed) {
        d->setModifiers(bits);
    }
    setAllTextColors();
}

void MiraboDefaultsUI::mouseButtonChanged(const tk::Value&) {
    auto d = store();
    if (!d) {
        return;
    }
    MiraboDefaults::SlotButtons buttons{};
    bool changed = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        buttons[slot] = d->mouseButtonForIndex(slot);
        // A group with nothing chosen (its file offers no cell for the stored button) keeps
        // the stored button.
        if (auto matrix = mouseButtonMatrix(slot)) {
            if (auto cell = matrix->selectedCell()) {
                buttons[slot] = cell->tag();
            }
        }
        changed = changed || buttons[slot] != d->mouseButtonForIndex(slot);
    }
    if (changed) {
        d->setMouseButtons(buttons);
    }
    setAllTextColors();
}

void MiraboDefaultsUI::mouseActivationChanged(const tk::Value& sender) {
    auto d = store();
    auto matrix = sender.object<tk::Matrix>();
    if (!d || !matrix) {
        return;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        auto cell = matrix->cellWithTag(slot);
        if (!cell) {
            continue;
        }
        bool on = cell->intValue() != 0;
        if (on != d->isEnabledForIndex(slot)) {
            d->setEnabled(on, slot);
        }
    }
    setAllTextColors();
}

void MiraboDefaultsUI::gestureSizeChanged(const tk::Value& sender) {
    auto d = store();
    auto field = sender.object<tk::Control>();
    if (!d || !field) {
        return;
    }
    if (auto n = wholeNumber(field->stringValue())) {
        std::int32_t size = MiraboDefaults::limitedGestureSize(*n);
        if (size != d->gestureSize()) {
            d->setGestureSize(size);
        }
    }
    // The field shows what is stored: the value within its range, or the old one after text
    // that is no number.
    field->setIntValue(d->gestureSize());
}

void MiraboDefaultsUI::timeoutChanged(const tk::Value& sender) {
    auto d = store();
    auto field = sender.object<tk::Control>();
    if (!d || !field) {
        return;
    }
    if (auto n = wholeNumber(field->stringValue())) {
        std::int32_t timeout = MiraboDefaults::limitedGestureTimeout(*n);
        if (timeout != d->gestureTimeout()) {
            d->setGestureTimeout(timeout);
        }
    }
    field->setIntValue(d->gestureTimeout());
}

void MiraboDefaultsUI::makeKeyChanged(const tk::Value& sender) {
    auto d = store();
    auto control = sender.object<tk::Control>();
    if (d && control) {
        d->setMakeGestureWindowKey(control->intValue() != 0);
    }
}

void MiraboDefaultsUI::drawFeedbackChanged(const tk::Value& sender) {
    auto d = store();
    auto control = sender.object<tk::Control>();
    if (d && control) {
        d->setDrawsFeedback(control->intValue() != 0);
    }
}

void MiraboDefaultsUI::flavorChanged(const tk::Value& sender) {
    auto d = store();
    if (!d) {
        return;
    }
    double hue = 0.0;
    if (auto slider = sender.object<tk::Slider>()) {
        hue = slider->doubleValue();
    } else if (auto matrix = sender.object<tk::Matrix>()) {
        auto cell = matrix->selectedCell();
        if (!cell) {
            return;
        }
        hue = cell->tag() / 100.0;
        if (slider_) {
            slider_->setDoubleValue(hue);
        }
    } else {
        return;
    }
    d->setFlavor(hue);
    showIcon(hue);
}
