// The property-list reader over bytes in memory, as a download reaches it. Whatever the
// bytes, it answers a value or a reason, never crashes, never expands or recurses without
// bound. A value it answers has an XML form (unless it holds a date beyond 32-bit seconds),
// and that form reads back as the same value's shape.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tk::PropertyListRead read = tk::propertyListFromDataWithStatus(tk::Data(data, data + size));
    // A value comes with Ok, and a reason with every other status; an Ok reason is only ever
    // the note of a mended text.
    if ((read.status == tk::ReadStatus::Ok) != read.value.has_value() ||
        (read.status != tk::ReadStatus::Ok && read.reason.empty()) ||
        (read.status == tk::ReadStatus::Ok && !read.reason.empty() &&
         read.reason != "ill-formed UTF-8 read as U+FFFD")) {
        __builtin_trap();  // the result contradicts itself
    }
    if (read.value) {
        // What the suite would write back must be readable by the same reader.
        if (std::optional<std::string> xml = tk::xmlPropertyList(*read.value)) {
            tk::PropertyListRead again =
                tk::propertyListFromDataWithStatus(tk::Data(xml->begin(), xml->end()));
            if (again.status != tk::ReadStatus::Ok || again.value->type() != read.value->type()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
