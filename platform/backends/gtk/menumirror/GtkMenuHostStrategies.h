#pragma once

// The two strategies of a mirrored host menu (HostMenuPeer), each chosen for the menu rather
// than decided again in every method:
//
// Reading the host's entries into the toolkit menu, chosen when the menu is attached:
//   WidgetReading  the children of a GtkMenuShell, followed through its "insert" and
//                  "remove" signals (a model-built shell still reads its widgets, and uses
//                  the model only to know which row each widget shows);
//   ModelReading   the rows of a menu model no widget shows, followed through the model's
//                  "items-changed"; the host rebuilds such models wholesale, so the suite's
//                  rows it drops meanwhile are put back once it is done.
//
// Placing the suite's items into GTK, chosen when the menu is attached and again when what the
// choice rests on changes (a child comes or goes, the shell's model is found, the shell goes):
//   WidgetPlacing  widgets inserted among the shell's children (a shell of plain widgets);
//   ModelPlacing   rows inserted into the host's model, a separator as a section of the
//                  suite's own (a shell built from a model, or a model no widget shows);
//   NoPlacing      nowhere, with a note in the log (the model the host's widgets were built
//                  from cannot be reached, or the shell went and left no model).
//
// Only the mirror's own source files include this header: it pulls in GTK.

#include <optional>
#include <vector>

#include "platform/backends/gtk/GtkMenuPeers.h"

namespace tk::gtkmenu {

class HostMenuPeer::Reading {
public:
    virtual ~Reading() = default;
    // Mirrors the entries there are now into the toolkit menu, and starts following them.
    virtual void populate() = 0;
    // The model row a host item shows, given the host's rows now (not empty).
    virtual std::optional<ModelEntry> entryOf(const ItemPeer& peer, const MenuItem* item,
                                              const std::vector<ModelEntry>& entries) = 0;
    // Brings the entries up to date before the menu is shown or searched.
    virtual void update() = 0;
};

class HostMenuPeer::Placing {
public:
    virtual ~Placing() = default;
    // Puts a suite item the toolkit menu took at the index into GTK.
    virtual void insert(HostMenuPeer& menu, MenuItem& item, int index) const = 0;
    // Whether a suite item that goes in is shown where it belongs already (a row in a model
    // that outlived the widgets that showed it).
    virtual bool showsAlready(HostMenuPeer& menu, ItemPeer& peer) const = 0;
    // Moves a host widget the suite put back at the index to its place among the shell's
    // children, where the placing keeps the order itself.
    virtual void reorder(HostMenuPeer& /*menu*/, GtkWidget* /*widget*/, int /*index*/) const {}
};

std::unique_ptr<HostMenuPeer::Reading> widgetReading(HostMenuPeer& menu, GtkMenuShell* shell);
std::unique_ptr<HostMenuPeer::Reading> modelReading(HostMenuPeer& menu);
const HostMenuPeer::Placing& widgetPlacing();
const HostMenuPeer::Placing& modelPlacing();
// `modelBuilt`: the shell's widgets were built from a model that cannot be reached.
const HostMenuPeer::Placing& noPlacing(bool modelBuilt);

// Helpers the peer and its strategies share.

// The index of an item among the menu's items, or -1.
int indexIn(const std::vector<MenuItem*>& items, const MenuItem* item);
// Whether a row of the model shows this own item of the mirror.
bool showsOwnItem(const ModelEntry& entry, ItemPeer* peer);
// Whether a row the mirror put into a model is still there.
bool stillShown(ItemPeer& peer);
// Puts the suite's items that lost their menu back into the menus of the same titles below
// the root.
void restoreOwnItems(Menu& root);

}  // namespace tk::gtkmenu
