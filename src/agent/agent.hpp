#pragma once
// The Agent plays one run: made, run once, read, dropped.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "agent/direction_priority.hpp"
#include "agent/hp_belief.hpp"
#include "agent/inventory_belief.hpp"
#include "agent/knowledge.hpp"
#include "agent/manual_override.hpp"
#include "agent/obstacle_memory.hpp"
#include "agent/progress_escape.hpp"
#include "agent/run_session.hpp"
#include "agent/run_tally.hpp"
#include "agent/screen_watch.hpp"
#include "agent/targets.hpp"
#include "core/run_signals.hpp"
#include "core/frame.hpp"
#include "decision/decide.hpp"
#include "items/templates.hpp"
#include "items/inventory_item.hpp"
#include "mapsearch/mapnav.hpp"
#include "platform/platform.hpp"
#include "steering/direction_choice.hpp"
#include "steering/directions.hpp"
#include "steering/hands.hpp"
#include "steering/maps.hpp"
#include "window/grab_frame.hpp"
#include "window/vs_agent.hpp"

namespace brakken::agent {

using steering::Vec2;

inline constexpr double TICK = 0.1;
inline constexpr bool USE_PAUSE_REFRESH = true;
inline constexpr bool SAVE_DEBUG_SCREENSHOTS = false;
inline constexpr const char* MAP_TRACK_DIR = "logs/map_track";
inline constexpr const char* LIVE_TRACK_DIR = "logs/live_track";
inline constexpr int LIVE_TRACK_KEEP = 2;
inline constexpr double LIVE_SHOT_INTERVAL = 3.0;
inline constexpr bool ENABLE_MANUAL_OVERRIDE = false;

// What one tick's screen-state dispatch decided.
enum class TickOutcome {
    Move,           // no screen state took the tick: the movement step runs
    NextIteration,  // a branch handled the tick (its own waits done)
    EndLoop,        // a branch ended the run (ended_reason set)
};

// Switches that tests flip; the constants above are their defaults.
struct AgentSwitches {
    bool save_debug_screenshots = SAVE_DEBUG_SCREENSHOTS;
    bool use_pause_refresh = USE_PAUSE_REFRESH;
    bool enable_manual_override = ENABLE_MANUAL_OVERRIDE;
};

// This run's diagnostic pictures: the live shots' folder (none: off), the last periodic shot's
// time and the number of shots taken, and the number of map tracks written.
struct LiveShotState {
    std::optional<std::filesystem::path> dir;
    double last = 0.0;
    int seq = 0;
    int map_track_seq = 0;
};

// Frames captured inside the screen handlers, kept so that a tick allocates none.
struct ScratchFrames {
    BgrFrame bgr;
    RgbFrame rgb;
};

class Agent {
public:
    Agent(platform::Platform& platform, window::GameWindow win, std::optional<double> duration = std::nullopt,
          core::RunSignals run_signals = {}, AgentSwitches switches = {});

    void run();
    // The closing lines of a run: tick and pop-up counts, directions steered, picks.
    void write_summary();

    // The screen states of one tick, tested in a fixed order; Move when none takes the tick.
    TickOutcome dispatch(platform::ScreenGrabber& grabber, const BgrFrame& frame, const RgbFrame& rgb);
    // The movement step of a tick that no screen state took: goals, HP, the wanted direction,
    // obstacles, a human at the keys, progress, then the held keys and the status line.
    void movement_step(platform::ScreenGrabber& grabber, const BgrFrame& frame, const RgbFrame& rgb);
    // The HP ratio the agent believes: a sudden full reading after low HP must repeat first.
    double read_hp(const RgbFrame& image);

    // An annotated copy of the frame in this run's live-shot folder (only with the switch on).
    void save_live_shot(const BgrFrame& frame, const std::string& tag, std::optional<double> hp,
                         const std::optional<steering::SteeringDiagnostics>& info);

