#pragma once

#include <memory>

namespace tk {

class Event;

// The backend's own event behind a toolkit event (GDK's, on the GTK backend), and who owns it.
//
// A backend hands its input over from inside its event handler, where the native event is
// valid but belongs to the backend's library (GDK frees it when the handler returns). Copying
// it for every event would cost more than the rest of the suite's dispatch, so the toolkit
// event borrows it: a NativeEventLoan, made by the backend's handler, lends the native event
// to one NativeEvent handle, which the toolkit event and all its copies share, for exactly as
// long as the handler runs. When the loan ends the handle is looked at once:
//  - nothing holds it any more (an event sent and dropped, the common case): no copy;
//  - a toolkit event still holds it (queued for a later loop, the press a gesture keeps to
//    replay, the held copy of the dequeued event, anything an action kept): the handle takes
//    a copy of its own, owned, and frees it with its last holder;
//  - only the application's current event holds it, that event object nowhere else: that
//    event was taken from the queue and its dispatch is over (the handler sent it, or a
//    modal run dropped it), so nobody can send it on any more and its values are all the
//    current event is still asked for; the handle lets go and its event becomes null.
// So every holder finds either a valid native event or none, never a freed one. Sending an
// event whose handle let go reaches nothing, as for an event the suite made itself.
// Example: an event queued while a gesture's loop waits outlives GDK's handler; its loan
// ends with a held handle, which copies; the loop later dequeues it and sends the copy.
class NativeEvent {
public:
    // How the backend copies and frees its events (gdk_event_copy, gdk_event_free).
    using CopyFunction = void* (*)(const void* event);
    using FreeFunction = void (*)(void* event);

    NativeEvent(CopyFunction copy, FreeFunction free) : copy_(copy), free_(free) {}
    ~NativeEvent();
    NativeEvent(const NativeEvent&) = delete;
    NativeEvent& operator=(const NativeEvent&) = delete;

    // The backend's event: lent during its handler, owned after it, null once let go.
    void* get() const { return event_; }
    // Whether the handle keeps a copy of its own.
    bool isOwned() const { return owned_; }
    // Whether a backend handler is lending its event now.
    bool isLent() const { return lent_; }
    // Counts the loans of this handle (handles are reused): a handle and its loan number
    // name one native event for good, where the handle alone may name a later one.
    unsigned long loanNumber() const { return loans_; }

private:
    friend class NativeEventLoan;
    void lend(void* event);
    void endLoan(bool kept);

    void* event_ = nullptr;
    bool owned_ = false;
    bool lent_ = false;
    unsigned long loans_ = 0;
    CopyFunction copy_;
    FreeFunction free_;
};

using NativeEventPtr = std::shared_ptr<NativeEvent>;

// Lends a native event for the lifetime of the object (the backend's handler): the one place
// where a handle borrows, and where the borrowing ends, also when the handler throws. Handles
// that nobody held at the end of their loan are reused by the next loan, so the common path
// allocates nothing here.
class NativeEventLoan {
public:
    // Handles kept for reuse; one per backend.
    class Pool {
    public:
        Pool(NativeEvent::CopyFunction copy, NativeEvent::FreeFunction free)
            : copy_(copy), free_(free) {}

    private:
        friend class NativeEventLoan;
        NativeEventPtr take();
        void giveBack(NativeEventPtr handle);

        NativeEvent::CopyFunction copy_;
        NativeEvent::FreeFunction free_;
        NativeEventPtr spare_;
    };

    // Lends the event to a handle from the pool.
    NativeEventLoan(Pool& pool, void* event);
    // Ends the loan: copies, lets go or gives the handle back, as NativeEvent tells.
    ~NativeEventLoan();
    NativeEventLoan(const NativeEventLoan&) = delete;
    NativeEventLoan& operator=(const NativeEventLoan&) = delete;

    const NativeEventPtr& handle() const { return handle_; }

private:
    Pool& pool_;
    NativeEventPtr handle_;
};

}  // namespace tk
