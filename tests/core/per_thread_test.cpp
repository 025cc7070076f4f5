// A thread's own object: each thread has one, and it goes when the thread ends. Threads that end
// with filled containers were what brought the Windows build down.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/per_thread.hpp"

namespace brakken::core {
namespace {

std::atomic<int> made{0};
std::atomic<int> gone{0};

struct Counted {
    Counted() { ++made; }
    ~Counted() { ++gone; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    std::map<int, std::string> filled;
    int owner = -1;
};

TEST(PerThread, EachThreadHasItsOwnObjectAndItGoesWithTheThread) {
    constexpr int ROUNDS = 50;
    constexpr int THREADS = 4;
    Counted& main_one = per_thread<Counted>();
    main_one.owner = 99;
    const int made_before = made.load();
    const int gone_before = gone.load();
    for (int round = 0; round < ROUNDS; ++round) {
        std::latch all_hold_theirs(THREADS);
        std::vector<const Counted*> seen(THREADS);
        std::vector<int> kept_owner(THREADS, -1);
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([&, t] {
                Counted& mine = per_thread<Counted>();
                mine.owner = t;
                for (int k = 0; k < 64; ++k) mine.filled[k] = std::string(200, static_cast<char>('a' + t));
                seen[static_cast<std::size_t>(t)] = &mine;
                all_hold_theirs.arrive_and_wait();  // every thread's object alive at once
                kept_owner[static_cast<std::size_t>(t)] = per_thread<Counted>().owner;
            });
        for (auto& th : threads) th.join();
        EXPECT_EQ(std::set<const Counted*>(seen.begin(), seen.end()).size(), static_cast<std::size_t>(THREADS));
        for (int t = 0; t < THREADS; ++t) EXPECT_EQ(kept_owner[static_cast<std::size_t>(t)], t);
    }
    EXPECT_EQ(made.load() - made_before, ROUNDS * THREADS);
    EXPECT_EQ(gone.load() - gone_before, ROUNDS * THREADS);
    EXPECT_EQ(&per_thread<Counted>(), &main_one);
    EXPECT_EQ(per_thread<Counted>().owner, 99);
}

}  // namespace
}  // namespace brakken::core
