#include "platform/runtime/Value.h"

#include <chrono>
#include <cmath>

namespace tk {

Date Date::now() {
    auto t = std::chrono::system_clock::now().time_since_epoch();
    return Date{std::chrono::duration_cast<std::chrono::nanoseconds>(t).count()};
}

Date Date::fromSeconds(double secondsSince1970) {
    return Date{static_cast<std::int64_t>(std::llround(secondsSince1970 * 1e9))};
}

bool Value::isNil() const {
    if (std::holds_alternative<std::monostate>(v_)) {
        return true;
    }
    const Id* o = std::get_if<Id>(&v_);
    return o && !*o;
}

bool Value::isNumber() const {
    Type t = type();
    return t == Type::Bool || t == Type::Integer || t == Type::Real;
}

bool Value::boolValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_);
        case Type::Integer:
            return std::get<std::int64_t>(v_) != 0;
        case Type::Real:
            return std::get<double>(v_) != 0.0;
        default:
            return false;
    }
}

std::int64_t Value::intValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(v_);
        case Type::Real: {
            double d = std::get<double>(v_);
            if (!std::isfinite(d)) {
                return 0;
            }
            return static_cast<std::int64_t>(d);
        }
        default:
            return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(v_));
        case Type::Real:
            return std::get<double>(v_);
        default:
            return 0.0;
    }
}

const std::string& Value::stringValue() const {
    static const std::string empty;
    const std::string* s = std::get_if<std::string>(&v_);
    return s ? *s : empty;
}

const tk::Data& Value::dataValue() const {
    static const tk::Data empty;
    const tk::Data* d = std::get_if<tk::Data>(&v_);
    return d ? *d : empty;
}

tk::Date Value::dateValue() const {
    const tk::Date* d = std::get_if<tk::Date>(&v_);
    return d ? *d : tk::Date{};
}

const Value::Array& Value::arrayValue() const {
    static const Array empty;
    const Array* a = std::get_if<Array>(&v_);
    return a ? *a : empty;
}

const Value::Dictionary& Value::dictionaryValue() const {
    static const Dictionary empty;
    const Dictionary* d = std::get_if<Dictionary>(&v_);
    return d ? *d : empty;
}

const Id& Value::objectValue() const {
    static const Id none;
    const Id* o = std::get_if<Id>(&v_);
    return o ? *o : none;
}

Sel Value::selValue() const {
    const Sel* s = std::get_if<Sel>(&v_);
    return s ? *s : Sel();
}

const Value& Value::operator[](const std::string& key) const {
    static const Value nil;
    const Dictionary* d = std::get_if<Dictionary>(&v_);
    if (!d) {
        return nil;
    }
    auto it = d->find(key);
    return it == d->end() ? nil : it->second;
}

}  // namespace tk
