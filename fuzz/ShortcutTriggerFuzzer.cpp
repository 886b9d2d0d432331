// Shortcut triggers come from definition files anyone can edit: any byte string must decode
// to a valid trigger or to none, the decoded form must say the same as the code, and the
// key-name formatter must answer for every one of them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bundle/MiraboShortcutFormatter.h"
#include "bundle/MiraboShortcutTrigger.h"
#include "fuzz/FuzzSupport.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/runtime/Value.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLog();
    tk::setBackend(std::make_unique<tk::HeadlessBackend>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string trigger(reinterpret_cast<const char*>(data), size);
    namespace T = MiraboShortcutTrigger;

    const int code = T::code(trigger);
    const T::Decoded decoded = T::decode(trigger);
    check(decoded.valid == (code >= 0));
    if (decoded.valid) {
        check(code <= 0xF);
        check(decoded.mask == T::maskOfCode(code));
        check(decoded.key == trigger.substr(1));
        // Encoding what was decoded gives a trigger that decodes to the same key, with at
        // most the Shift bit folded into an upper-case letter.
        const T::Decoded again = T::decode(T::encode(decoded.mask, decoded.key));
        check(again.valid);
        check(again.key == decoded.key);
    } else {
        check(decoded.key.empty() && decoded.mask == 0);
    }
    if (T::isMouseTrigger(trigger)) {
        check(trigger.size() > 2 && trigger[1] == 'm');
    }

    static auto formatter = tk::make<MiraboShortcutFormatter>();
    const std::string shown = formatter->stringForObjectValue(tk::Value(trigger));
    if (!decoded.valid) {
        check(shown.empty());
    }
    return 0;
}
