#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/ui/Backend.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowBacking.h"

namespace tk {

class Button;
class GtkBackend;
class Window;

// A window the suite made (a panel from an interface file, say) shown as a GtkWindow. The
// toolkit window keeps the state; this peer mirrors it: title, frame (y-up screen coordinates
// turned into GDK's), level, visibility and modality, and the content view's controls as GTK
// widgets. A window whose content is one container view (an interface file's box or grid)
// is laid out by GTK: the containers are real GTK containers, the window's size is GTK's,
// and every view reads its frame back from its widget's allocation. Other windows (built in
// code) keep their widgets in a GtkFixed at their toolkit frames. Which widget shows which view is
// the widget table's business (GtkViewWidgets.h: entries, labels, buttons, drawn views, each kind
// in its own file); the peer walks the views, keeps one item per shown view, places the
// widgets and keeps them in step. Closing the GtkWindow asks the toolkit window to close.
class GtkWindowPeer : public WindowPeer {
public:
    GtkWindowPeer(GtkBackend& backend, Window& window);
    ~GtkWindowPeer() override;
    GtkWindowPeer(const GtkWindowPeer&) = delete;
    GtkWindowPeer& operator=(const GtkWindowPeer&) = delete;

    void frameChanged() override;
    void titleChanged() override;
    void orderFront() override;
    void orderOut() override;
    void makeKey() override;
    void levelChanged() override;
    void ignoresMouseEventsChanged() override;
    void contentChanged() override;
    void alphaValueChanged() override;
    void shadowChanged() override;
    void backgroundColorChanged() override;
    void display() override;
    void displayRect(const Rect& rect) override;

    GtkWindow* gtkWindow() const { return window_ ? GTK_WINDOW(window_) : nullptr; }
    Window& owner() const { return owner_; }
    // True while the peer writes the toolkit's state into GTK (see GtkViewItem::syncing).
    bool isSyncing() const { return syncing_; }
    // Makes the GtkWindow modal while the application runs a modal session for it.
    void updateModality();

private:
    // Paints a transparent window with retained backing from its kept pixels, bringing
    // them up to date first when its frame changed without a drawing.
    void paintBacking(cairo_t* cr);
    using Item = GtkViewItem;
    struct Shown {
        ViewPtr view;
        const GtkWidgetKind* kind = nullptr;
        int container = -1;  // the index of the container item holding it, or -1
    };

    void ensureWindow();
    void applyFrame();
    void applyLevel();
    void applyInputShape();
    void rebuild();
    void collect(const ViewPtr& view, std::vector<Shown>& out, int container) const;
    // The views of the whole window: the content view itself when a widget shows it, then
    // its subviews.
    void collectContent(std::vector<Shown>& out) const;
    // Whether GTK lays the window out: one container view fills it and holds everything
    // else it shows. Windows built otherwise keep their widgets at the toolkit's frames.
    bool laidOutByGtk(const std::vector<Shown>& shown) const;
    void setRoot(GtkWidget* root);
    void fitToGtkSize();
    void readFrameBack(Item& item);
    void sync();
    void syncItem(Item& item);
    Rect gtkFrameOf(const View& view) const;
    void scheduleSync();

    static gboolean onDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean onConfigure(GtkWidget* widget, GdkEvent* event, gpointer self);
    static void onRealize(GtkWidget* widget, gpointer self);
    static gboolean onSyncIdle(gpointer self);
    static void onItemAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer item);
    static void onWindowAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);

    // Transparent windows and views that draw themselves (GtkWindowPeerDrawing.cpp).
    bool isTransparent() const;
    void setUpTransparency();
    void applyAlpha();
    void applyShapes();
    static gboolean onWindowDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean onWindowMapped(GtkWidget* widget, GdkEvent* event, gpointer self);

    GtkBackend& backend_;
    Window& owner_;
    GtkWidget* window_ = nullptr;
    GtkWidget* fixed_ = nullptr;
    std::vector<std::unique_ptr<Item>> items_;
    guint syncSource_ = 0;
    bool syncing_ = false;
    bool byGtk_ = false;  // see laidOutByGtk
    bool modal_ = false;
    bool transparent_ = false;
    // The pixels of a transparent window with retained backing, drawn as views ask and
    // painted (and cut to shape) from here at each frame; stale after a whole display().
    std::unique_ptr<WindowBacking> backing_;
    bool backingStale_ = true;
};

}  // namespace tk
