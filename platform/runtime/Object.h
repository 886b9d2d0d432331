#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Selector.h"
#include "platform/runtime/Value.h"

namespace tk {

class Class;
class Object;

using Args = std::span<const Value>;
// An implementation: what a method runs when its selector is sent to an object.
using IMP = std::function<Value(Object& self, Sel cmd, Args args)>;

// The implementation is shared so that a method that is running stays alive even when a
// method exchange removes it from its class meanwhile.
struct Method {
    Sel name;
    std::string types;  // type encoding, kept for the method exchange's records
    std::shared_ptr<const IMP> imp;
};

// A list of methods as a class holds it. Lists added later are searched first. A list
// handed to a class stays alive as long as the process: classes are never unloaded.
struct MethodList {
    MethodList* obsolete = nullptr;
    std::vector<Method> methods;
};

// The root of every object that takes part in dynamic messaging. Ordinary C++ calls stay
// virtual calls; operations that the suite may replace at run time, target/action and
// delegate calls go through send(), which looks the selector up in the object's class.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    static Class* staticClass();
    // The runtime class of this object: the one set with setClass(), else the class that
    // its C++ type declares.
    Class* getClass() const { return isa_ ? isa_ : defaultClass(); }
    void setClass(Class* cls) { isa_ = cls; }
    bool isKindOfClass(const Class* cls) const;

    bool respondsToSelector(Sel sel) const;
    // Sends a message; a selector that the class does not implement is logged and answers
    // nil, so a missing method never takes the host down.
    Value send(Sel sel, Args args = {});
    Value send(Sel sel, std::initializer_list<Value> args) {
        return send(sel, Args(args.begin(), args.size()));
    }
    Value performSelector(Sel sel) { return send(sel, Args()); }
    Value performSelector(Sel sel, const Value& a) { return send(sel, {a}); }
    Value performSelector(Sel sel, const Value& a, const Value& b) { return send(sel, {a, b}); }

    Id self() { return shared_from_this(); }
    template <class T>
    std::shared_ptr<T> selfAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    virtual std::string description() const;

protected:
    virtual Class* defaultClass() const { return staticClass(); }

private:
    Class* isa_ = nullptr;
};

// A runtime class. A class is itself an object whose class is its metaclass, so class
// operations are instance operations of the metaclass.
class Class final : public Object {
public:
    // Creates and registers a class; the name must be new. Never freed.
    static Class* define(std::string name, Class* superclass);
    static Class* named(std::string_view name);

    const std::string& name() const { return name_; }
    Class* superclass() const { return superclass_; }
    Class* metaclass() const { return meta_; }
    bool isMetaclass() const { return isMeta_; }
    bool isSubclassOf(const Class* other) const;

    // Adds one method in a list of its own, ahead of the lists already there.
    void addMethod(std::string_view name, IMP imp, std::string types = "@@:@");
    void addClassMethod(std::string_view name, IMP imp, std::string types = "@@:@");

    // The method that a message to an instance runs: the class's own lists front to back,
    // then the superclass's. Cached; any change to any class's lists empties every cache.
    const Method* lookup(Sel sel) const;
    const std::vector<MethodList*>& methodLists() const { return lists_; }

    std::string description() const override { return name_; }

    // The runtime operations the method exchange is built on.
    friend const Method* class_getInstanceMethod(Class* cls, Sel sel);
    friend const Method* class_getClassMethod(Class* cls, Sel sel);
    friend void class_removeMethods(Class* cls, MethodList* list);
    friend void class_addMethods(Class* cls, MethodList* list);

protected:
    Class* defaultClass() const override { return meta_; }

private:
    Class(std::string name, Class* superclass, bool isMeta);

    std::string name_;
    Class* superclass_ = nullptr;
    Class* meta_ = nullptr;
    bool isMeta_ = false;
    std::vector<MethodList*> lists_;  // front is searched first
    // A small direct-mapped cache in front of the map: the host's event path sends the same
    // few selectors for every event, and a hash-map probe would cost more than the rest.
    struct CacheSlot {
        Sel sel;
        const Method* method = nullptr;
    };
    static constexpr std::size_t kFastSlots = 64;
    const Method* lookupSlow(Sel sel) const;
    mutable std::array<CacheSlot, kFastSlots> fast_{};
    mutable std::unordered_map<Sel, const Method*> cache_;
    mutable unsigned cacheGeneration_ = 0;
};

const Method* class_getInstanceMethod(Class* cls, Sel sel);
const Method* class_getClassMethod(Class* cls, Sel sel);
// Removes, for each method of the list, the first method of that name from the class's
// own lists (inherited methods stay where they are).
void class_removeMethods(Class* cls, MethodList* list);
// Puts the list ahead of the class's lists; the class takes the list over for good.
void class_addMethods(Class* cls, MethodList* list);

// Makes an object of a C++ class derived from Object.
template <class T, class... A>
std::shared_ptr<T> make(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
}

// Declares the runtime class of a C++ class inside its body.
#define TK_OBJECT(Name)                          \
public:                                          \
    static ::tk::Class* staticClass();           \
                                                 \
protected:                                       \
    ::tk::Class* defaultClass() const override { \
        return staticClass();                    \
    }                                            \
                                                 \
private:

// Defines the runtime class, registering its methods once on first use. The body gets
// `cls` (the new class) and may add methods.
#define TK_DEFINE_CLASS(Name, RuntimeName, Base, ...)                                 \
    ::tk::Class* Name::staticClass() {                                                \
        static ::tk::Class* cls_ = [] {                                               \
            ::tk::Class* cls = ::tk::Class::define(RuntimeName, Base::staticClass()); \
            (void)cls;                                                                \
            __VA_ARGS__                                                               \
            return cls;                                                               \
        }();                                                                          \
        return cls_;                                                                  \
    }

}  // namespace tk
