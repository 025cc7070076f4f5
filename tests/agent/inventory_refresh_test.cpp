// The knowledge an Agent loads, the pause-screen read and the belief that follows the picks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "agent/agent.hpp"
#include "agent/scripted_game_fixture.hpp"
#include "core/clock.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "platform/fake/fake_platform.hpp"
#include "support/capture_stdout.hpp"
#include "support/noise.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using platform::Region;
using agent::Agent;
using test_support::ScriptedGame;
namespace fs = std::filesystem;

namespace {

// SetUp opens the grabber after the base fixture is ready, and every test that refreshes passes
// this one, so grabs are counted in game->grabs.
struct RefreshTest : test_support::ScriptedGameTest {
    std::unique_ptr<platform::ScreenGrabber> grabber;

    void SetUp() override {
        ScriptedGameTest::SetUp();
        grabber = fake.open_grabber();
    }
    // Compares from the start of the line, two spaces and brackets included, so a tag in the
    // middle of a line does not count. Whole lines come back, which lets a test check the count
    // and the wording at once.
    std::vector<std::string> lines_with(const std::string& tag) const {
        std::vector<std::string> found;
        for (const auto& line : output.lines())
            if (line.starts_with("  [" + tag + "]")) found.push_back(line);
        return found;
    }
};

items::InventoryItem held(std::optional<std::string> name, int level, int shelf = 9, int col = 9) {
    items::InventoryItem item;
    item.name = std::move(name);
    item.level = level;
    item.shelf = shelf;
    item.col = col;
    return item;
}

// A data folder of its own for one test; the normal one comes back afterwards.
struct DataFolder {
    // The process id keeps test processes that run side by side out of each other's folder. The
    // constructor still wipes it first, because an id can come round again with files left behind.
    fs::path dir = fs::temp_directory_path() / ("brakken_agent_data_" + std::to_string(test_support::process_id()));
    DataFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // The override is dropped before the folder is deleted, so the data path does not point at a
    // folder that is gone.
    ~DataFolder() {
        core::set_data_dir_override({});
        fs::remove_all(dir);
    }
    // Kept apart from the constructor so that a test can first copy files out of the normal data
    // folder through core::data_path.
    void use() { core::set_data_dir_override(dir); }
    void write(const fs::path& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the next step reads it.
        std::ofstream(dir / relative) << text;
    }
};

}  // namespace

TEST_F(RefreshTest, ClosedPauseScreenIsOpenedReadAndClosed) {
    Agent agent(fake, win);
    // The game does not hold this axe. Had the read been merged into the old belief, six items
    // would come out instead of five.
    agent.inventory.items = {held("도끼", 3)};
    agent.refresh_inventory(*grabber);
    EXPECT_EQ(game->taken, (std::vector<std::string>{"pause:open", "pause:close"}));
    EXPECT_EQ(lines_with("보유"), std::vector<std::string>{"  [보유] 5개: 채찍(4), 마법지팡이(2), 성경(1), 빈책(2), 날개(1)"});
    ASSERT_EQ(agent.inventory.items.size(), 5u);  // replaced as a whole
    EXPECT_EQ(agent.inventory.items[0].name, "채찍");
    EXPECT_EQ(agent.inventory.items[4].level, 1);
    // This is the time the refresh began: the test clock moves on during the read, yet the stamp
    // stays at its starting value.
    EXPECT_EQ(agent.inventory.last_refresh, 100.0);
    // The run's first read also zooms the map, between the read and the closing press.
    const auto texts = fake.event_texts();
    // Two events open the screen, twelve zoom clicks take three events each and two events close
    // it: 2 + 36 + 2 = 40.
    ASSERT_EQ(texts.size(), 2 + 12 * 3 + 2u);
    EXPECT_EQ(texts[1], "up:escape");
    EXPECT_EQ(texts[2], "move:791,820");
    EXPECT_EQ(texts[texts.size() - 2], "down:escape");
    EXPECT_EQ(game->state.pause.zoom, 12);

    // The next read opens and closes only.
    fake.events.clear();
    const double t = clock.now();
    agent.refresh_inventory(*grabber);
    EXPECT_EQ(fake.event_texts(), (std::vector<std::string>{"down:escape", "up:escape", "down:escape", "up:escape"}));
    // The waits run on the test clock, so the 1.3 s are exact apart from floating-point rounding.
    EXPECT_NEAR(clock.now() - t, 0.7 + 0.6, 1e-9);
}

