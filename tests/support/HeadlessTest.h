#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThreadQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLLoading.h"
#include "platform/ui/Application.h"

namespace tktest {

// A fresh headless world per test: backend, application, run loop, notification centre,
// and the log captured.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        tk::NotificationCenter::defaultCenter().reset();
        tk::RunLoop::current().reset();
        tk::Application::reset();
        auto b = std::make_unique<tk::HeadlessBackend>();
        backend_ = b.get();
        tk::setBackend(std::move(b));
        tk::setLogSink([this](const std::string& m) { logged_.push_back(m); });
    }
    void TearDown() override {
        // Downloads still running belong to this test; their answers must not reach the next.
        tk::cancelAllURLLoads();
        tk::MainThreadQueue::shared().reset();
        tk::setLogSink(nullptr);
        tk::Application::reset();
        tk::RunLoop::current().reset();
        tk::NotificationCenter::defaultCenter().reset();
        tk::setBackend(nullptr);
    }

    tk::HeadlessBackend& hb() { return *backend_; }
    tk::Application& app() { return tk::App(); }
    double now() const { return backend_->now(); }
    // Runs the main loop for the given virtual seconds.
    void runFor(double seconds) { tk::App().run(backend_->now() + seconds); }
    const std::vector<std::string>& logged() const { return logged_; }
    bool loggedContains(const std::string& text) const {
        for (const auto& m : logged_) {
            if (m.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    static tk::EventData mouse(int type, double x, double y, std::uint32_t flags = 0,
                               int button = -1) {
        tk::EventData d;
        d.type = type;
        d.location = {x, y};
        d.modifierFlags = flags;
        d.buttonNumber = button >= 0 ? button
                         : (type == tk::RightMouseDown || type == tk::RightMouseUp ||
                            type == tk::RightMouseDragged)
                             ? 1
                             : 0;
        d.clickCount = 1;
        return d;
    }
    static tk::EventData key(const std::string& chars, std::uint32_t flags = 0,
                             int type = tk::KeyDown) {
        tk::EventData d;
        d.type = type;
        d.characters = chars;
        d.charactersIgnoringModifiers = chars;
        d.modifierFlags = flags;
        return d;
    }
    static tk::EventData flagsChanged(std::uint32_t flags, tk::Point at = {}) {
        tk::EventData d;
        d.type = tk::FlagsChanged;
        d.modifierFlags = flags;
        d.location = at;
        return d;
    }
    // The types of the events that reached the host's own dispatch, in order.
    std::vector<int> hostTypes() {
        std::vector<int> types;
        for (const auto& e : hb().hostEvents()) {
            types.push_back(e->type());
        }
        return types;
    }

private:
    tk::HeadlessBackend* backend_ = nullptr;
    std::vector<std::string> logged_;
};

}  // namespace tktest
