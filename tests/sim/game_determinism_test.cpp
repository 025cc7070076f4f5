// The same seed and the same input at the same times give the same frames, byte for byte.
#include <functional>

#include <gtest/gtest.h>

#include "sim/game_driver.hpp"
#include "sim/sim.hpp"

namespace brakken::sim_test {
namespace {

// Half a minute of play: walking in turns, level-up options clicked, the pause opened. Frames
// are kept every two seconds. `slice` is the step the game is advanced by.
std::vector<cv::Mat> play(sim::GameOptions options, double slice) {
    sim::Game game(options);
    game.set_focus(true);
    std::vector<cv::Mat> frames;
    const std::array<const char*, 4> turns{"right", "down", "left", "up"};
    const int ticks = static_cast<int>(std::lround(30.0 / 0.1));
    for (int t = 0; t < ticks; ++t) {
        if (t % 20 == 0) {
            game.key_up(turns[static_cast<std::size_t>((t / 20 + 3) % 4)]);
            game.key_down(turns[static_cast<std::size_t>((t / 20) % 4)]);
        }
        if (game.state().screen == sim::Screen::LevelUp) {
            game.mouse_move(799, 416);
            game.mouse_down();
            game.mouse_up();
        }
        if (t == 150 || t == 165) game.key_down("escape"), game.key_up("escape");
        for (double done = 0; done < 0.1 - 1e-9; done += slice) game.step(slice);
        if (t % 20 == 19) frames.push_back(sim::render(game.state()));
    }
    return frames;
}

bool same(const std::vector<cv::Mat>& a, const std::vector<cv::Mat>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size() || cv::norm(a[i], b[i], cv::NORM_INF) != 0) return false;
    }
    return true;
}

TEST(GameDeterminism, SameSeedAndInputGiveTheSameFramesWhateverTheStepSlices) {
    const sim::GameOptions options{.seed = 21, .noise = 1.0, .start_running = true, .stage = 0};
    const auto a = play(options, 0.1);
    const auto b = play(options, 0.1);
    const auto c = play(options, 0.025);
    ASSERT_EQ(a.size(), 15u);
    EXPECT_TRUE(same(a, b));
    EXPECT_TRUE(same(a, c));
    EXPECT_FALSE(same(a, play({.seed = 22, .noise = 1.0, .start_running = true, .stage = 0}, 0.1)));
}

}  // namespace
}  // namespace brakken::sim_test
