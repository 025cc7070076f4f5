#include <gtest/gtest.h>

#include <thread>

#include "core/clock.hpp"
#include "core/event.hpp"
#include "core/interrupt.hpp"
#include "core/safe_queue.hpp"

using namespace brakken::core;

TEST(Clock, TestClockSleepAdvancesAtOnce) {
    TestClock tc(50.0);
    ScopedClock scope(tc);
    sleep(120.0);
    sleep(0.1);
    EXPECT_DOUBLE_EQ(now(), 170.1);
    EXPECT_DOUBLE_EQ(tc.total_slept(), 120.1);
}

TEST(Clock, InterruptTurnsSleepsIntoAnException) {
    TestClock tc;
    ScopedClock scope(tc);
    request_interrupt();
    EXPECT_THROW(sleep(1.0), Interrupted);
    EXPECT_THROW(check_interrupt(), Interrupted);
    clear_interrupt();
    EXPECT_NO_THROW(sleep(1.0));
}

TEST(Clock, RealSleepWakesSoonAfterAnInterrupt) {
    RealClock rc;
    std::thread t([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        request_interrupt();
    });
    const double t0 = rc.now();
    EXPECT_THROW(rc.sleep(30.0), Interrupted);
    t.join();
    clear_interrupt();
    EXPECT_LT(rc.now() - t0, 5.0);
}

TEST(SafeQueue, KeepsOrderAcrossThreads) {
    SafeQueue<int> q;
    std::thread a([&] {
        for (int i = 0; i < 1000; ++i) q.push(i);
    });
    a.join();
    EXPECT_EQ(q.try_pop(), 0);
    auto rest = q.drain();
    ASSERT_EQ(rest.size(), 999u);
    EXPECT_EQ(rest.front(), 1);
    EXPECT_EQ(rest.back(), 999);
    EXPECT_FALSE(q.try_pop().has_value());
}

TEST(Event, SetClearTest) {
    Event e;
    EXPECT_FALSE(e.is_set());
    e.set();
    EXPECT_TRUE(e.is_set());
    e.clear();
    EXPECT_FALSE(e.is_set());
}
