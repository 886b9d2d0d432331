// The rows of the interface file's kind table for check boxes, radio buttons, sliders and
// the adjustments that give sliders their range: GtkCheckButton and GtkRadioButton make
// switch and radio buttons (grouped by the matrix they sit in, "class:Matrix"), GtkScale a
// slider with the range and value of the GtkAdjustment its "adjustment" property names.

#include <charconv>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/InterfaceKinds.h"
#include "platform/ui/Slider.h"

namespace tk::uifile {

namespace {

// A GtkAdjustment read from the file: a value and its range, for the slider naming it.
class InterfaceAdjustment : public Object {
    TK_OBJECT(InterfaceAdjustment)
public:
    double lower = 0.0;
    double upper = 100.0;
    double value = 0.0;
};

TK_DEFINE_CLASS(InterfaceAdjustment, "InterfaceAdjustment", Object)

// GtkBuilder writes doubles in the C locale whatever the host's locale is.
std::optional<double> number(const InterfaceElement& e, const char* key) {
    const Property* p = e.find(key);
    if (!p) {
        return std::nullopt;
    }
    std::string text = trimmed(p->value);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        e.warn(p->line, "'" + text + "' is not a number for '" + key + "'");
        return std::nullopt;
    }
    return v;
}

InterfaceKind buttonOfType(ButtonType type) {
    return {[type](const InterfaceElement&) -> Id {
                auto button = make<Button>();
                button->setButtonType(type);
                return button;
            },
            configureView};
}

InterfaceKind adjustmentKind() {
    return {[](const InterfaceElement& e) -> Id {
                auto a = make<InterfaceAdjustment>();
                a->lower = number(e, "lower").value_or(0.0);
                a->upper = number(e, "upper").value_or(100.0);
                a->value = number(e, "value").value_or(a->lower);
                return a;
            },
            nullptr};
}

InterfaceKind scaleKind() {
    InterfaceKind k{
        [](const InterfaceElement&) -> Id { return make<Slider>(); },
        [](const Id& object, InterfaceElement& e) {
            configureView(object, e);
            auto slider = std::dynamic_pointer_cast<Slider>(object);
            const Property* name = e.find("adjustment");
            if (!slider || !name) {
                return;
            }
            std::string id = trimmed(name->value);
            auto a = std::dynamic_pointer_cast<InterfaceAdjustment>(e.context().objectWithId(id));
            if (!a) {
                e.warn(name->line, "no adjustment with the id '" + id + "' before this slider");
                return;
            }
            slider->setRange(a->lower, a->upper);
            slider->setDoubleValue(a->value);
        }};
    k.naturalSize = [](const View&, const Properties&) { return Size{200, 24}; };
    return k;
}

}  // namespace

void addToggleKinds(std::map<std::string, InterfaceKind>& table) {
    table["GtkCheckButton"] = buttonOfType(ButtonType::Switch);
    table["GtkRadioButton"] = buttonOfType(ButtonType::Radio);
    table["GtkScale"] = scaleKind();
    table["GtkAdjustment"] = adjustmentKind();
}

}  // namespace tk::uifile
