/*
 * Copies the numbered preferences files one after another to the place where the suite's settings
 * live, loads each through a fresh MiraboDefaults and compares what it reports with a table of
 * expected slots. A row passes when every slot is legal, the enabled ones match the row in index,
 * modifiers and mouse button, and the gesture size and timeout have the shared values. The order
 * within a row matters: copy first, then readDefaults, then the queries.
 */
#include "bundle/MiraboDefaults.h"
#include "platform/foundation/FileManager.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

// The five preferences files MiraboHelper ships, read by the suite's own preferences store:
// every slot they switch on is legal (so it reaches the activation table), and each gives the
// device it is named after a sensible start.
class ShippedPresetsTest : public suitetest::SuiteTest {};

TEST_F(ShippedPresetsTest, EachPresetSwitchesOnLegalSlotsThatSuitItsDevice) {
    struct Slot {
        int index;
        std::uint32_t modifiers;
        // -1 goes with slots that work by modifier keys alone, without a mouse button.
        int button;
    };
    struct Row {
        int preset;
        const char* device;
        // Listed in ascending index, because the loop below collects enabled slots in that order
        // and compares by position.
        std::vector<Slot> on;  // exactly the slots switched on
    };
    const Row rows[] = {
        {0,
         "two buttons: gestures on the right button, scrolling with Shift or Control",
         {{0, 0, 1}, {2, MiraboDefaults::StoredShift, 1}, {6, MiraboDefaults::StoredControl, 1}}},
        {1,
         "wheel or middle button: scrolling on the middle button",
         {{0, 0, 1}, {2, MiraboDefaults::StoredShift, 1}, {6, 0, 2}}},
        {2,
         "side buttons: jog dial and horizontal scrolling on them",
         {{0, 0, 1}, {4, 0, 4}, {6, 0, 2}, {8, 0, 3}}},
        {3,
         "touchpad: modifier keys alone",
         {{1, MiraboDefaults::StoredControl | MiraboDefaults::StoredOption, -1},
          {7, MiraboDefaults::StoredControl | MiraboDefaults::StoredShift, -1}}},
        {4,
         "trackball: jog dial on the middle button",
         {{0, 0, 1}, {3, MiraboDefaults::StoredShift, 1}, {8, 0, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.device);
        auto& files = tk::FileManager::defaultManager();
        // The path is the same for all rows, so the previous row's file is cleared before the next
        // copy.
        files.removeItem(settingsFile("MiraboDefaults.plist"));
        ASSERT_TRUE(files.copyItem(std::string(MIRABO_SOURCE_DIR) +
                                       "/resources/installer/Support/" +
                                       std::to_string(row.preset) + "/MiraboDefaults.plist",
                                   settingsFile("MiraboDefaults.plist")));
        auto store = tk::make<MiraboDefaults>();
        ASSERT_TRUE(store->readDefaults());
        std::vector<int> on;
        for (int i = 0; i < MiraboDefaults::SlotCount; ++i) {
            EXPECT_TRUE(store->isSettingLegalAtIndex(i)) << "slot " << i;
            if (store->isEnabledForIndex(i)) {
                on.push_back(i);
            }
        }
        // Fatal, since the loop below indexes row.on with positions taken from on; a longer on
        // would read past its end.
        ASSERT_EQ(on.size(), row.on.size());
        for (std::size_t k = 0; k < on.size(); ++k) {
            EXPECT_EQ(on[k], row.on[k].index);
            EXPECT_EQ(store->modifierForIndex(on[k]), row.on[k].modifiers) << "slot " << on[k];
            EXPECT_EQ(store->mouseButtonForIndex(on[k]), row.on[k].button) << "slot " << on[k];
        }
        EXPECT_EQ(store->gestureSize(), 15);
        EXPECT_EQ(store->gestureTimeout(), 500);
    }
}

}  // namespace
