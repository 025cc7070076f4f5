#pragma once
// A thread-safe flag with set, clear and test, shared between the interface thread and the worker.

#include <atomic>

namespace brakken::core {

class Event {
public:
    void set() noexcept { flag_.store(true); }
    void clear() noexcept { flag_.store(false); }
    bool is_set() const noexcept { return flag_.load(); }

private:
    std::atomic<bool> flag_{false};
};

}  // namespace brakken::core
