// The handlers of the screens that wait for an answer, called on their own.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "agent/agent.hpp"
#include "agent/scripted_game_fixture.hpp"
#include "core/clock.hpp"
#include "core/image_io.hpp"
#include "platform/fake/fake_platform.hpp"
#include "support/capture_stdout.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using platform::Region;
using agent::Agent;
using test_support::ScriptedGame;

namespace {

// Calls the handlers without run(), so a test opens its own grabber, puts the game on the wanted
// screen and passes in the frame where a handler asks for one.
struct HandlerTest : test_support::ScriptedGameTest {
    std::unique_ptr<platform::ScreenGrabber> grabber;

    // An empty scratch means that the test never left its folder, and TearDown then has nothing to
    // undo.
    std::filesystem::path old_cwd, scratch;

    void SetUp() override {
        ScriptedGameTest::SetUp();
        grabber = fake.open_grabber();
    }
    void TearDown() override {
        if (scratch.empty()) return;
        // Leaves the folder before deleting it, since some systems refuse to remove the current
        // directory.
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(scratch);
    }
    // Works in an empty folder of the test's own, where "captures" and "logs" are made.
    void in_scratch_folder(const std::string& name) {
        // Call this at most once per test: a second call would remember the first scratch folder
        // as the place to return to. The process id keeps test processes running side by side out
        // of each other's folders.
        old_cwd = std::filesystem::current_path();
        scratch = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(test_support::process_id()));
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        std::filesystem::current_path(scratch);
    }
    // The picture the game shows now, as the agent's grabber captures it.
    static BgrFrame grab_bgr_of(platform::ScreenGrabber& grabber, const Agent& agent) {
        return agent::grab_bgr(grabber, agent.session.region);
    }
    // Counts presses, not releases, so one full click counts once.
    int clicks() const {
        return static_cast<int>(std::count_if(fake.events.begin(), fake.events.end(),
                                              [](const auto& e) { return e.kind == "mouse_down"; }));
    }
};

}  // namespace

TEST_F(HandlerTest, OptionClicksUseTheStoredRegionWithoutAHeldButton) {
    Agent agent(fake, win);
    fake.regions[win.handle] = Region{300, 200, 1600, 900};  // the window moved after the Agent was made
    // These points belong to the region stored when the Agent was made. The rows are 131, 131 and
    // 130 px apart, so adding a fixed 131 would miss the last one by a pixel.
    const std::vector<std::pair<int, int>> expected = {{839, 345}, {839, 476}, {839, 607}, {839, 737}};
    for (int index = 0; index < 4; ++index) {
        fake.events.clear();
        const double t = clock.now();
        agent.click_option(index);
        const auto [x, y] = expected[static_cast<std::size_t>(index)];
        EXPECT_EQ(fake.event_texts(), (std::vector<std::string>{fmt::format("move:{},{}", x, y), "mouse_down", "mouse_up"}));
        // The press comes 0.05 s after the call and the release follows it without a pause.
        EXPECT_NEAR(fake.events[1].t - t, 0.05, 1e-9);
        EXPECT_EQ(fake.events[2].t, fake.events[1].t);
    }
}

TEST_F(HandlerTest, ArcanaCardWithMostHeldWeaponsWinsTheLeftmostOnTies) {
    game->change(sim::Screen::InRunArcana);
    // No card is chosen beforehand, so each one has to be clicked before its weapons can be
    // counted.
    game->state.arcana.selected.reset();
    // Held: 채찍, 마법지팡이, 성경.
    game->card_weapons = {{{"채찍", "도끼"}, {"채찍", "성경", "마법지팡이"}, {"마법지팡이", "성경", "채찍", "도끼"}, {"도끼"}}};
    Agent agent(fake, win);
    agent.handle_arcana(*grabber);
    // The axe (도끼) is not held, so the third card's four weapons score 3, the same as the second
    // card's three, and the leftmost of the two wins. The list runs from the first card to the
    // last, and the card number printed starts at 1.
    EXPECT_EQ(output.lines(), std::vector<std::string>{"  [아르카나#1] 보유무기 적중수 [1, 3, 3, 0] -> 2번 카드 선택"});
    // Reading ends with card 4 selected, so the winner must be clicked again before it is
    // acquired.
    EXPECT_EQ(game->taken, (std::vector<std::string>{"arcana:card 1", "arcana:card 2", "arcana:card 3", "arcana:card 4",
                                                     "arcana:card 2", "arcana:acquire 2"}));
    EXPECT_EQ(agent.tally.arcanas, 1);
}

TEST_F(HandlerTest, ArcanaScreenGoneAfterTheFirstCardIsSkipped) {
    game->change(sim::Screen::InRunArcana);
    // Acts once: the first card click fills taken, the next sleep switches to the running game,
    // and the screen test then no longer holds.
    game->after_sleep = [&](double) {
        if (!game->taken.empty() && game->state.screen == sim::Screen::InRunArcana) game->change(sim::Screen::Running);
    };
    Agent agent(fake, win);
    agent.handle_arcana(*grabber);
    EXPECT_EQ(output.lines(), std::vector<std::string>{"  [아르카나] 카드를 읽지 못함 - 건너뜀"});
    // The other three cards are not clicked, as those clicks would land in the running game.
    EXPECT_EQ(clicks(), 1);
    // The screen counts even though no card was acquired.
    EXPECT_EQ(agent.tally.arcanas, 1);
}

