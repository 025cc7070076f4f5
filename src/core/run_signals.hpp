#pragma once
// The two requests a front end makes of a run under way: stop it, or hold it paused. Both are
// always there: a run that nobody can stop or pause gets a pair of its own that is never set.

#include <memory>

#include "core/event.hpp"

namespace brakken::core {

class RunSignals {
public:
    RunSignals() : own_(std::make_shared<Pair>()), stop_(&own_->stop), pause_(&own_->pause) {}
    RunSignals(Event& stop, Event& pause) : stop_(&stop), pause_(&pause) {}

    bool stop_requested() const { return stop_->is_set(); }
    bool paused() const { return pause_->is_set(); }
    Event& stop() const { return *stop_; }
    Event& pause() const { return *pause_; }

private:
    struct Pair {
        Event stop;
        Event pause;
    };
    std::shared_ptr<Pair> own_;  // only when no front end gave the pair
    Event* stop_;
    Event* pause_;
};

}  // namespace brakken::core
