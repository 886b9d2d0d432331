/*
 * Keeps window frames in one property-list file as text, one entry per name. Both directions build
 * the path from the shared folder string, so setFrameAutosaveFolder() must run first; until then
 * reads answer nothing and saves answer false. Saving rereads the file and replaces one entry, so
 * the other names survive, and reading checks the stored text before it becomes a Rect.
 */
#include "platform/ui/FrameAutosave.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListFile.h"

namespace tk {

namespace {
const char* const kFileName = "WindowFrames.plist";

// Allocated once and never freed, so the string stays usable while other statics are being
// destroyed at exit.
std::string& folder() {
    static auto* f = new std::string;
    return *f;
}

std::optional<Rect> parseFrame(const std::string& text) {
    std::istringstream in(text);
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    if (!(in >> x >> y >> w >> h) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) ||
        !std::isfinite(h) || w <= 0 || h <= 0 || w > 1e5 || h > 1e5 || std::abs(x) > 1e6 ||
        std::abs(y) > 1e6) {
        return std::nullopt;
    }
    // Anything after the fourth number spoils the entry: "1 2 30 40 5" is refused, while trailing
    // blanks are accepted.
    std::string rest;
    if (in >> rest) {
        return std::nullopt;
    }
    return makeRect(x, y, w, h);
}

std::string frameText(const Rect& r) {
    // Four 64-bit longs take at most 20 characters each, so 84 bytes would hold them with spaces
    // and terminator.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%ld %ld %ld %ld", std::lround(r.origin.x),
                  std::lround(r.origin.y), std::lround(r.size.width), std::lround(r.size.height));
    return buffer;
}
}  // namespace

void setFrameAutosaveFolder(std::string f) {
    // A lone "/" stays, since an empty string would mean no folder.
    while (f.size() > 1 && f.back() == '/') {
        f.pop_back();
    }
    folder() = std::move(f);
}

const std::string& frameAutosaveFolder() {
    return folder();
}

std::string frameAutosaveFile() {
    return folder().empty() ? "" : folder() + "/" + kFileName;
}

std::optional<Rect> savedFrameForName(const std::string& name) {
    std::string path = frameAutosaveFile();
    if (path.empty() || name.empty()) {
        return std::nullopt;
    }
    PropertyListRead read = readPropertyListFile(path);
    if (read.status == ReadStatus::Missing) {
        return std::nullopt;
    }
    if (!read.value || !read.value->isDictionary()) {
        log("Window frames in " + path + " are unreadable; ignored");
        return std::nullopt;
    }
    const Value& entry = (*read.value)[name];
    if (entry.isNil()) {
        return std::nullopt;
    }
    auto frame = entry.isString() ? parseFrame(entry.stringValue()) : std::nullopt;
    if (!frame) {
        log("The window frame \"" + name + "\" in " + path + " is not a frame; ignored");
    }
    return frame;
}

bool saveFrameForName(const std::string& name, const Rect& frame) {
    std::string path = frameAutosaveFile();
    if (path.empty() || name.empty()) {
        return false;
    }
    if (frame.isEmpty()) {
        return false;
    }
    ExistingPropertyList old = readForReplacing(path, Value::Type::Dictionary);
    Dictionary frames = old.contents ? old.contents->dictionaryValue() : Dictionary{};
    std::string text = frameText(frame);
    // Frames are compared as rounded text, so a move from x 100.2 to 100.4 writes nothing.
    if (old.contents && frames[name] == Value(text)) {
        return true;  // nothing to write
    }
    frames[name] = Value(text);
    if (!replacePropertyList(old, Value(std::move(frames)))) {
        log("Could not keep the window frame \"" + name + "\" in " + path);
        return false;
    }
    return true;
}

}  // namespace tk
