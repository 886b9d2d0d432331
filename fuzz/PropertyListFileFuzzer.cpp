// The property-list reader over a file, as the suite reads its settings and a bundle its
// Info.plist: the same checks as for data, through the file path (open, fstat, size cap).
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::MemoryFile file;
    std::string path = file.hold(data, size);
    if (path.empty()) {
        return 0;
    }
    tk::PropertyListRead read = tk::readPropertyListFile(path);
    if (read.status != tk::ReadStatus::Ok && read.status != tk::ReadStatus::Damaged) {
        __builtin_trap();  // a regular file in memory is never missing or unreadable
    }
    // The file form and the data form agree (compared in XML, where NaN equals itself).
    std::optional<tk::Value> fromData = tk::propertyListFromData(tk::Data(data, data + size));
    if (read.value.has_value() != fromData.has_value() ||
        (fromData && tk::xmlPropertyList(*read.value) != tk::xmlPropertyList(*fromData))) {
        __builtin_trap();
    }
    return 0;
}
