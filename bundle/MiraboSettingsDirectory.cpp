#include "bundle/MiraboSettingsDirectory.h"

#include "platform/foundation/FileManager.h"

std::string miraboSettingsDirectory() {
    const tk::FileManager& fm = tk::FileManager::defaultManager();
    std::string base = tk::appendPathComponent(
        tk::appendPathComponent(tk::homeDirectory(), "Library"), "Application Support");
    std::string dir = tk::appendPathComponent(base, "Mirabo");
    // The usual case costs one status query; the parents are looked at only when the
    // folder is missing. Failures are ignored here: a later write into the folder fails and
    // says so.
    if (!fm.fileExists(dir)) {
        if (!fm.fileExists(base)) {
            fm.createDirectories(base);
        }
        fm.createDirectory(dir);
    }
    return dir;
}
