#include "util/ZU_MX.h"

namespace {

tk::Class* exchange(tk::Class* receiver, tk::Class* target, tk::Sel first, tk::Sel second) {
    const tk::Method* a = tk::class_getInstanceMethod(target, first);
    const tk::Method* b = tk::class_getInstanceMethod(target, second);
    if (!a || !b) {
        return receiver;
    }
    auto* list = new tk::MethodList;  // the class keeps it for as long as it exists
    list->obsolete = nullptr;
    list->methods.push_back(*a);
    list->methods.push_back(*b);
    tk::class_removeMethods(target, list);
    std::swap(list->methods[0].imp, list->methods[1].imp);
    tk::class_addMethods(target, list);
    return receiver;
}

}  // namespace

tk::Class* ZU_MX::XIM2(tk::Class* cls, tk::Sel first, tk::Sel second) {
    return cls ? exchange(cls, cls, first, second) : cls;
}

tk::Class* ZU_MX::XCM2(tk::Class* cls, tk::Sel first, tk::Sel second) {
    return cls ? exchange(cls, cls->metaclass(), first, second) : cls;
}

void ZU_MX::install() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    tk::Class* root = tk::Object::staticClass();
    auto bridge = [](bool classMethods) {
        return [classMethods](tk::Object& self, tk::Sel, tk::Args args) -> tk::Value {
            auto* cls = dynamic_cast<tk::Class*>(&self);
            if (!cls || args.size() < 2) {
                return {};
            }
            tk::Sel first =
                args[0].isString() ? tk::sel(args[0].stringValue()) : args[0].selValue();
            tk::Sel second =
                args[1].isString() ? tk::sel(args[1].stringValue()) : args[1].selValue();
            if (classMethods) {
                XCM2(cls, first, second);
            } else {
                XIM2(cls, first, second);
            }
            return {};
        };
    };
    root->addClassMethod("_XIM2:with:", bridge(false), "#@:::");
    root->addClassMethod("_XCM2:with:", bridge(true), "#@:::");
}
