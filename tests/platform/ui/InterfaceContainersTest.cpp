/*
 * Loads interface files and checks the container views made from them: what they remember of the
 * file and how they lay out their children. The fixture loads a file from the source tree or a
 * text given in the test, and objects are then looked up by their id in the result. One test walks
 * the view tree of real windows and compares the visible widgets pairwise, and the others check
 * single properties and exact frames. Frames count y upward, so the first child of a vertical box
 * has the largest y.
 */
#include <gtest/gtest.h>

#include "platform/ui/ContainerView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/HeadlessTest.h"

namespace {

using tk::ContainerView;

struct Owner : tk::Object, tk::InterfaceOwner {
    // Turns down every outlet; the tests find their objects by id and need none to be connected.
    bool setOutlet(const std::string&, const tk::Id&) override { return false; }
};

class InterfaceContainersTest : public tktest::HeadlessTest {
protected:
    tk::InterfaceFileResult load(const std::string& path) {
        // Held in a member and not in a local, so the owner is still there while a test works with
        // the loaded objects. Each load replaces the one before.
        owner_ = tk::make<Owner>();
        return tk::loadInterfaceFileAtPath(path, *owner_);
    }
    tk::InterfaceFileResult loadText(const std::string& text) {
        // The name is the same each time, so a second text in one test takes the place of the
        // first.
        return load(folder_.write("test.ui", text));
    }
    template <class T>
    static std::shared_ptr<T> get(const tk::InterfaceFileResult& r, const std::string& id) {
        auto it = r.objects.find(id);
        // Null both for an id that is not in the file and for an object of another type, so the
        // tests assert the pointer before they use it.
        return it == r.objects.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }

private:
    std::shared_ptr<Owner> owner_;
    tktest::TemporaryFolder folder_;
};

// Every visible view that shows something (not a container), with its frame in the window.
void collectLeaves(const tk::ViewPtr& view, std::vector<std::pair<tk::ViewPtr, tk::Rect>>& out) {
    for (const auto& sub : view->subviews()) {
        // Leaves out a hidden container together with all that is in it, as its children are not
        // visited.
        if (sub->isHidden()) {
            continue;
        }
        // Containers are walked through but not listed themselves. Any other view is listed as one
        // widget, and its own subviews are not looked at.
        if (std::dynamic_pointer_cast<ContainerView>(sub)) {
            collectLeaves(sub, out);
            continue;
        }
        // A frame is relative to its parent, so leaves from different containers can be compared
        // only after their origins are turned into window coordinates.
        tk::Point origin = sub->convertPointToWindow(tk::Point{0, 0});
        out.emplace_back(sub, tk::Rect{origin, sub->frame().size});
    }
}

bool overlap(const tk::Rect& a, const tk::Rect& b) {
    // Strictly greater, so that neighbours sharing an edge do not count as overlapping: for x 0 to
    // 10 beside 10 to 20 both sides are 10, and the result is false.
    return std::min(a.maxX(), b.maxX()) > std::max(a.minX(), b.minX()) &&
           std::min(a.maxY(), b.maxY()) > std::max(a.minY(), b.minY());
}

TEST_F(InterfaceContainersTest, SuiteWindowsShowTheirWidgetsSideBySideInsideTheWindow) {
    struct Case {
        const char* file;
        const char* window;
        std::size_t widgets;
    };
    for (const Case& c :
         {Case{"AboutPanel.ui", "mrAboutPanel", 4}, Case{"Mirabo.ui", "mnemonicPanel", 3}}) {
        SCOPED_TRACE(c.file);
        auto result = load(std::string(MIRABO_SOURCE_DIR) + "/resources/ui/" + c.file);
        ASSERT_TRUE(result.loaded) << result.error;
        auto window = get<tk::Window>(result, c.window);
        ASSERT_TRUE(window);
        // One container fills the window: the GTK backend lays such windows out itself.
        const auto& top = window->contentView()->subviews();
        ASSERT_EQ(top.size(), 1u);
        ASSERT_TRUE(std::dynamic_pointer_cast<ContainerView>(top.front()));

        std::vector<std::pair<tk::ViewPtr, tk::Rect>> leaves;
        collectLeaves(window->contentView(), leaves);
        // Checked before the loop, because the front() and back() below need at least one leaf,
        // and a widget lost in loading would otherwise go unnoticed.
        ASSERT_EQ(leaves.size(), c.widgets);
        // The leaves are in window coordinates, so holding them against these bounds takes the
        // content view to begin at the window's origin.
        tk::Rect content = window->contentView()->bounds();
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            const tk::Rect& a = leaves[i].second;
            EXPECT_FALSE(a.isEmpty()) << "widget " << i;
            EXPECT_TRUE(a.minX() >= 0 && a.minY() >= 0 && a.maxX() <= content.maxX() &&
                        a.maxY() <= content.maxY())
                << "widget " << i << " lies outside the window";
            // Starting after i compares each pair once: six pairs for four widgets.
            for (std::size_t j = i + 1; j < leaves.size(); ++j) {
                EXPECT_FALSE(overlap(a, leaves[j].second)) << "widgets " << i << " and " << j;
            }
        }
        // The first widget of a vertical box is the topmost.
        EXPECT_GT(leaves.front().second.minY(), leaves.back().second.minY());
    }
}