TEST_F(RefreshTest, OpenPauseScreenIsReadWithoutAnOpeningPress) {
    game->change(sim::Screen::Pause);
    game->state.weapons = {{"채찍", 2}, {"도끼", 1}};
    game->state.passives = {};
    Agent agent(fake, win);
    // Marks the zoom as done, which keeps its 36 mouse events out of the list compared below.
    agent.inventory.map_zoomed = true;
    agent.refresh_inventory(*grabber);
    EXPECT_EQ(fake.event_texts(), (std::vector<std::string>{"down:escape", "up:escape"}));
    EXPECT_EQ(lines_with("보유"), std::vector<std::string>{"  [보유] 2개: 채찍(2), 도끼(1)"});
}

TEST_F(RefreshTest, PauseScreenThatNeverOpensOrNeverCloses) {
    // A level-up pop-up swallows Escape: nothing read, the belief kept, one closing press.
    game->change(sim::Screen::LevelUp);
    Agent agent(fake, win);
    agent.inventory.items = {held("도끼", 3)};
    agent.refresh_inventory(*grabber);
    EXPECT_EQ(lines_with("보유"), std::vector<std::string>{"  [보유] 일시정지 화면을 읽지 못함"});
    EXPECT_EQ(agent.inventory.items.size(), 1u);
    EXPECT_EQ(fake.event_texts(), (std::vector<std::string>{"down:escape", "up:escape", "down:escape", "up:escape"}));
    // The warning belongs to a pause screen still seen after the closing presses. Here none was
    // seen, so one press ends it quietly.
    EXPECT_TRUE(lines_with("경고").empty());

    // A pause screen that stays: three closing presses, then the warning.
    fake.events.clear();
    game->change(sim::Screen::Pause);
    game->frozen = true;
    agent.inventory.map_zoomed = true;
    agent.refresh_inventory(*grabber);
    // Three presses of two events each. A fourth pair would mean an opening press was sent to a
    // screen that was already open.
    EXPECT_EQ(fake.event_texts().size(), 6u);
    EXPECT_EQ(lines_with("경고"), std::vector<std::string>{"  [경고] 일시정지가 풀리지 않았을 수 있습니다"});
}

TEST_F(RefreshTest, SwitchedOffOnlyRestartsTheTimer) {
    agent::AgentSwitches off;
    off.use_pause_refresh = false;
    Agent agent(fake, win, std::nullopt, {}, off);
    // A key is held beforehand so that a release, or any other input from the refresh, would show
    // up as a second event.
    agent.hands->steer(steering::Dir::Left);
    clock.advance(7.0);
    agent.refresh_inventory(*grabber);
    EXPECT_EQ(agent.inventory.last_refresh, 107.0);
    EXPECT_EQ(fake.event_texts(), std::vector<std::string>{"down:left"});  // not even released
    EXPECT_EQ(game->grabs, 0);
}

