// The launcher's run controller, in this process so that its log pane's lines can be read, on the
// real X11 backend against the simulator's real window: the game killed in the middle of a run.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/tee.hpp"
#include "e2e/whole_support.hpp"
#include "launcher/run_controller.hpp"
#include "platform/testkit/wait.hpp"

namespace brakken::e2e {
namespace {

using WholeFaults = WholeDesk;

TEST_F(WholeFaults, AGameKilledDuringARunIsReportedCountedAndEndsTheWorkerAfterFive) {
    start_game({"--seed", "11", "--speed", "3", "--stage-seconds", "900"});
    // The run logs land in the scratch folder; the agent's console lines are not wanted here.
    const auto old_dir = std::filesystem::current_path();
    std::filesystem::current_path(scratch->path());
    core::remember_console_streams();
    core::set_console_streams(nullptr, nullptr);

    launcher::RunShared shared;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        launcher::run_worker(*plat, shared);
        finished = true;
    });
    std::vector<std::string> pane;
    const auto drain = [&] {
        while (auto line = shared.q.try_pop()) pane.push_back(*line);
    };
    const bool running = wait_for_events("run_start", 1, 90.0) &&
                         testkit::wait_until([&] { return logs_text().find("주행합니다.") != std::string::npos; }, 20.0);
    if (running) std::this_thread::sleep_for(std::chrono::seconds(3));
    game->signal(SIGKILL);
    const bool ended = testkit::wait_until([&] { return finished.load(); }, 240.0);
    if (!ended) shared.stop_event.set();
    worker.join();
    drain();
    std::filesystem::current_path(old_dir);
    ASSERT_TRUE(running) << joined(pane);
    ASSERT_TRUE(ended) << "the worker kept going without its game\n" << joined(pane);

    // Every failed pass is counted. The pass the game died in fails either on an error of the
    // run or, when its last grabs already saw the vanished window's empty area, on the return to
    // the title; the passes after it find no window of the right size and say so.
    std::vector<std::string> counted;
    for (const auto& l : pane)
        if (l.rfind("[Error ", 0) == 0 || l.rfind("[Retry ", 0) == 0) counted.push_back(l.substr(0, l.find(']') + 1));
    ASSERT_EQ(counted.size(), 5u) << joined(pane);
    EXPECT_TRUE(counted[0] == "[Error 1/5]" || counted[0] == "[Retry 1/5]") << joined(pane);
    EXPECT_TRUE(std::any_of(pane.begin(), pane.end(), [](const std::string& l) {
        return l.rfind("[Abort] Game window is 0x0", 0) == 0 || l.rfind("[Error 1/5]", 0) == 0;
    })) << joined(pane);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(counted[static_cast<std::size_t>(i)].find(std::to_string(i + 1) + "/5]"), std::string::npos)
            << joined(pane);
    EXPECT_TRUE(pane.back() == "[Abort] Too many errors - stopping." ||
                pane.back() == "[Abort] Too many failures - stopping. Please check the screen.")
        << joined(pane);
    EXPECT_EQ(held_arrows(), std::vector<std::string>{});
    for (const auto& f : logs()) {
        const std::string t = read_text(f);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t.back(), '\n') << t;
    }
}

}  // namespace
}  // namespace brakken::e2e
