/*
 * Checks how far a clip view lets its document scroll, and what replacing the document resets. The
 * scroll view is the way in: it makes the clip view, takes the document and reports the visible
 * part.
 */
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrollViewTest, TheClipViewKeepsTheVisiblePartInsideTheDocument) {
    struct Case {
        const char* name;
        tk::Size document;
        tk::Point proposed;
        tk::Point constrained;
        tk::Size visible;  // after scrolling to the constrained point
    };
    // The furthest origin is the document's size less the view's: 300 - 200 = 100 across and 1000
    // - 100 = 900 down, so {500, 2000} becomes {100, 900}. A 150 by 60 document leaves nothing to
    // scroll, and its visible part is its own size.
    const Case cases[] = {
        {"inside", {300, 1000}, {50, 400}, {50, 400}, {200, 100}},
        {"before the start", {300, 1000}, {-5, -30}, {0, 0}, {200, 100}},
        {"past the end", {300, 1000}, {500, 2000}, {100, 900}, {200, 100}},
        {"a document smaller than the view stays at its start",
         {150, 60},
         {20, 20},
         {0, 0},
         {150, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scrollView = tk::ScrollView::create(tk::makeRect(10, 10, 200, 100));
        scrollView->setDocumentView(tk::make<tk::View>(tk::Rect{{}, c.document}));
        const tk::ClipViewPtr& clip = scrollView->contentView();
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->superview(), scrollView);
        EXPECT_EQ(clip->frame().size, (tk::Size{200, 100}));
        tk::Point p = clip->constrainScrollPoint(c.proposed);
        EXPECT_EQ(p, c.constrained);
        clip->scrollToPoint(p);
        EXPECT_EQ(scrollView->documentVisibleRect(), (tk::Rect{c.constrained, c.visible}));
    }
}

TEST(ScrollViewTest, ANewDocumentStartsAtItsTopAndTheScrollBarsFollow) {
    auto scrollView = tk::ScrollView::create(tk::makeRect(0, 0, 100, 100));
    auto first = tk::make<tk::View>(tk::makeRect(0, 0, 100, 500));
    scrollView->setDocumentView(first);
    scrollView->contentView()->scrollToPoint({0, 300});
    auto second = tk::make<tk::View>(tk::makeRect(0, 0, 100, 800));
    // Read after the first scroll, so the difference counts only what setDocumentView causes: one
    // update.
    int reflections = scrollView->reflections();
    scrollView->setDocumentView(second);
    EXPECT_EQ(scrollView->documentView(), second);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(scrollView->documentVisibleRect().origin, (tk::Point{0, 0}));
    EXPECT_EQ(scrollView->reflections(), reflections + 1);
}

}  // namespace