TEST_F(InterfaceContainersTest, ContainersRememberTheirKindAndHowEachChildIsPacked) {
    // The text mixes both spellings of enumeration values, such as "GTK_ALIGN_END" and "center",
    // and both have to be understood. Some properties are left out on purpose, so that the
    // defaults can be checked as well.
    auto result = loadText(R"(<interface>
  <object class="GtkWindow" id="window">
    <property name="border_width">9</property>
    <child>
      <object class="GtkBox" id="box">
        <property name="orientation">GTK_ORIENTATION_VERTICAL</property>
        <property name="spacing">6</property>
        <property name="border_width">4</property>
        <property name="homogeneous">True</property>
        <child>
          <object class="GtkLabel" id="label">
            <property name="label">Name</property>
            <property name="halign">center</property>
            <property name="valign">GTK_ALIGN_END</property>
            <property name="margin_top">3</property>
            <property name="hexpand">True</property>
          </object>
          <packing>
            <property name="expand">True</property>
            <property name="fill">False</property>
            <property name="padding">2</property>
            <property name="pack_type">end</property>
          </packing>
        </child>
        <child>
          <object class="GtkGrid" id="grid">
            <property name="row_spacing">5</property>
            <property name="column_spacing">7</property>
            <child>
              <object class="GtkButton" id="button"><property name="label">OK</property></object>
              <packing>
                <property name="left_attach">1</property>
                <property name="top_attach">2</property>
                <property name="width">2</property>
              </packing>
            </child>
          </object>
        </child>
        <child>
          <object class="GtkScrolledWindow" id="scrolled">
            <property name="hscrollbar_policy">never</property>
            <child><object class="GtkEntry" id="entry"/></child>
          </object>
        </child>
        <child>
          <object class="GtkPaned" id="paned"/>
        </child>
      </object>
    </child>
  </object>
</interface>)");
    ASSERT_TRUE(result.loaded) << result.error;
    auto box = get<ContainerView>(result, "box");
    auto grid = get<ContainerView>(result, "grid");
    auto scrolled = get<ContainerView>(result, "scrolled");
    auto paned = get<ContainerView>(result, "paned");
    auto label = get<tk::View>(result, "label");
    auto button = get<tk::View>(result, "button");
    // The pointers are used without further checks below, so a wrong type or a lost id has to stop
    // the test here.
    ASSERT_TRUE(box && grid && scrolled && paned && label && button);

    EXPECT_EQ(box->kind(), ContainerView::Kind::Box);
    EXPECT_EQ(box->orientation(), ContainerView::Orientation::Vertical);
    EXPECT_EQ(box->spacing(), 6);
    EXPECT_EQ(box->borderWidth(), 4);
    EXPECT_TRUE(box->isHomogeneous());
    // The window is no container itself, so its border of 9 is kept by the box that fills it,
    // apart from the box's own border of 4.
    EXPECT_EQ(box->windowBorder(), 9);
    // One Packing joins two sources: expand, fill, padding and pack type come from the packing
    // element, while alignment, margins and hexpand are properties of the label itself.
    ContainerView::Packing p = box->packingOf(*label);
    EXPECT_TRUE(p.expand);
    EXPECT_FALSE(p.fill);
    EXPECT_EQ(p.padding, 2);
    EXPECT_TRUE(p.packEnd);
    EXPECT_EQ(p.halign, ContainerView::Align::Center);
    EXPECT_EQ(p.valign, ContainerView::Align::End);
    EXPECT_EQ(p.marginTop, 3);
    // Not given in the text, like vexpand below, so these are the defaults.
    EXPECT_EQ(p.marginBottom, 0);
    EXPECT_TRUE(p.hexpand);
    EXPECT_FALSE(p.vexpand);

    EXPECT_EQ(grid->kind(), ContainerView::Kind::Grid);
    EXPECT_EQ(grid->rowSpacing(), 5);
    EXPECT_EQ(grid->columnSpacing(), 7);
    // The grid cell is counted from column 0 and row 0. The button spans two columns, and the
    // height that the text leaves out is one row.
    ContainerView::Packing cell = grid->packingOf(*button);
    EXPECT_EQ(cell.left, 1);
    EXPECT_EQ(cell.top, 2);
    EXPECT_EQ(cell.width, 2);
    EXPECT_EQ(cell.height, 1);
    // A view the container never packed gets the default packing.
    EXPECT_FALSE(grid->packingOf(*label).expand);
    EXPECT_TRUE(grid->packingOf(*label).fill);

    EXPECT_EQ(scrolled->kind(), ContainerView::Kind::Scrolled);
    // The policy "never" takes the horizontal scroller away; the vertical one has no policy in the
    // text and is there by default.
    EXPECT_FALSE(scrolled->hasHorizontalScroller());
    EXPECT_TRUE(scrolled->hasVerticalScroller());
    EXPECT_EQ(paned->kind(), ContainerView::Kind::Paned);
    // The text gives no orientation for the paned view, so this is the default.
    EXPECT_EQ(paned->orientation(), ContainerView::Orientation::Horizontal);
    EXPECT_EQ(scrolled->subviews().size(), 1u);
}

