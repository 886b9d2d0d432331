#pragma once

#include <string>

// The product's and the maker's web sites: the bundle's Info.plist may name them
// ("MiraboSiteURL", "MiraboMakerURL"); without them (or with an empty or non-text value) the
// built-in addresses hold. Example: no Info.plist entry gives "https://orvane.com/mirabo".
// The controller answers them as Mirabo::siteURL() and Mirabo::makerURL(); the views that
// link to the site ask here, so they need not know the controller.
std::string miraboSiteURL();
std::string miraboMakerURL();
