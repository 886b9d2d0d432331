#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"

namespace tktest {

// An object that answers a fixed set of selectors through the runtime and records every
// message it receives, as targets and delegates of the toolkit's objects do.
struct Recorder : tk::Object {
    struct Message {
        std::string selector;
        std::vector<tk::Value> args;
    };
    std::vector<Message> received;
    tk::Value answer;  // what every message answers

    std::vector<std::string> selectors() const {
        std::vector<std::string> names;
        for (const auto& m : received) {
            names.push_back(m.selector);
        }
        return names;
    }
};

// A recorder of a runtime class with that name answering those selectors. The class is
// defined once per name, so each name must always come with the same selectors.
inline std::shared_ptr<Recorder> makeRecorder(const std::string& className,
                                              const std::vector<std::string>& selectors) {
    static std::map<std::string, tk::Class*> classes;
    tk::Class*& cls = classes[className];
    if (!cls) {
        cls = tk::Class::define(className, tk::Object::staticClass());
        for (const auto& name : selectors) {
            cls->addMethod(name, [](tk::Object& self, tk::Sel cmd, tk::Args args) -> tk::Value {
                auto& r = static_cast<Recorder&>(self);
                r.received.push_back(
                    {cmd.name(), std::vector<tk::Value>(args.begin(), args.end())});
                return r.answer;
            });
        }
    }
    auto r = tk::make<Recorder>();
    r->setClass(cls);
    return r;
}

}  // namespace tktest
