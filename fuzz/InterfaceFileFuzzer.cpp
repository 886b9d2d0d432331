// Interface files as a bundle's resources hold them: parsed, their objects built on the
// headless backend and connected to an owner that takes no outlets. A damaged file changes
// nothing and says why; none crashes or builds without bound.
#include <cstdint>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceFile.h"

namespace {

struct Owner : tk::Object, tk::InterfaceOwner {
    bool setOutlet(const std::string&, const tk::Id&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLog();
    tk::setBackend(std::make_unique<tk::HeadlessBackend>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::MemoryFile file;
    std::string path = file.hold(data, size);
    if (path.empty()) {
        return 0;
    }
    {
        auto owner = tk::make<Owner>();
        tk::InterfaceFileResult result = tk::loadInterfaceFileAtPath(path, *owner);
        if (!result.loaded && (result.error.empty() || !result.objects.empty())) {
            __builtin_trap();  // a failure must say why and build nothing
        }
    }
    // Windows and panels the file made register with the application; start clean.
    tk::Application::reset();
    tk::RunLoop::current().reset();
    tk::NotificationCenter::defaultCenter().reset();
    return 0;
}
