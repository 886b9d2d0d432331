#include "platform/ui/NativeEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "tests/support/HeadlessTest.h"

namespace {

// What the fake backend did with its events: a native event is an int, copied and freed
// through these functions, which note every call.
struct NativeLog {
    int copies = 0;
    int frees = 0;
};
NativeLog gLog;

void* copyNative(const void* event) {
    ++gLog.copies;
    return new int(*static_cast<const int*>(event));
}

void freeNative(void* event) {
    ++gLog.frees;
    delete static_cast<int*>(event);
}

// Sends the next queued event as the backend's handler would; the headless host's record of
// what it was sent is dropped, as a real host keeps nothing.
void sendNext(tk::Application& app) {
    app.runOnce(tk::DistantPast, tk::DefaultRunLoopMode);
    static_cast<tk::HeadlessBackend&>(tk::backend()).clearHostEvents();
}

class NativeEventTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        tktest::HeadlessTest::SetUp();
        gLog = {};
    }

    // An input event behind which the loan's native event stands.
    // A key press, not a mouse event: once the suite's interception is in place (it stays for
    // the process, whichever test installed it), every dequeued mouse event is kept a while,
    // which these rows must not depend on.
    static tk::EventData eventWith(const tk::NativeEventLoan& loan) {
        tk::EventData d;
        d.type = tk::KeyDown;
        d.native = loan.handle();
        return d;
    }

    tk::NativeEventLoan::Pool pool_{&copyNative, &freeNative};
};

// What holds the event when the backend's handler ends, and whether the handle must then
// keep a copy of its own.
struct KeepCase {
    const char* name;
    // Runs inside the handler with the event made there; answers what it keeps.
    std::vector<tk::EventPtr> (*handler)(tk::Application& app, tk::EventData data);
    bool copied;
};

const KeepCase kKeepCases[] = {
    {"nothing holds it",
     [](tk::Application&, tk::EventData) { return std::vector<tk::EventPtr>{}; }, false},
    {"sent, only the current event holds it",
     [](tk::Application& app, tk::EventData data) {
         app.deliverInput(std::move(data));
         sendNext(app);
         return std::vector<tk::EventPtr>{};
     },
     false},
    {"queued for a later loop",
     [](tk::Application& app, tk::EventData data) {
         app.deliverInput(std::move(data));
         return std::vector<tk::EventPtr>{};
     },
     true},
    {"sent, and a copy of it kept (a held dequeued copy, a saved press)",
     [](tk::Application& app, tk::EventData data) {
         app.deliverInput(std::move(data));
         tk::EventPtr e =
             app.nextEvent(tk::AnyEventMask, tk::DistantPast, tk::DefaultRunLoopMode, true);
         app.sendEvent(e);
         static_cast<tk::HeadlessBackend&>(tk::backend()).clearHostEvents();
         return std::vector<tk::EventPtr>{e->copy()};
     },
     true},
    {"sent, and the current event kept by someone as well",
     [](tk::Application& app, tk::EventData data) {
         app.deliverInput(std::move(data));
         sendNext(app);
         return std::vector<tk::EventPtr>{app.currentEvent()};
     },
     true},
};

TEST_F(NativeEventTest, TheHandleCopiesOnlyWhatOutlivesTheHandler) {
    for (const KeepCase& row : kKeepCases) {
        SCOPED_TRACE(row.name);
        gLog = {};
        auto* lent = new int(42);  // the backend's event, freed by the backend after its handler
        std::vector<tk::EventPtr> kept;
        // Watched, not held: holding it would be keeping the event.
        std::weak_ptr<tk::NativeEvent> watched;
        {
            tk::NativeEventLoan loan(pool_, lent);
            watched = loan.handle();
            EXPECT_TRUE(loan.handle()->isLent());
            EXPECT_EQ(loan.handle()->get(), lent);
            kept = row.handler(app(), eventWith(loan));
        }
        delete lent;
        tk::NativeEventPtr handle = watched.lock();
        ASSERT_TRUE(handle);
        EXPECT_FALSE(handle->isLent());
        EXPECT_EQ(gLog.copies, row.copied ? 1 : 0);
        if (row.copied) {
            ASSERT_NE(handle->get(), nullptr);
            EXPECT_NE(handle->get(), lent);
            EXPECT_EQ(*static_cast<int*>(handle->get()), 42);
            EXPECT_TRUE(handle->isOwned());
        } else {
            // Never the freed event: none at all.
            EXPECT_EQ(handle->get(), nullptr);
        }
        // Whatever still holds the event: the queue, the kept events, the current event.
        while (app().nextEvent(tk::AnyEventMask, tk::DistantPast, tk::DefaultRunLoopMode, true)) {
        }
        kept.clear();
        handle.reset();
        // Another event becomes the current one.
        app().postEvent(tk::Event::create(tk::EventData{}), false);
        app().nextEvent(tk::AnyEventMask, tk::DistantPast, tk::DefaultRunLoopMode, true);
        EXPECT_EQ(gLog.frees, gLog.copies);
    }
}

TEST_F(NativeEventTest, AQueuedEventIsSentWithItsOwnCopyAfterTheHandler) {
    auto* lent = new int(7);
    {
        tk::NativeEventLoan loan(pool_, lent);
        app().deliverInput(eventWith(loan));
    }
    delete lent;
    std::vector<int> seen;
    hb().setHostEventHandler([&](const tk::Event& e) {
        seen.push_back(e.native() && e.native()->get() ? *static_cast<int*>(e.native()->get())
                                                       : -1);
    });
    app().runOnce(tk::DistantPast, tk::DefaultRunLoopMode);
    EXPECT_EQ(seen, std::vector<int>{7});
}

TEST_F(NativeEventTest, ALoanEndsAlsoWhenTheHandlerThrows) {
    auto* lent = new int(3);
    tk::NativeEventPtr handle;
    try {
        tk::NativeEventLoan loan(pool_, lent);
        handle = loan.handle();
        app().deliverInput(eventWith(loan));
        throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    delete lent;
    EXPECT_FALSE(handle->isLent());
    ASSERT_NE(handle->get(), nullptr);
    EXPECT_EQ(*static_cast<int*>(handle->get()), 3);
}

TEST_F(NativeEventTest, AHandleNobodyHeldServesTheNextLoanAndCountsIt) {
    int first = 1;
    int second = 2;
    const tk::NativeEvent* handle = nullptr;
    unsigned long loan = 0;
    {
        tk::NativeEventLoan l(pool_, &first);
        handle = l.handle().get();
        loan = l.handle()->loanNumber();
    }
    tk::NativeEventLoan l(pool_, &second);
    EXPECT_EQ(l.handle().get(), handle);
    EXPECT_EQ(l.handle()->loanNumber(), loan + 1);
    EXPECT_EQ(l.handle()->get(), &second);
    EXPECT_EQ(gLog.copies, 0);
}

}  // namespace
