#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/Selector.h"

namespace tk {

class Object;
using Id = std::shared_ptr<Object>;
using WeakId = std::weak_ptr<Object>;

// A point in wall-clock time with nanosecond resolution, so that two readings of the same
// file modification date compare equal exactly.
struct Date {
    std::int64_t nanosecondsSince1970 = 0;

    static Date now();
    static Date fromSeconds(double secondsSince1970);
    double secondsSince1970() const { return static_cast<double>(nanosecondsSince1970) / 1e9; }
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

using Data = std::vector<std::uint8_t>;

// The dynamically typed value that messages carry and property lists are made of:
// nothing, a boolean, an integer, a real, a string, data, a date, an array, a dictionary
// with string keys, an object, or a selector.
class Value {
public:
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;

    enum class Type {
        Nil,
        Bool,
        Integer,
        Real,
        String,
        Data,
        Date,
        Array,
        Dictionary,
        Object,
        Sel
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(tk::Data d) : v_(std::move(d)) {}
    Value(tk::Date d) : v_(d) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dictionary d) : v_(std::move(d)) {}
    Value(Id o) : v_(std::move(o)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Value(std::shared_ptr<T> o) : v_(Id(std::move(o))) {}
    Value(Sel s) : v_(s) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNil() const;  // also true for a null object
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const;  // a boolean, an integer or a real
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object && std::get<Id>(v_) != nullptr; }

    // Conversions answer a neutral value where the type does not fit: numbers read
    // their value (true is 1; a number is true when it is not zero), everything else 0,
    // false, "" or empty.
    bool boolValue() const;
    std::int64_t intValue() const;
    double doubleValue() const;
    const std::string& stringValue() const;  // "" unless a string
    const tk::Data& dataValue() const;
    tk::Date dateValue() const;
    const Array& arrayValue() const;
    const Dictionary& dictionaryValue() const;
    Array* arrayPtr() { return std::get_if<Array>(&v_); }
    Dictionary* dictionaryPtr() { return std::get_if<Dictionary>(&v_); }
    const Id& objectValue() const;  // null unless an object
    template <class T>
    std::shared_ptr<T> object() const {
        return std::dynamic_pointer_cast<T>(objectValue());
    }
    Sel selValue() const;

    // Dictionary lookup; nil when not a dictionary or the key is absent.
    const Value& operator[](const std::string& key) const;

    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, tk::Data, tk::Date, Array,
                 Dictionary, Id, Sel>
        v_;
};

using Array = Value::Array;
using Dictionary = Value::Dictionary;

}  // namespace tk
