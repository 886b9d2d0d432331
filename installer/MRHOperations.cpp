#include "installer/MRHOperations.h"

#include <optional>

#include "installer/LoaderRegistration.h"
#include "installer/MRHGestureConversion.h"
#include "installer/MRHLocalization.h"
#include "installer/MRHRemovalToolCheck.h"
#include "installer/MRHVersion.h"
#include "platform/foundation/DesktopServices.h"
#include "platform/foundation/Elevation.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/ItemReplacement.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Alert.h"

namespace installer {

using tk::appendPathComponent;
using tk::FileManager;

namespace {

FileManager& files() {
    return FileManager::defaultManager();
}

// A staging folder is removed once it is empty; one that still holds something (an old item
// the trash refused) is kept, so nothing of the user's is deleted outright.
void removeStagingFolder(const std::string& folder) {
    if (files().contentsOfDirectory(folder).empty()) {
        files().removeItem(folder);
    } else {
        tk::log("Kept " + folder + ": it holds what could not be moved to the trash");
    }
}

std::optional<std::string> stagingFolderIn(const std::string& folder) {
    std::string error;
    std::optional<std::string> staging =
        tk::createTemporaryDirectory(folder, ".Mirabo-staging-", &error);
    if (!staging) {
        tk::log("Could not make a staging folder in '" + folder + "': " + error);
    }
    return staging;
}

}  // namespace

// Everything is copied first, into staging folders beside each place; only when every copy
// has arrived does anything already installed change.
bool MRHOperations::runInstaller(bool update) {
    bool withSettings = !update && hidMode != 5;
    Staged bundle = stage(places_.inputManagers, {places_.shippedBundleFolder});
    Staged loader = stage(places_.loaderFolder, {places_.shippedLoader});
    Staged settings;
    if (withSettings) {
        settings = stage(places_.applicationSupport, {places_.shippedSupport});
        if (settings.ok) {
            settings.ok = copyFilesFrom(places_.preset(hidMode),
                                        appendPathComponent(settings.folder, "Mirabo"));
        }
    }
    bool ok = bundle.ok && loader.ok && (!withSettings || settings.ok);
    ok = ok && (!globalGesturesExist || deleteGlobalFlickwell());
    ok = ok && (!localGesturesExist || trashIfPresent(places_.localFlickwell));
    ok = ok && (bundle.placed = swapIntoPlace(appendPathComponent(bundle.folder, "Mirabo"),
                                              places_.installedBundleFolder));
    ok = ok && (loader.placed = placeLoader(loader.folder));
    ok = ok && (!withSettings ||
                (settings.placed = swapIntoPlace(appendPathComponent(settings.folder, "Mirabo"),
                                                 places_.settingsDirectory)));
    for (const Staged* staged : {&bundle, &loader, &settings}) {
        unstage(*staged);
    }
    if (!ok) {
        return false;
    }
    if (withSettings && convertGestures_) {
        convertGestures();
    }
    if (!update && deleteGesturesData && !trashIfPresent(places_.flickwellSupport)) {
        return false;
    }
    // Last, so that an application started meanwhile finds everything in place or nothing.
    return registerLoader(places_.gtkSettings, places_.installedLoader, places_.home);
}

MRHOperations::Staged MRHOperations::stage(const std::string& folder,
                                           const std::vector<std::string>& items) {
    Staged staged;
    if (!mkdirs(folder)) {
        return staged;
    }
    std::optional<std::string> staging = stagingFolderIn(folder);
    if (!staging) {
        return staged;
    }
    staged.folder = *staging;
    staged.ok = true;
    for (const std::string& item : items) {
        staged.ok = staged.ok && copyFilesFrom(item, staged.folder);
    }
    return staged;
}

// Copies that were never put in place are copies of R and go. Once placed, what is left in
// the folder is an old item the trash refused, which stays (removeStagingFolder).
void MRHOperations::unstage(const Staged& staged) {
    if (staged.folder.empty()) {
        return;
    }
    if (!staged.placed) {
        for (const std::string& name : files().contentsOfDirectory(staged.folder)) {
            files().removeItem(appendPathComponent(staged.folder, name));
        }
    }
    removeStagingFolder(staged.folder);
}

bool MRHOperations::placeLoader(const std::string& staging) {
    // Renamed over the old file, never written into it: running applications have it mapped.
    std::string prepared =
        appendPathComponent(staging, tk::lastPathComponent(places_.shippedLoader));
    std::string error;
    if (!tk::renameItemReplacing(prepared, places_.installedLoader, &error)) {
        tk::log("Could not put the loader module in place at '" + places_.installedLoader +
                "': " + error);
        return false;
    }
    return true;
}

bool MRHOperations::swapIntoPlace(const std::string& prepared, const std::string& target) {
    std::string error;
    if (!files().fileExists(target)) {
        if (!files().moveItem(prepared, target)) {
            tk::log("Could not move '" + prepared + "' to '" + target + "'");
            return false;
        }
        return true;
    }
    if (!tk::exchangeItems(prepared, target, &error)) {
        tk::log("Could not put '" + target + "' in place: " + error);
        return false;
    }
    // `prepared` now names the old item; it goes to the trash under its own name.
    if (!delete_(prepared)) {
        tk::log("The previous '" + target + "' was replaced but stays at '" + prepared + "'");
    }
    return true;
}

bool MRHOperations::trashIfPresent(const std::string& path) {
    return !fileExists(path) || delete_(path);
}

bool MRHOperations::deInstall() {
    if (!delete_(places_.installedBundleFolder)) {
        return false;
    }
    if (!unregisterLoader(places_.gtkSettings, places_.installedLoader, places_.home)) {
        return false;
    }
    if (!trashIfPresent(places_.installedLoader)) {
        return false;
    }
    if (deleteMiraboData) {
        return delete_(places_.settingsDirectory);
    }
    return true;
}

void MRHOperations::convertGestures() {
    const std::string& source = places_.flickwellSupport;
    const std::string& destination = places_.settingsDirectory;
    if (!fileExists(source)) {
        return;
    }
    mkdirs(destination);
    for (const std::string& name : files().contentsOfDirectory(source)) {
        if (name.size() <= 6 || name.compare(name.size() - 6, 6, ".plist") != 0) {
            continue;
        }
        std::optional<std::string> output = convertedFileName(name);
        if (!output) {
            tk::log("Not converted: '" + name + "' would become the global gestures file");
            continue;
        }
        std::string target = appendPathComponent(destination, *output);
        if (files().fileExists(target)) {
            tk::log("Not converted: '" + name + "', because '" + *output + "' exists already");
            continue;
        }
        std::optional<tk::Value> old = tk::readPropertyList(appendPathComponent(source, name));
        std::optional<tk::Value> definitions = old ? convertedDefinitions(*old) : std::nullopt;
        if (!definitions) {
            continue;
        }
        std::optional<std::string> xml = tk::xmlPropertyList(*definitions);
        std::string error;
        if (!xml || !tk::createNewFile(target, tk::Data(xml->begin(), xml->end()), &error)) {
            tk::log("Could not write '" + target + "': " + (xml ? error : "no property list"));
        }
    }
}

bool MRHOperations::deleteGlobalFlickwell() {
    std::string why;
    if (!removalToolIsTrusted(places_.removalTool, removalToolDigest, &why)) {
        tk::log("Warning: the removal tool was not run: " + why);
        return false;
    }
    std::string error;
    if (!tk::elevation().runAsAdministrator(places_.removalTool, &error)) {
        tk::log("Could not remove '" + places_.globalFlickwell + "': " + error);
        return false;
    }
    return true;
}

int MRHOperations::getVersionAt(const std::string& folder) const {
    std::string info =
        appendPathComponent(places_.expandTilde(folder), "Mirabo.bundle/Contents/Info.plist");
    if (!files().fileExists(info)) {
        return -1;
    }
    std::optional<tk::Value> root = tk::readPropertyList(info);
    if (!root || !root->isDictionary()) {
        return 0;
    }
    return versionValue((*root)["CFBundleShortVersionString"]).value_or(0);
}

bool MRHOperations::fileExists(const std::string& path) const {
    return files().fileExists(places_.expandTilde(path));
}

bool MRHOperations::delete_(const std::string& path) {
    std::string error;
    if (!tk::desktopServices().moveToTrash(path, &error)) {
        tk::log("Could not move '" + path + "' to the trash: " + error);
        return false;
    }
    return true;
}

bool MRHOperations::copyFilesFrom(const std::string& source, const std::string& destinationFolder) {
    std::string target = appendPathComponent(destinationFolder, tk::lastPathComponent(source));
    if (!files().copyItem(source, target)) {
        tk::log("Could not copy '" + source + "' to '" + target + "'");
        return false;
    }
    return true;
}

bool MRHOperations::mkdirs(const std::string& path) {
    if (_mkdirs(path)) {
        return true;
    }
    tk::Alert alert;
    alert.setAlertStyle(tk::CriticalAlertStyle);
    alert.setMessageText(MRHLocalized("Error"));
    alert.setInformativeText(formatted(MRHLocalized("Can not create directory at '%@'"), path));
    alert.addButtonWithTitle(MRHLocalized("Cancel"));
    alert.runModal();
    return false;
}

bool MRHOperations::_mkdirs(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        tk::log("Error: mkdirs requires absolute path, got '" + path + "'");
        return false;
    }
    std::string prefix = "/";
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        std::string component = path.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? path.size() + 1 : end + 1;
        if (component.empty()) {
            continue;
        }
        prefix = appendPathComponent(prefix, component);
        bool isDirectory = false;
        if (files().fileExists(prefix, &isDirectory)) {
            if (!isDirectory) {
                tk::log("Error: mkdirs failed, file exists at '" + prefix + "'");
                return false;
            }
            continue;
        }
        if (!files().createDirectory(prefix)) {
            tk::log("Error: mkdirs failed, file to create '" + prefix + "'");
            return false;
        }
    }
    return true;
}

}  // namespace installer
