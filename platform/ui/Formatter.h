#pragma once

#include <string>

#include "platform/runtime/Object.h"

namespace tk {

// Turns an object value into the text a cell or column shows. A formatter only produces
// text here; none of the suite's formatters parse text back. Subclasses override
// stringForObjectValue(); it is also reachable as "stringForObjectValue:", which is how a cell
// that holds any formatter asks.
class Formatter : public Object {
    TK_OBJECT(Formatter)
public:
    // The text for the value; "" for a value the formatter does not know.
    virtual std::string stringForObjectValue(const Value& value);
};

using FormatterPtr = std::shared_ptr<Formatter>;

}  // namespace tk
