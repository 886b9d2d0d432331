#pragma once

// Who is behind what the mirror hears now. The mirror listens to both sides it joins: GTK
// signals the host's changes, and the toolkit menu calls its peers back for the suite's. When
// the mirror itself writes to one side, that side answers with an echo of the mirror's own
// change, which must not be passed on to the other side as if the host or the suite had made
// it. So every write of the mirror, and every activation it runs, is done inside a scoped
// origin guard; the listeners ask the guards before passing anything on.
//
// The guards form one stack (they nest: writing an item into GTK may activate nothing, but a
// host widget the mirror activates may run host code that makes the mirror write again), and
// come in four forms, all of which live only as long as the C++ scope that holds them:
//
//   WritingToGtk          the mirror changes GTK widgets or models: every notification GTK
//                         sends meanwhile is an echo (GTK sends several per write, e.g.
//                         "notify::label" and "notify::text").
//   WritingToToolkit      the mirror changes a toolkit menu or item because GTK changed: the
//                         first peer callback of that kind about that menu or item is the
//                         echo; whatever the toolkit's observers do after it is theirs.
//                         E.g. around item.setTitle("Open"), titleChanged() is the echo, and a
//                         title the suite sets from inside the "item changed" notification
//                         that follows goes out to GTK as usual.
//   ActivatingHostWidget  the mirror activates a host widget for a toolkit item: GTK's
//                         activation of that widget goes to the host unchanged, and a
//                         performance of the item asked for meanwhile is this one.
//   PerformingHostChoice  GTK activates a widget the user chose, and the mirror performs its
//                         toolkit item: the item's peer activates that very widget (a twin
//                         in another window's menubar, say) rather than its own. Only the
//                         innermost choice counts, and once one ends none around it counts
//                         either (the toolkit has performed those items already, or not at
//                         all, by then).
//
// Only the mirror's own source files include this header: it pulls in GTK.

#include <gtk/gtk.h>

namespace tk {
class MenuItem;
}

namespace tk::gtkmenu {

// The peer callbacks a write into the toolkit echoes as.
enum class ToolkitEcho { Inserted, Removed, Title, Keys, Enabled, Submenu };

class MirrorOrigin {
public:
    MirrorOrigin(const MirrorOrigin&) = delete;
    MirrorOrigin& operator=(const MirrorOrigin&) = delete;

    // Whether the mirror is writing into GTK now (what GTK signals is its echo).
    static bool writingToGtk();
    // Whether this callback is the echo of the mirror's write into the toolkit about the
    // subject (a Menu or MenuItem); answers true once per write.
    static bool claimToolkitEcho(ToolkitEcho echo, const void* subject);
    // Whether the mirror is activating this widget now (GTK must then let it through).
    static bool activating(GtkWidget* widget);
    // Whether the mirror is activating a widget for this peer now.
    static bool activatingFor(const void* peer);
    // The widget the user chose whose performance the toolkit is running for the item, or null.
    static GtkWidget* hostChoiceFor(const MenuItem* item);
    // The item's peer goes: a choice running for the item no longer counts.
    static void forgetHostChoiceOf(const MenuItem* item);

protected:
    enum class Kind { Gtk, Toolkit, Activation, HostChoice };
    MirrorOrigin(Kind kind, const void* subject, const void* detail, ToolkitEcho echo);
    ~MirrorOrigin();
};

class WritingToGtk final : public MirrorOrigin {
public:
    WritingToGtk() : MirrorOrigin(Kind::Gtk, nullptr, nullptr, ToolkitEcho::Inserted) {}
};

class WritingToToolkit final : public MirrorOrigin {
public:
    WritingToToolkit(ToolkitEcho echo, const void* subject)
        : MirrorOrigin(Kind::Toolkit, subject, nullptr, echo) {}
};

class ActivatingHostWidget final : public MirrorOrigin {
public:
    ActivatingHostWidget(GtkWidget* widget, const void* peer)
        : MirrorOrigin(Kind::Activation, widget, peer, ToolkitEcho::Inserted) {}
};

class PerformingHostChoice final : public MirrorOrigin {
public:
    PerformingHostChoice(const MenuItem* item, GtkWidget* widget)
        : MirrorOrigin(Kind::HostChoice, item, widget, ToolkitEcho::Inserted) {}
};

}  // namespace tk::gtkmenu
