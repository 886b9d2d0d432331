#pragma once

#include <string>

// Where the suite keeps its definitions and preferences: ~/Library/Application Support/Mirabo,
// created on demand and evaluated on every call (a test or the user may remove it). The
// controller answers it as Mirabo::settingsDirectory(); the components and the preferences
// store, which the controller owns, ask here, so they need not know the controller.
std::string miraboSettingsDirectory();
