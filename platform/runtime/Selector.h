#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tk {

// A selector is an interned operation name ("sendEvent:", "copy:"). Interning makes
// comparison and hashing a pointer operation, which keeps message lookup cheap on the
// host's per-event path. The null selector (no name) is the action of items without one.
class Sel {
public:
    Sel() = default;
    // Interns the name; the empty string gives the null selector.
    static Sel named(std::string_view name);

    bool isNull() const { return name_ == nullptr; }
    explicit operator bool() const { return name_ != nullptr; }
    // The name, or "" for the null selector.
    const std::string& name() const;

    friend bool operator==(Sel a, Sel b) { return a.name_ == b.name_; }
    friend bool operator!=(Sel a, Sel b) { return a.name_ != b.name_; }
    std::size_t hash() const { return std::hash<const void*>()(name_); }

private:
    explicit Sel(const std::string* name) : name_(name) {}
    const std::string* name_ = nullptr;
};

inline Sel sel(std::string_view name) {
    return Sel::named(name);
}

}  // namespace tk

template <>
struct std::hash<tk::Sel> {
    std::size_t operator()(tk::Sel s) const noexcept { return s.hash(); }
};