    // --- Pause-map targets (map_targets.cpp) ---
    // Run on the frame of every pause-screen read, read or not: the map zoomed once per run
    // (only after a read that found entries), the chest goal and a floor pickup taken from the
    // map, then the item targets.
    void pause_map_steps(const BgrFrame& frame, bool entries_read);
    // `map_item` (every item is worth collecting; the level-up score only orders items at about
    // the same distance) and `detour` (an item close by on the way to the chest goal).
    void refresh_map_item(const BgrFrame& frame);
    // --- end of pause-map targets ---

    // --- Screen states, pop-ups and the inventory belief ---------------------------------
    // The level-up pop-up: decide, click, record the pick; an unaccountable pick has the pause
    // screen read at once.
    void handle_popup(platform::ScreenGrabber& grabber, const BgrFrame& frame);
    // A plain click at the centre of option box `index` (0 to 3) of the stored region.
    void click_option(int index);
    // Opens the chest of a treasure pop-up and closes what it shows.
    void handle_treasure(platform::ScreenGrabber& grabber);
    // Tries every in-run arcana card and takes the one that helps most of the held weapons.
    void handle_arcana(platform::ScreenGrabber& grabber);
    // Reads the held items on the pause screen (opening it when needed) and closes it again.
    void refresh_inventory(platform::ScreenGrabber& grabber);

    // Knowledge read afresh for every run, before `hands` is made.
    Knowledge knowledge;
    // --- end of screen states, pop-ups and the inventory belief -----------------------------

    platform::Platform& plat;
    AgentSwitches switches;
    RunSession session;
    // Output
    std::optional<steering::Hands> hands;  // made last, after the knowledge is loaded
    InventoryBelief inventory;
    RunTally tally;
    // Where the character walks to
    Targets targets;
    // Screen state
    ScreenWatch screen;
    // Beliefs of the movement step
    HpBelief hp_belief;
    ManualOverride manual;
    ProgressEscape progress;
    ObstacleMemory obstacles;
    LiveShotState live;

private:
    // The ticks of run(), until the duration is over or a tick ends the run.
    void loop(platform::ScreenGrabber& grabber, BgrFrame& frame, RgbFrame& rgb);
    // The frozen-screen test of a tick that no screen took; EndLoop when the picture has stood
    // still too long and a second look finds nothing the agent can handle.
    TickOutcome _frozen_screen_check(platform::ScreenGrabber& grabber, const BgrFrame& frame);
    // Whether the pop-up of this tick has stood as the very same picture, answered each time,
    // for longer than a frozen picture may.
    bool _answered_popup_stands(const BgrFrame& frame);
    // The frozen game's end of the run: keys released, the line written, "no_revive_or_menu".
    TickOutcome _end_frozen();
    // Whether a human holds an arrow key (only asked with the manual override switched on).
    bool _human_driving();
    ScratchFrames _scratch;
    // Pieces of the movement step, in its order.
    void _update_live_goals(const BgrFrame& frame);
    void _drop_stale_map_item();
    // False while a human drives: the step then ends without steering.
    bool _automatic_control(double hp, std::optional<steering::Dir> d, const steering::SteeringDiagnostics& info);
    // The arrow keys held down that the agent did not press itself.
    std::set<std::string> _human_keys();
    // The forced escape still running, else this tick's stuck verdict (a new escape).
    void _check_progress(DirectionVotes& votes, const steering::CellMap& threat, const BgrFrame& frame, double hp,
                         const steering::SteeringDiagnostics& info);
    void _write_status(std::optional<steering::Dir> d, const steering::SteeringDiagnostics& info);
};

// This run's live-shot folder, older run folders pruned; absent (and nothing touched) when
// live shots are off.
std::optional<std::filesystem::path> _new_live_dir(bool save_debug_screenshots = SAVE_DEBUG_SCREENSHOTS);

using window::grab_bgr;


// Brings the game window to the foreground: up to `tries` times restore, raise, wait 0.3 s and
// test. True once it is the foreground window.
bool focus(platform::WindowSystem& ws, const window::GameWindow& win, int tries = 4);

}  // namespace brakken::agent