TEST_F(InterfaceContainersTest, ATallerWindowGivesItsRoomToTheExpandingChild) {
    auto result = loadText(R"(<interface>
  <object class="GtkWindow" id="window">
    <property name="default_width">200</property>
    <property name="default_height">300</property>
    <child>
      <object class="GtkBox">
        <property name="orientation">vertical</property>
        <child><object class="GtkLabel" id="title"><property name="label">Title</property></object></child>
        <child>
          <object class="GtkLabel" id="body"><property name="label">Body</property></object>
          <packing><property name="expand">True</property></packing>
        </child>
        <child><object class="GtkButton" id="ok"><property name="label">OK</property></object></child>
      </object>
    </child>
  </object>
</interface>)");
    ASSERT_TRUE(result.loaded) << result.error;
    auto title = get<tk::View>(result, "title");
    auto body = get<tk::View>(result, "body");
    auto ok = get<tk::View>(result, "ok");
    ASSERT_TRUE(title && body && ok);
    // From the top down: the title takes 17 and the button 28 of the 300, and the expanding body
    // gets the 255 between them. With y upward the title starts at 300 - 17 = 283, the button at 0
    // and the body just above it at 28.
    EXPECT_EQ(title->frame(), tk::makeRect(0, 283, 200, 17));
    EXPECT_EQ(body->frame(), tk::makeRect(0, 28, 200, 300 - 17 - 28));
    EXPECT_EQ(ok->frame(), tk::makeRect(0, 0, 200, 28));

    // Resized (here before it first shows), the window lays its container out again, as GTK
    // would.
    auto window = get<tk::Window>(result, "window");
    ASSERT_TRUE(window);
    // The origin stays and only the size changes. The whole 400 reaches the content, as the title
    // now ends at 383 + 17.
    window->setFrame(tk::Rect{window->frame().origin, tk::Size{260, 400}});
    window->orderFront();
    EXPECT_EQ(title->frame(), tk::makeRect(0, 383, 260, 17));
    // The extra 100 goes to the body alone, 255 to 355, while the title and the button keep their
    // heights. All three take the new width of 260.
    EXPECT_EQ(body->frame(), tk::makeRect(0, 28, 260, 400 - 17 - 28));
    EXPECT_EQ(ok->frame(), tk::makeRect(0, 0, 260, 28));

    // Moved only, it leaves the frames alone, also those the program set itself.
    ok->setFrame(tk::makeRect(10, 0, 80, 28));
    window->setFrameOrigin(tk::Point{50, 60});
    EXPECT_EQ(ok->frame(), tk::makeRect(10, 0, 80, 28));
}

}  // namespace
