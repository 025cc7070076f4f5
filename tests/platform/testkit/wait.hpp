#pragma once
// Waiting for something another process does: poll with a deadline, never a fixed long sleep.

#include <chrono>
#include <thread>

namespace brakken::testkit {

// Polls `ready` every 10 ms until it answers true or `timeout` seconds have passed; returns
// its last answer.
template <typename Predicate>
bool wait_until(Predicate ready, double timeout = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace brakken::testkit
