/*
 * Loads one interface description, held as a string, and checks the check boxes, radio group,
 * matrices and sliders built from it. The owner stores what the loader passes to setOutlet, and
 * the methods on its runtime class log what the controls send. The test reads the loaded state
 * first, then operates the controls and compares the log. That order matters, because the clicks
 * change button states and the radio selection, and the last checks index the log by the order of
 * the user actions.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/support/HeadlessTest.h"

namespace {

// An owner that keeps every outlet and records the actions it is sent.
struct ControlsOwner : tktest::Recorder, tk::InterfaceOwner {
    std::map<std::string, tk::Id> outlets;
    // Accepts each name it is given, so objects can be looked up by id later; a repeated name
    // would replace the earlier object.
    bool setOutlet(const std::string& name, const tk::Id& object) override {
        outlets[name] = object;
        return true;
    }
    // Gives null both for a name that was never set and for an object of another type, so one null
    // check in a test covers presence and type.
    template <class T>
    std::shared_ptr<T> outlet(const std::string& name) const {
        auto it = outlets.find(name);
        return it == outlets.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
};

std::shared_ptr<ControlsOwner> makeOwner() {
    // The initialiser runs on the first call only, so the runtime class is defined once and later
    // owners share it.
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("InterfaceFileControlsOwner", tk::Object::staticClass());
        // These names match the handler attributes in kFile; a new handler there needs its name
        // here to be recorded.
        for (const char* name : {"keysChanged:", "buttonChanged:", "hueChanged:"}) {
            c->addMethod(name, [](tk::Object& self, tk::Sel cmd, tk::Args args) -> tk::Value {
                // The downcast relies on this class being set only on ControlsOwner objects, as
                // makeOwner does. The arguments go into a vector of their own so that they can be
                // read after the call.
                static_cast<ControlsOwner&>(self).received.push_back(
                    {cmd.name(), std::vector<tk::Value>(args.begin(), args.end())});
                return {};
            });
        }
        return c;
    }();
    auto owner = tk::make<ControlsOwner>();
    owner->setClass(cls);
    return owner;
}

// The hue adjustment stands ahead of the slider that names it, while the slider "lost" names an id
// that nothing in the text has. Both matrices are requested through the name property, one on a
// grid and one on a box, and the same property carries the tags.
const char* const kFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<interface>
  <object class="GtkAdjustment" id="hue">
    <property name="lower">0</property>
    <property name="upper">59.9</property>
    <property name="value">12.5</property>
  </object>
  <object class="GtkWindow" id="panel">
    <child>
      <object class="GtkBox">
        <property name="orientation">vertical</property>
        <child>
          <object class="GtkGrid" id="keys">
            <property name="name">class:Matrix</property>
            <child>
              <object class="GtkCheckButton">
                <property name="label">Shift</property>
                <property name="name">tag:15</property>
                <signal name="toggled" handler="keysChanged:"/>
              </object>
              <packing><property name="left_attach">0</property></packing>
            </child>
            <child>
              <object class="GtkCheckButton">
                <property name="label">Control</property>
                <property name="name">tag:16</property>
                <property name="active">True</property>
                <signal name="toggled" handler="keysChanged:"/>
              </object>
              <packing><property name="left_attach">1</property></packing>
            </child>
          </object>
        </child>
        <child>
          <object class="GtkBox" id="buttons">
            <property name="name">class:Matrix tag:13</property>
            <child>
              <object class="GtkRadioButton" id="none">
                <property name="label">None</property>
                <property name="name">tag:-1</property>
                <signal name="toggled" handler="buttonChanged:"/>
              </object>
            </child>
            <child>
              <object class="GtkRadioButton">
                <property name="label">Middle</property>
                <property name="name">tag:2</property>
                <property name="group">none</property>
                <signal name="toggled" handler="buttonChanged:"/>
              </object>
            </child>
          </object>
        </child>
        <child>
          <object class="GtkScale" id="slider">
            <property name="adjustment">hue</property>
            <signal name="value-changed" handler="hueChanged:"/>
          </object>
        </child>
        <child>
          <object class="GtkScale" id="lost">
            <property name="adjustment">missing</property>
          </object>
        </child>
      </object>
    </child>
  </object>
</interface>
)";

class InterfaceFileControlsTest : public tktest::HeadlessTest {
protected:
    tktest::TemporaryFolder folder;
};

TEST_F(InterfaceFileControlsTest, CheckBoxesRadioGroupsMatricesAndSlidersComeFromTheFile) {
    auto owner = makeOwner();
    auto result = tk::loadInterfaceFileAtPath(folder.write("controls.ui", kFile), *owner);
    ASSERT_TRUE(result.loaded);

    auto keys = owner->outlet<tk::Matrix>("keys");
    ASSERT_NE(keys, nullptr);
    EXPECT_FALSE(keys->isRadioGroup());
    ASSERT_EQ(keys->cells().size(), 2u);
    // Cells are fetched by tag and not by position, so the order of the children does not matter
    // here.
    auto shift = std::dynamic_pointer_cast<tk::Button>(keys->cellWithTag(15));
    auto control = std::dynamic_pointer_cast<tk::Button>(keys->cellWithTag(16));
    ASSERT_TRUE(shift && control);
    EXPECT_EQ(shift->buttonType(), tk::ButtonType::Switch);
    EXPECT_EQ(shift->title(), "Shift");
    EXPECT_EQ(shift->state(), 0);
    EXPECT_EQ(control->state(), 1);  // "active"

    // The radio group is found by its view tag from the window, its cells by their tags.
    auto panel = owner->outlet<tk::Window>("panel");
    ASSERT_NE(panel, nullptr);
    auto buttons = std::dynamic_pointer_cast<tk::Matrix>(panel->contentView()->viewWithTag(13));
    // The search by tag and the outlet must lead to the same object, not merely to two
    // equal-looking matrices.
    ASSERT_EQ(buttons, owner->outlet<tk::Matrix>("buttons"));
    EXPECT_TRUE(buttons->isRadioGroup());
    // Selecting 2 first means that the final check for -1 passes only if the click on that cell
    // moved the selection.
    EXPECT_TRUE(buttons->selectCellWithTag(2));
    EXPECT_EQ(buttons->selectedCell()->tag(), 2);

    auto slider = owner->outlet<tk::Slider>("slider");
    ASSERT_NE(slider, nullptr);
    // The range and value come from the adjustment's lower, upper and value properties, since the
    // slider element itself holds none of them.
    EXPECT_DOUBLE_EQ(slider->minValue(), 0.0);
    EXPECT_DOUBLE_EQ(slider->maxValue(), 59.9);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 12.5);
    EXPECT_TRUE(loggedContains("no adjustment with the id 'missing' before this slider"));

    // Each control's signal became its action, sent with the matrix (or the slider) as sender.
    shift->performClick();
    std::dynamic_pointer_cast<tk::Button>(buttons->cellWithTag(-1))->performClick();
    slider->userMovedTo(30.0);
    // The exact list also shows that selectCellWithTag(2) sent no action, as buttonChanged:
    // appears just once. It is an assertion because the next lines index three log entries.
    ASSERT_EQ(owner->selectors(),
              (std::vector<std::string>{"keysChanged:", "buttonChanged:", "hueChanged:"}));
    EXPECT_EQ(owner->received[0].args.at(0).objectValue(), keys);
    EXPECT_EQ(owner->received[1].args.at(0).objectValue(), buttons);
    EXPECT_EQ(owner->received[2].args.at(0).objectValue(), slider);
    EXPECT_EQ(buttons->selectedCell()->tag(), -1);
    // The click toggled the switch from the 0 checked after loading.
    EXPECT_EQ(shift->state(), 1);
}

}  // namespace
