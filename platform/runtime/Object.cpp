#include "platform/runtime/Object.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/runtime/RuntimeMessages.h"

namespace tk {

namespace {
// Bumped on every change of any class's method lists: a changed superclass changes what
// its subclasses find, so every cache has to go.
std::atomic<unsigned> gGeneration{1};

std::unordered_map<std::string, Class*>& registry() {
    static auto* r = new std::unordered_map<std::string, Class*>;
    return *r;
}
std::vector<std::shared_ptr<const IMP>>& removedImplementations() {
    static auto* kept = new std::vector<std::shared_ptr<const IMP>>;
    return *kept;
}
std::mutex& registryLock() {
    static auto* m = new std::mutex;
    return *m;
}
}  // namespace

Class* Object::staticClass() {
    static Class* cls = Class::define("Object", nullptr);
    return cls;
}

bool Object::isKindOfClass(const Class* cls) const {
    return getClass()->isSubclassOf(cls);
}

bool Object::respondsToSelector(Sel sel) const {
    return !sel.isNull() && getClass()->lookup(sel) != nullptr;
}

Value Object::send(Sel sel, Args args) {
    const Method* m = sel.isNull() ? nullptr : getClass()->lookup(sel);
    if (!m) {
        runtimeMessage("*** -[" + getClass()->name() + " " + sel.name() +
                       "]: unrecognized selector");
        return Value();
    }
    // No reference is taken for the call: implementations removed from a class are kept
    // for the life of the process (see class_removeMethods), so the running code stays.
    return (*m->imp)(*this, sel, args);
}

std::string Object::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(this));
    return "<" + getClass()->name() + ": " + buf + ">";
}

Class::Class(std::string name, Class* superclass, bool isMeta)
    : name_(std::move(name)), superclass_(superclass), isMeta_(isMeta) {}

Class* Class::define(std::string name, Class* superclass) {
    std::lock_guard<std::mutex> guard(registryLock());
    auto& r = registry();
    auto it = r.find(name);
    if (it != r.end()) {
        return it->second;
    }
    // Neither classes nor metaclasses are ever freed.
    Class* meta = new Class(name, superclass ? superclass->meta_ : nullptr, true);
    Class* cls = new Class(name, superclass, false);
    cls->meta_ = meta;
    meta->meta_ = meta;
    r.emplace(cls->name_, cls);
    return cls;
}

Class* Class::named(std::string_view name) {
    std::lock_guard<std::mutex> guard(registryLock());
    auto it = registry().find(std::string(name));
    return it == registry().end() ? nullptr : it->second;
}

bool Class::isSubclassOf(const Class* other) const {
    for (const Class* c = this; c; c = c->superclass_) {
        if (c == other) {
            return true;
        }
    }
    return false;
}

void Class::addMethod(std::string_view name, IMP imp, std::string types) {
    auto* list = new MethodList;
    list->methods.push_back(
        Method{Sel::named(name), std::move(types), std::make_shared<const IMP>(std::move(imp))});
    class_addMethods(this, list);
}

void Class::addClassMethod(std::string_view name, IMP imp, std::string types) {
    meta_->addMethod(name, std::move(imp), std::move(types));
}

const Method* Class::lookup(Sel sel) const {
    unsigned generation = gGeneration.load(std::memory_order_relaxed);
    CacheSlot& slot = fast_[sel.hash() / alignof(std::string) % kFastSlots];
    if (cacheGeneration_ == generation && slot.sel == sel) {
        return slot.method;
    }
    const Method* found = lookupSlow(sel);
    slot.sel = sel;
    slot.method = found;
    return found;
}

const Method* Class::lookupSlow(Sel sel) const {
    unsigned generation = gGeneration.load(std::memory_order_relaxed);
    if (cacheGeneration_ != generation) {
        cache_.clear();
        fast_.fill(CacheSlot{});
        cacheGeneration_ = generation;
    } else {
        auto it = cache_.find(sel);
        if (it != cache_.end()) {
            return it->second;
        }
    }
    const Method* found = nullptr;
    for (const Class* c = this; c && !found; c = c->superclass_) {
        for (const MethodList* list : c->lists_) {
            for (const Method& m : list->methods) {
                if (m.name == sel) {
                    found = &m;
                    break;
                }
            }
            if (found) {
                break;
            }
        }
    }
    cache_.emplace(sel, found);
    return found;
}

const Method* class_getInstanceMethod(Class* cls, Sel sel) {
    return cls && !sel.isNull() ? cls->lookup(sel) : nullptr;
}

const Method* class_getClassMethod(Class* cls, Sel sel) {
    return cls ? class_getInstanceMethod(cls->meta_, sel) : nullptr;
}

void class_removeMethods(Class* cls, MethodList* list) {
    if (!cls || !list) {
        return;
    }
    for (const Method& gone : list->methods) {
        bool removed = false;
        for (MethodList* own : cls->lists_) {
            for (auto it = own->methods.begin(); it != own->methods.end(); ++it) {
                if (it->name == gone.name) {
                    // A removed implementation may be running right now (a method that
                    // exchanges its own class's methods); messages call it without taking
                    // a reference, so it is kept. Exchanges are few and made once.
                    removedImplementations().push_back(it->imp);
                    own->methods.erase(it);
                    removed = true;
                    break;
                }
            }
            if (removed) {
                break;
            }
        }
    }
    gGeneration.fetch_add(1, std::memory_order_relaxed);
}

void class_addMethods(Class* cls, MethodList* list) {
    if (!cls || !list) {
        return;
    }
    cls->lists_.insert(cls->lists_.begin(), list);
    gGeneration.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace tk