TEST_F(HandlerTest, TreasureKeySequenceAndTheGoalForgotten) {
    game->change(sim::Screen::Treasure);
    Agent agent(fake, win);
    // The goal and the held key give the handler something to forget and to release; clearing the
    // events afterwards leaves only its own in the record.
    agent.targets.sight_chest(steering::Vec2{1, 0}, 200, clock.now());
    agent.hands->steer(steering::Dir::Right);
    fake.events.clear();
    const double t = clock.now();
    agent.handle_treasure(*grabber);
    std::vector<std::string> keys;
    for (const auto& e : fake.events)
        keys.push_back(fmt::format("{:.1f} {}", e.t - t, platform::fake::describe(e)));
    // The steering key is let go first, Space opens the chest, four Escapes half a second apart
    // skip the show, and Space closes it.
    EXPECT_EQ(keys, (std::vector<std::string>{"0.0 up:right", "0.0 down:space", "0.0 up:space", "0.5 down:escape",
                                              "0.5 up:escape", "1.0 down:escape", "1.0 up:escape", "1.5 down:escape",
                                              "1.5 up:escape", "2.0 down:escape", "2.0 up:escape", "2.0 down:space",
                                              "2.0 up:space"}));
    EXPECT_EQ(game->taken, (std::vector<std::string>{"treasure:open", "treasure:close"}));
    EXPECT_EQ(output.lines(), std::vector<std::string>{"  [상자개봉#1] 열기 -> 연출넘기기 -> 완료"});
    EXPECT_FALSE(agent.targets.goal().has_value());
    EXPECT_EQ(agent.targets.goal_info(), "");
    // The closing Space at 2.0 s is followed by a wait of 0.4 s.
    EXPECT_NEAR(clock.now() - t, 2.4, 1e-9);

    // A pop-up that survives the sequence gets one more Space.
    game->change(sim::Screen::Treasure);
    // The game no longer reacts, so the pop-up is still there after the closing Space.
    game->frozen = true;
    fake.events.clear();
    agent.handle_treasure(*grabber);
    // No steering key is held this time, so the sequence makes 12 events: two for Space, eight for
    // the Escapes and two for Space. The extra Space brings them to 14.
    EXPECT_EQ(fake.event_texts().size(), 14u);
    EXPECT_EQ(fake.event_texts().back(), "up:space");
    EXPECT_EQ(agent.tally.chests_opened, 2);
}

// Both screens are left with Space and a second's wait, each leaving its live shot; the revive
// forgets the chest goal, which may be anywhere after it (its description stays for the record).
TEST_F(HandlerTest, ReviveAndStageClearedTakeSpaceASecondAndTheirShot) {
    namespace fs = std::filesystem;
    in_scratch_folder("brakken_endscreens");
    struct Case {
        sim::Screen screen;
        std::string answer;
        std::optional<agent::RunEnd> reason;
        std::string shot;
    };
    // A revive carries no end reason because the run goes on after it.
    for (const Case& c : {Case{sim::Screen::Revive, "revive:take", std::nullopt, "00001_death.png"},
                          Case{sim::Screen::StageCleared, "cleared:exit", agent::RunEnd::Cleared, "00001_cleared.png"}}) {
        SCOPED_TRACE(c.answer);
        game->change(c.screen);
        agent::AgentSwitches switches;
        switches.save_debug_screenshots = true;
        Agent agent(fake, win, std::nullopt, {}, switches);
        agent.targets.sight_chest(steering::Vec2{1, 0}, 200, clock.now());
        const BgrFrame frame = grab_bgr_of(*grabber, agent);
        // Goes through dispatch, so the screen must also be recognised from the frame, which is
        // why the frame is grabbed after the change of screen.
        agent.dispatch(*grabber, frame, to_rgb(frame));
        ASSERT_FALSE(game->taken.empty());
        EXPECT_EQ(game->taken.back(), c.answer);
        EXPECT_EQ(game->waits_after(c.answer), std::vector<double>{1.0});
        EXPECT_EQ(agent.tally.ended_reason, c.reason);
        ASSERT_TRUE(agent.live.dir);
        EXPECT_TRUE(fs::exists(*agent.live.dir / c.shot)) << c.shot;
        EXPECT_EQ(agent.targets.goal().has_value(), c.screen != sim::Screen::Revive);
        // Unlike the treasure handler, which empties the description along with the goal.
        EXPECT_EQ(agent.targets.goal_info(), "거리200");
    }
}

TEST_F(HandlerTest, UnidentifiedPopUpIsKeptAsAPictureOnlyWithTheSwitchOn) {
    namespace fs = std::filesystem;
    in_scratch_folder("brakken_popup");
    // The switch is off first, while the folder is still empty; after the other pass the check for
    // a missing "captures" would fail.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        game->change(sim::Screen::LevelUp);
        agent::AgentSwitches switches;
        switches.save_debug_screenshots = on;
        switches.use_pause_refresh = false;
        Agent agent(fake, win, std::nullopt, {}, switches);
        agent.knowledge.pop_tpl.clear();  // no option can be named
        const BgrFrame frame = grab_bgr_of(*grabber, agent);
        agent.handle_popup(*grabber, frame);
        // A pick is recorded even when the option has no name.
        EXPECT_EQ(agent.inventory.picks, std::vector<std::optional<std::string>>{std::nullopt});
        if (!on) {
            EXPECT_FALSE(fs::exists("captures"));
            continue;
        }
        std::vector<fs::path> saved;
        for (const auto& e : fs::directory_iterator(fs::path("captures") / "unknown")) saved.push_back(e.path());
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_TRUE(std::regex_match(saved[0].filename().string(), std::regex(R"(popup_\d{10}_001\.png)")))
            << saved[0];
        const auto picture = core::read_image(saved[0]);
        ASSERT_TRUE(picture.has_value());
        // NORM_INF is the largest difference in any channel of any pixel, so 0 means an exact
        // copy; swapped red and blue would show up here.
        EXPECT_EQ(cv::norm(*picture, frame.mat, cv::NORM_INF), 0.0);  // the true colours, unchanged
    }
}
