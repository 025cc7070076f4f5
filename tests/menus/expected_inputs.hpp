#pragma once
// The inputs a menu routine should send, written the way the routine is read: "a held click on
// this point with that settle", "twenty wheel notches", "Space". Each entry is "what @seconds"
// since the start, the form `timed_inputs` gives for what was actually sent.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/fake/fake_platform.hpp"
#include "recognition/regions.hpp"

namespace brakken::menu_test {

inline std::vector<std::string> timed_inputs(const platform::fake::FakePlatform& fake, double t0) {
    std::vector<std::string> out;
    for (const auto& e : fake.events) out.push_back(fmt::format("{} @{:.2f}", platform::fake::describe(e), e.t - t0));
    return out;
}

struct ExpectedInputs {
    explicit ExpectedInputs(platform::Region r) : region(r) {}
    platform::Region region;
    double t = 0.0;
    std::vector<std::string> events;

    void at(const std::string& what, double when) { events.push_back(fmt::format("{} @{:.2f}", what, when)); }
    void move(recognition::Point p) { at(fmt::format("move:{},{}", region.left + p.x, region.top + p.y), t); }
    // Cursor, 0.12 s, button down, hold, button up, settle.
    void click(recognition::Point p, double settle, double hold = 0.15) {
        move(p);
        at("mouse_down", t + 0.12);
        at("mouse_up", t + 0.12 + hold);
        t += 0.12 + hold + settle;
    }
    // Twenty notches up over the list, 0.1 s each, then 0.2 s.
    void list_reset() {
        for (int i = 0; i < 20; ++i) {
            move({800, 400});
            at("wheel:+1", t + 0.05);
            t += 0.1;
        }
        t += 0.2;
    }
    void key(const std::string& name) {
        at("down:" + name, t);
        at("up:" + name, t);
    }
    void wait(double seconds) { t += seconds; }
};

}  // namespace brakken::menu_test
