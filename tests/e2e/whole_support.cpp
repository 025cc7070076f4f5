#include "e2e/whole_support.hpp"

#include <algorithm>
#include <fstream>

#include "platform/testkit/wait.hpp"
#include "platform/x11/x11_platform.hpp"

namespace brakken::e2e {

void WholeDesk::SetUp() {
    server = std::make_unique<testkit::XvfbServer>();
    openbox = std::make_unique<testkit::OpenboxManager>(server->display());
    x = std::make_unique<testkit::TestDisplay>(server->display());
    plat = platform::open_x11_platform(server->display());
    scratch = std::make_unique<ScratchDir>();
    events_file = scratch->path() / "events.jsonl";
}

void WholeDesk::TearDown() {
    game.reset();
    plat.reset();
    x.reset();
    openbox.reset();
    server.reset();
    scratch.reset();
}

void WholeDesk::start_game(const std::vector<std::string>& flags) {
    std::vector<std::string> argv = {BRAKKEN_SIM_EXE, "play", "--events", events_file.string()};
    argv.insert(argv.end(), flags.begin(), flags.end());
    game = std::make_unique<testkit::ChildProcess>(
        argv, testkit::LaunchOptions{scratch->path(), {{"DISPLAY", server->display()}}, scratch->path() / "game.out"});
    std::optional<window::GameWindow> found;
    const bool up = testkit::wait_until(
        [&] {
            found = window::find_game_window(plat->windows());
            return found && window::make_region(plat->windows(), *found).width == 1600;
        },
        20.0);
    if (!up) throw std::runtime_error("the game's window did not come up: " + output("game.out"));
    game_window = *found;
}

std::unique_ptr<testkit::ChildProcess> WholeDesk::start_program(const std::string& exe,
                                                                const std::vector<std::string>& args,
                                                                const std::string& output_name) {
    std::vector<std::string> argv = {exe};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<testkit::ChildProcess>(
        argv, testkit::LaunchOptions{scratch->path(), {{"DISPLAY", server->display()}}, scratch->path() / output_name});
}

std::vector<json> WholeDesk::events() const {
    std::ifstream in(events_file);
    std::vector<json> out;
    for (std::string line; std::getline(in, line);) {
        // The game may be writing the last line right now.
        json e = json::parse(line, nullptr, false);
        if (!e.is_discarded()) out.push_back(std::move(e));
    }
    return out;
}

int WholeDesk::count_events(const std::string& kind) const {
    const auto all = events();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const json& e) { return e["kind"] == kind; }));
}

bool WholeDesk::wait_for_events(const std::string& kind, int n, double timeout) const {
    return testkit::wait_until([&] { return count_events(kind) >= n; }, timeout);
}

std::string WholeDesk::output(const std::string& name) const { return read_text(scratch->path() / name); }

bool WholeDesk::wait_for_output(const std::string& name, const std::string& text, double timeout) const {
    return testkit::wait_until([&] { return output(name).find(text) != std::string::npos; }, timeout);
}

std::vector<std::filesystem::path> WholeDesk::logs() const {
    auto out = run_logs(*scratch);
    std::sort(out.begin(), out.end());
    return out;
}

std::string WholeDesk::logs_text() const {
    std::string all;
    for (const auto& f : logs()) all += "=== " + f.filename().string() + "\n" + read_text(f);
    return all;
}

std::vector<std::string> WholeDesk::held_arrows() {
    std::vector<std::string> held;
    for (const char* k : {"Up", "Down", "Left", "Right"})
        if (x->key_down(k)) held.emplace_back(k);
    return held;
}

void WholeDesk::tap(const std::string& keysym_name) { x->tap_key(keysym_name); }

platform::Region WholeDesk::game_region() { return window::make_region(plat->windows(), game_window); }

bool arrow_down_in_game(const std::vector<json>& events) {
    for (const char* k : {"up", "down", "left", "right"}) {
        int balance = 0;
        for (const json& e : events)
            if (e["kind"] == "input") {
                balance += e["input"] == std::string("key_down ") + k;
                balance -= e["input"] == std::string("key_up ") + k;
            }
        if (balance > 0) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace brakken::e2e
