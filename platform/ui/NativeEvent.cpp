#include "platform/ui/NativeEvent.h"

#include "platform/ui/Application.h"

namespace tk {

NativeEvent::~NativeEvent() {
    if (owned_ && event_) {
        free_(event_);
    }
}

void NativeEvent::lend(void* event) {
    event_ = event;
    owned_ = false;
    lent_ = true;
    ++loans_;
}

void NativeEvent::endLoan(bool kept) {
    lent_ = false;
    if (kept && event_) {
        event_ = copy_(event_);
        owned_ = event_ != nullptr;
    } else {
        event_ = nullptr;
    }
}

NativeEventPtr NativeEventLoan::Pool::take() {
    if (spare_) {
        return std::move(spare_);
    }
    return std::make_shared<NativeEvent>(copy_, free_);
}

void NativeEventLoan::Pool::giveBack(NativeEventPtr handle) {
    spare_ = std::move(handle);
}

NativeEventLoan::NativeEventLoan(Pool& pool, void* event) : pool_(pool), handle_(pool.take()) {
    handle_->lend(event);
}

namespace {

// Whether a toolkit event other than the application's finished current event still holds
// the handle (the loan's own reference aside).
bool heldBeyondLoan(const NativeEventPtr& handle) {
    long holders = handle.use_count() - 1;
    if (holders == 1) {
        EventPtr current = App().currentEvent();
        // Two references: the application's and this function's.
        if (current && current->native() == handle && current.use_count() == 2) {
            holders = 0;
        }
    }
    return holders > 0;
}

}  // namespace

NativeEventLoan::~NativeEventLoan() {
    bool kept = heldBeyondLoan(handle_);
    handle_->endLoan(kept);
    if (handle_.use_count() == 1) {
        pool_.giveBack(std::move(handle_));
    }
}

}  // namespace tk
