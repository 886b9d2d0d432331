#include "platform/runtime/Selector.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace tk {

namespace {
struct Table {
    std::mutex lock;
    std::unordered_map<std::string_view, std::unique_ptr<std::string>> names;
};
Table& table() {
    static Table* t = new Table;  // never destroyed: selectors outlive static destructors
    return *t;
}
const std::string& emptyName() {
    static const std::string* e = new std::string;
    return *e;
}
}  // namespace

Sel Sel::named(std::string_view name) {
    if (name.empty()) {
        return Sel();
    }
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.names.find(name);
    if (it != t.names.end()) {
        return Sel(it->second.get());
    }
    auto owned = std::make_unique<std::string>(name);
    const std::string* p = owned.get();
    t.names.emplace(std::string_view(*p), std::move(owned));
    return Sel(p);
}

const std::string& Sel::name() const {
    return name_ ? *name_ : emptyName();
}

}  // namespace tk
