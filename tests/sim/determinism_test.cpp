// The same state gives the same frame, byte for byte: in any order, on any thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "sim/sim.hpp"

namespace brakken::sim {
namespace {

// Renders a sample state of each screen, keeps the pictures and compares later renders with them
// pixel by pixel. every_screen supplies the states; same compares size and type before the pixels,
// because cv::norm raises on pictures that differ in either. The remaining tests check that seed
// and noise do change the picture, that render_into keeps its buffer, and that an unknown item
// name raises.
bool same(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

std::vector<State> every_screen(bool noise) {
    std::vector<State> states;
    for (Screen screen : all_screens()) {
        State s = sample_state(screen, 9);
        s.noise.enabled = noise;
        s.noise.weapon_found = noise;
        states.push_back(s);
    }
    return states;
}

TEST(Determinism, SameStateSameFrameWhateverWasRenderedBetween) {
    for (bool noise : {false, true}) {
        const std::vector<State> states = every_screen(noise);
        std::vector<cv::Mat> first;
        for (const State& s : states) first.push_back(render(s));
        // Goes backwards, so that a state is mostly drawn after a different one than in the first
        // pass. The index is tested before it is decremented: the body sees size - 1 down to 0,
        // and the unsigned value never wraps inside it.
        for (size_t i = states.size(); i-- > 0;) {
            const cv::Mat again = render(states[i]);
            EXPECT_EQ(again.size(), cv::Size(WIDTH, HEIGHT));
            EXPECT_EQ(again.type(), CV_8UC3);
            EXPECT_TRUE(same(first[i], again)) << screen_name(states[i].screen) << " noise " << noise;
        }
    }
}

TEST(Determinism, ThreadsRenderTheSameFrames) {
    const std::vector<State> states = every_screen(true);
    std::vector<cv::Mat> mine;
    for (const State& s : states) mine.push_back(render(s));
    // Sized before the thread starts, so the worker only assigns to existing elements; they are
    // read after join.
    std::vector<cv::Mat> theirs(states.size());
    std::thread worker([&] {
        for (size_t i = 0; i < states.size(); ++i) theirs[i] = render(states[i]);
    });
    worker.join();
    for (size_t i = 0; i < states.size(); ++i) EXPECT_TRUE(same(mine[i], theirs[i])) << screen_name(states[i].screen);
}

TEST(Determinism, SeedAndNoiseChangeThePicture) {
    State a = sample_state(Screen::Running, 1);
    State b = sample_state(Screen::Running, 2);
    EXPECT_FALSE(same(render(a), render(b)));
    State noisy = a;
    noisy.noise.enabled = true;
    EXPECT_FALSE(same(render(a), render(noisy)));
    State other_seed = noisy;
    other_seed.seed = 99;  // the same battle, other noise
    EXPECT_FALSE(same(render(noisy), render(other_seed)));
}

TEST(Determinism, RenderIntoReusesTheBuffer) {
    cv::Mat out;
    render_into(sample_state(Screen::Running, 1), out);
    // cv::Mat keeps its allocation when asked for the same size and type, so an unchanged pointer
    // shows that the second screen was drawn in place.
    const uchar* data = out.data;
    render_into(sample_state(Screen::Pause, 1), out);
    EXPECT_EQ(out.data, data);
    EXPECT_TRUE(same(out, render(sample_state(Screen::Pause, 1))));
}

TEST(StateErrors, UnknownItemNamesAreRefusedByName) {
    State s = sample_state(Screen::LevelUp, 1);
    s.levelup.options[0].item = "없는아이템";
    try {
        render(s);
        FAIL() << "rendered an unknown item";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("없는아이템"), std::string::npos);
    }
}

}  // namespace
}  // namespace brakken::sim
