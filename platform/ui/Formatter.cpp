/*
 * Gives the base formatter, whose text is always empty, a selector that reaches subclass overrides
 * and passes a default Value when called without arguments.
 */
#include "platform/ui/Formatter.h"

namespace tk {

TK_DEFINE_CLASS(Formatter, "Formatter", Object, {
    cls->addMethod(
        "stringForObjectValue:",
        [](Object& self, Sel, Args a) -> Value {
            return Value(
                static_cast<Formatter&>(self).stringForObjectValue(a.empty() ? Value() : a[0]));
        },
        "@@:@");
})

std::string Formatter::stringForObjectValue(const Value&) {
    return "";
}

}  // namespace tk