TEST_F(RefreshTest, UnidentifiedEntryIsListedAsAQuestionMark) {
    game->change(sim::Screen::Pause);
    game->state.weapons = {{"채찍", 3}};
    game->state.passives = {{"날개", 2}};
    Agent agent(fake, win);
    // Removes each template whose name starts with this one, numbered variants included, so
    // nothing can match the icon. The level is read separately, so the entry stays in the list as
    // ?(2).
    agent.knowledge.inv_tpl_full.erase(std::remove_if(agent.knowledge.inv_tpl_full.begin(), agent.knowledge.inv_tpl_full.end(),
                                            [](const auto& t) { return t.name.starts_with("날개"); }),
                             agent.knowledge.inv_tpl_full.end());
    agent.refresh_inventory(*grabber);
    EXPECT_EQ(lines_with("보유"), std::vector<std::string>{"  [보유] 2개: 채찍(3), ?(2)"});
    ASSERT_EQ(agent.inventory.items.size(), 2u);
    EXPECT_FALSE(agent.inventory.items[1].name.has_value());
}

TEST_F(RefreshTest, KnowledgeComesFromTheDataFolder) {
    DataFolder data;
    // Must come before data.use(), after which core::data_path would look in the new folder.
    fs::copy_file(core::data_path("recipe_db.yaml"), data.dir / "recipe_db.yaml");
    // Two pictures told apart by their first pixel; a flat one would be refused as a template.
    cv::Mat red = test_support::noise(20, 20, 1), blue = test_support::noise(20, 20, 2);
    // OpenCV stores blue, green, red, so (0, 0, 255) is red and (255, 0, 0) is blue.
    red.at<cv::Vec3b>(0, 0) = cv::Vec3b(0, 0, 255);
    blue.at<cv::Vec3b>(0, 0) = cv::Vec3b(255, 0, 0);
    fs::create_directories(data.dir / "templates" / "icons");
    fs::create_directories(data.dir / "templates" / "inv_icons");
    ASSERT_TRUE(core::write_png(data.dir / core::utf8_path("templates/icons/빈책.png"), red));
    ASSERT_TRUE(core::write_png(data.dir / core::utf8_path("templates/icons/빈책#2.png"), red));
    ASSERT_TRUE(core::write_png(data.dir / core::utf8_path("templates/inv_icons/빈책.png"), blue));
    ASSERT_TRUE(core::write_png(data.dir / core::utf8_path("templates/inv_icons/채찍.png"), blue));
    data.use();
    Agent agent(fake, win);
    // The part from # on is cut off and the names form a set, so four files give two names.
    EXPECT_EQ(agent.knowledge.known, (std::set<std::string>{"빈책", "채찍"}));
    EXPECT_EQ(agent.knowledge.pop_tpl.size(), 2u);
    // Two pop-up icons plus two inventory icons make four, less one because the name found in both
    // folders is kept once.
    ASSERT_EQ(agent.knowledge.inv_tpl_full.size(), 3u);  // 빈책#2, 빈책, 채찍
    const auto same_name = std::find_if(agent.knowledge.inv_tpl_full.begin(), agent.knowledge.inv_tpl_full.end(),
                                        [](const auto& t) { return t.name == "빈책"; });
    ASSERT_NE(same_name, agent.knowledge.inv_tpl_full.end());
    EXPECT_EQ(same_name->image.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 0, 0));  // the inventory's picture
    EXPECT_FALSE(agent.knowledge.db.recipes.empty());
}

TEST_F(RefreshTest, BrokenRecipeFileStopsTheAgentBeforeAnyInput) {
    DataFolder data;
    // The brackets are left open, so the YAML parser fails. The error has to name the file and fit
    // on one line.
    data.write("recipe_db.yaml", "recipes: [\n  {weapon: 채찍\n");
    data.use();
    try {
        Agent agent(fake, win);
        // Reached only when the constructor did not throw. A try block is used because the message
        // is checked as well.
        ADD_FAILURE() << "an Agent was made over a broken recipe file";
    } catch (const decision::DbError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("recipe_db.yaml"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    fs::remove(data.dir / "recipe_db.yaml");
    // A missing file ends in the same error type as a broken one. The checks below cover both
    // attempts.
    EXPECT_THROW({ Agent agent(fake, win); }, decision::DbError);
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(game->grabs, 0);
}
