#include "platform/ui/InterfaceKinds.h"

#include <gtest/gtest.h>

#include "platform/ui/InterfaceFile.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/HeadlessTest.h"

namespace {

struct Owner : tk::Object, tk::InterfaceOwner {
    bool setOutlet(const std::string&, const tk::Id&) override { return false; }
};

// A row added at run time: a GTK class the table did not know becomes a text field that
// shows its "caption", keeps its children to itself and asks for a fixed size.
class InterfaceKindsTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        tk::uifile::InterfaceKind row;
        row.make = [](const tk::uifile::InterfaceElement&) -> tk::Id {
            return tk::make<tk::TextField>();
        };
        row.configure = [](const tk::Id& object, tk::uifile::InterfaceElement& e) {
            tk::uifile::configureView(object, e);
            if (auto field = std::dynamic_pointer_cast<tk::TextField>(object)) {
                field->setStringValue(e.label("caption").value_or("?"));
            }
        };
        row.attach = [this](const tk::Id&, const tk::Id& child,
                            const tk::uifile::InterfaceElement&) {
            kept.push_back(child);
            return true;
        };
        row.naturalSize = [](const tk::View&, const tk::uifile::Properties&) {
            return tk::Size{123, 45};
        };
        tk::uifile::registerInterfaceKind("GtkTestCaption", row);
    }
    void TearDown() override {
        // Later tests must not see the row: an empty one makes nothing, like an unknown class.
        tk::uifile::registerInterfaceKind("GtkTestCaption", {});
        HeadlessTest::TearDown();
    }
    std::vector<tk::Id> kept;
    tktest::TemporaryFolder folder;
};

TEST_F(InterfaceKindsTest, ARowAddedAtRunTimeMakesConfiguresHoldsAndSizesItsObjects) {
    auto owner = tk::make<Owner>();
    auto result = tk::loadInterfaceFileAtPath(folder.write("test.ui", R"(<interface>
  <object class="GtkWindow" id="window">
    <child>
      <object class="GtkBox">
        <property name="orientation">vertical</property>
        <child>
          <object class="GtkTestCaption" id="caption">
            <property name="caption">_Hello</property>
            <property name="use_underline">True</property>
            <property name="name">tag:7</property>
            <child><object class="GtkLabel" id="inner"/></child>
          </object>
        </child>
      </object>
    </child>
  </object>
</interface>)"),
                                              *owner);
    ASSERT_TRUE(result.loaded) << result.error;
    auto caption = std::dynamic_pointer_cast<tk::TextField>(result.objects.at("caption"));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->stringValue(), "Hello");
    EXPECT_EQ(caption->tag(), 7);
    EXPECT_EQ(caption->frame().size, (tk::Size{123, 45}));
    // The row kept its child: the builder neither added it as a subview nor laid it out.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front(), result.objects.at("inner"));
    EXPECT_TRUE(caption->subviews().empty());
}

}  // namespace
