#pragma once

#include "bundle/MiraboSettings.h"

namespace suitetest {

// The merge of global definitions as it was written first: a linear search of the remaining
// file definitions for every global definition of the list, and a removal from the middle of
// the list for each one missing. Quadratic, and the reference the linear merge must equal
// (the tests) and beat (the benchmark).
inline bool referenceMerge(MiraboSettings& settings, MiraboSettings& globals) {
    for (std::size_t i = settings.count(); i-- > 0;) {
        MiraboSettingPtr setting = settings.objectAtIndex(i);
        if (!setting->isGlobal()) {
            continue;
        }
        if (MiraboSettingPtr known = globals.objectEqualTo(*setting)) {
            globals.removeObject(known);
        } else {
            settings.removeObjectAtIndex(i);
        }
    }
    if (globals.count() == 0) {
        return false;
    }
    settings.addObjectsFromArray(*globals.array());
    return true;
}

}  // namespace suitetest
