// A thread's own object: each thread has one, and it goes when the thread ends. Threads that end
// with filled containers were what brought the Windows build down.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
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
    constexpr int ROUNDS = 500;
    constexpr int THREADS = 4;
    const int made_before = made.load();
    const int gone_before = gone.load();
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<int> mixed_up(THREADS, -1);
        std::vector<std::thread> threads;
        // The threads end one by one as they finish, each with its object still filled: the
        // pattern that brought the Windows build down (ending them all at once did not).
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([&mixed_up, t] {
                Counted& mine = per_thread<Counted>();
                mine.owner = t;
                const std::string text(200, static_cast<char>('a' + t));
                for (int k = 0; k < 64; ++k) mine.filled[k] = text;
                int others = mine.owner == t ? 0 : 1;
                for (const auto& [k, v] : per_thread<Counted>().filled) others += v == text ? 0 : 1;
                mixed_up[static_cast<std::size_t>(t)] = others;
            });
        for (auto& th : threads) th.join();
        for (int t = 0; t < THREADS; ++t) EXPECT_EQ(mixed_up[static_cast<std::size_t>(t)], 0) << "thread " << t;
    }
    EXPECT_EQ(made.load() - made_before, ROUNDS * THREADS);
    EXPECT_EQ(gone.load() - gone_before, ROUNDS * THREADS);
    // The calling thread's own comes on its first call, apart from every other thread's.
    per_thread<Counted>().owner = 99;
    EXPECT_EQ(made.load() - made_before, ROUNDS * THREADS + 1);
    EXPECT_EQ(per_thread<Counted>().owner, 99);
}

}  // namespace
}  // namespace brakken::core
