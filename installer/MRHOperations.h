#pragma once

#include <string>
#include <vector>

#include "installer/MRHPlaces.h"

namespace installer {

// The installer controller's file operations: installing, updating and removing the bundle,
// the loader module and the settings directory for the current user, removing the older
// gestures product, and converting its gesture files. The controller (MRHController) sets
// the fields from the user's choices and calls one operation per run.
//
// Nothing of the user's is deleted outright: what goes away is moved to the freedesktop
// trash (DesktopServices), where the user can get it back. Nothing is left half-made either:
// a new bundle or settings directory is first copied whole into a staging folder beside its
// place, every copy checked, and only then swapped in by renaming; the old one goes to the
// trash after the swap. A failed copy therefore leaves the previous installation exactly as
// it was, and the operation answers false so the user sees the failure panel.
//
// Linux specifics: the bundle is found by the loader module, a small GTK module this
// installer places in ~/.local/lib/mirabo and appends to the user's gtk-modules list
// (LoaderRegistration.h); shared objects are always replaced by renaming a new file over
// the old, so applications that have the old one loaded keep running on it.
class MRHOperations {
public:
    explicit MRHOperations(MRHPlaces places) : places_(std::move(places)) {}
    virtual ~MRHOperations() = default;

    const MRHPlaces& places() const { return places_; }

    // The user's choices (set by the controller).
    bool convertGestures_ = true;     // convert the older product's gestures when installing
    bool deleteGesturesData = false;  // trash the older product's support folder
    int hidMode = 0;                  // 0-4: a shipped preset; 5: keep the settings directory
    bool localGesturesExist = false;
    bool globalGesturesExist = false;
    bool deleteMiraboData = false;  // when removing, also trash the settings directory
    bool suiteDataExists = false;
    // The SHA-256 digest the removal tool must have (fixed when the installer is built).
    std::string removalToolDigest;

    // Installs (false) or updates (true); answers whether everything was done.
    bool runInstaller(bool update);
    // Trashes the bundle folder, takes the loader out of gtk-modules and trashes it, and with
    // deleteMiraboData the settings directory too.
    bool deInstall();
    // Converts the older product's per-application gesture files into definition files of
    // this system (MRHGestureConversion.h). Never replaces a file that exists, never writes
    // the global file, writes each file atomically. Reports nothing; each skip is logged.
    void convertGestures();
    // Runs the verified removal tool as root to remove the older product for all users.
    bool deleteGlobalFlickwell();
    // The version of "<folder>/Mirabo.bundle": -1 when its Contents/Info.plist is missing,
    // 0 when that is not a dictionary with CFBundleShortVersionString, else its integer.
    int getVersionAt(const std::string& folder) const;
    bool fileExists(const std::string& path) const;
    // Moves the item to the trash; logs and answers false when it cannot.
    bool delete_(const std::string& path);
    // Copies the item named by the source's last component into the destination folder under
    // the same name; answers whether the whole item arrived (a partial copy is removed).
    bool copyFilesFrom(const std::string& source, const std::string& destinationFolder);
    // _mkdirs, telling the user in an alert when the folder cannot be made.
    bool mkdirs(const std::string& path);
    // Makes an absolute folder and the missing folders above it; logs why it cannot.
    bool _mkdirs(const std::string& path);

private:
    // A staging folder made beside a place, holding copies of the items.
    struct Staged {
        std::string folder;
        bool ok = false;      // every copy arrived
        bool placed = false;  // its item was put in place
    };
    Staged stage(const std::string& folder, const std::vector<std::string>& items);
    // Removes the staging folder and the copies in it that were not put in place.
    void unstage(const Staged& staged);
    bool placeLoader(const std::string& staging);
    // Puts the prepared item in place of the target; an item already there goes to the trash
    // after the swap (under the target's own name).
    bool swapIntoPlace(const std::string& prepared, const std::string& target);
    bool trashIfPresent(const std::string& path);

    MRHPlaces places_;
};

}  // namespace installer
