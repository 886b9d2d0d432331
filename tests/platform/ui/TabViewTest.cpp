/*
 * Checks that a tab view hides every page but the selected one, selects the first page added by
 * itself, and keeps its selection when asked for an index it does not have.
 */
#include "platform/ui/TabView.h"

#include <gtest/gtest.h>

namespace {

TEST(TabViewTest, ShowsOnlyTheSelectedPage) {
    auto tabs = tk::make<tk::TabView>(tk::makeRect(0, 0, 100, 100));
    EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), -1);
    std::vector<std::shared_ptr<tk::View>> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(tk::make<tk::View>(tk::makeRect(0, 0, 100, 100)));
        tabs->addTabViewItem("page " + std::to_string(i), pages.back());
    }
    EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 0) << "the first page added is shown";
    EXPECT_EQ(tabs->subviews().size(), 3u);
    struct Row {
        int select;
        int selected;
    };
    // The rows run in order on the same tabs: 3 and -1 are out of range and leave page 1 from the
    // row before, so their results depend on that order.
    for (const Row& row : {Row{2, 2}, Row{1, 1}, Row{3, 1}, Row{-1, 1}, Row{0, 0}}) {
        SCOPED_TRACE(row.select);
        tabs->selectTabViewItemAtIndex(row.select);
        EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), row.selected);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pages[size_t(i)]->isHidden(), i != row.selected) << "page " << i;
        }
    }
    tabs->setLabelAtIndex(1, "Disclaimer");
    EXPECT_EQ(tabs->labelAtIndex(1), "Disclaimer");
    EXPECT_EQ(tabs->labelAtIndex(7), "");
    EXPECT_EQ(tabs->viewAtIndex(2), pages[2]);
    EXPECT_EQ(tabs->viewAtIndex(3), nullptr);
}

}  // namespace
