/*
 * Runs the game model behind the desktop interfaces, driven by the test clock. Each sleep reaches
 * the hook set in the constructor and steps the game, while input calls go straight to the model.
 * Grabbers read the platform's one cached frame, which is redrawn only when the game's version has
 * changed. The clock must outlive the platform, and the platform its grabbers, since each is held
 * by reference.
 */
#include "sim/inprocess/sim_platform.hpp"

#include <fmt/format.h>

#include "sim/sim.hpp"

namespace brakken::sim {

class SimGrabber final : public platform::ScreenGrabber {
public:
    explicit SimGrabber(SimPlatform& owner) : owner_(owner) {}

    platform::ImageView grab(const platform::Region& region) override {
        if (region.width <= 0 || region.height <= 0)
            throw platform::PlatformError(fmt::format("cannot capture an empty region {}x{}", region.width, region.height));
        ++owner_.grabs_;
        const cv::Mat& client = owner_.frame();
        const platform::Region& c = owner_.desktop_.client;
        // An exact match hands out the cached frame's own pixels without a copy, so they should be
        // used before the next rendering.
        if (region == c) return {client.cols, client.rows, client.step[0], client.data};
        // Any other rectangle of the screen: the game's part of it, black around.
        buffer_.create(region.height, region.width, CV_8UC3);
        // The buffer keeps its old pixels when the size is unchanged, so it is blacked out first.
        buffer_.setTo(cv::Scalar::all(0));
        const cv::Rect want(region.left - c.left, region.top - c.top, region.width, region.height);
        const cv::Rect part = want & cv::Rect(0, 0, client.cols, client.rows);
        // With the client area at left 160, a 200 wide grab from 100 has want.x = -60: client
        // columns 0 to 139 land in buffer columns 60 to 199, and the first 60 stay black.
        if (!part.empty()) client(part).copyTo(buffer_(part - want.tl()));
        return {buffer_.cols, buffer_.rows, buffer_.step[0], buffer_.data};
    }

private:
    SimPlatform& owner_;
    cv::Mat buffer_;
};

namespace {

// Hotkeys need a real keyboard; on this desktop nobody presses them, so they are only kept.
class QuietHook final : public platform::KeyboardHook {
public:
    void add_hotkey(std::string_view key, std::function<void()>) override {
        // Only the name is checked, so a misspelt key still fails here; the callback is dropped
        // and never runs.
        if (!platform::is_known_key(key)) throw std::invalid_argument("unknown key name: " + std::string(key));
    }
    void remove_hotkey(std::string_view) override {}
};

}  // namespace

SimPlatform::SimPlatform(core::TestClock& clock, GameOptions options, SimDesktop desktop)
    : clock_(clock), previous_hook_(std::move(clock.on_sleep)), last_time_(clock.now()), game_(std::move(options)),
      desktop_(std::move(desktop)) {
    game_.set_focus(desktop_.focused);
    clock_.on_sleep = [this](double now) {
        // The step is the time since the previous hook call: 10.0 then 10.25 advances the game by
        // 0.25. It comes first so that after_step and the earlier hook both find the game already
        // advanced.
        game_.step(now - last_time_);
        last_time_ = now;
        if (after_step) after_step(game_.time());
        if (previous_hook_) previous_hook_(now);
    };
}

// Hands the clock its earlier hook back; platforms stacked on one clock must therefore be
// destroyed in reverse order.
SimPlatform::~SimPlatform() { clock_.on_sleep = std::move(previous_hook_); }

const cv::Mat& SimPlatform::frame() {
    // The test for an empty frame covers the first call, when the stored version could already
    // equal the game's.
    if (frame_.empty() || frame_version_ != game_.version()) {
        render_into(game_.state(), frame_);
        frame_version_ = game_.version();
        ++frames_rendered_;
    }
    return frame_;
}

std::unique_ptr<platform::ScreenGrabber> SimPlatform::open_grabber() { return std::make_unique<SimGrabber>(*this); }

std::unique_ptr<platform::KeyboardHook> SimPlatform::open_keyboard_hook() { return std::make_unique<QuietHook>(); }

// Knows only the keys pressed through key_down; an unknown name gives false instead of throwing.
bool SimPlatform::is_key_down(std::string_view key) { return keys_down_.count(std::string(key)) > 0; }

std::vector<platform::WindowEntry> SimPlatform::list_windows() {
    return {{WINDOW, desktop_.title, desktop_.client.width + 16, desktop_.client.height + 39}};
}

std::optional<std::uint64_t> SimPlatform::owner_pid(platform::WindowHandle window) {
    if (window != WINDOW) return std::nullopt;
    return GAME_PID;
}

platform::Region SimPlatform::client_region(platform::WindowHandle window) {
    return window == WINDOW ? desktop_.client : platform::Region{};
}

void SimPlatform::restore(platform::WindowHandle) {}

void SimPlatform::set_foreground(platform::WindowHandle window) {
    if (window == WINDOW) game_.set_focus(true);
}

// Handle 0 stands for no game window in front, as after drop_focus.
platform::WindowHandle SimPlatform::foreground() { return game_.focused() ? WINDOW : 0; }

void SimPlatform::drop_focus() { game_.set_focus(false); }

void SimPlatform::key_down(std::string_view key) {
    // Checked before anything changes, so a bad name leaves both the key set and the game
    // untouched.
    if (!platform::is_known_key(key)) throw std::invalid_argument("unknown key name: " + std::string(key));
    keys_down_.insert(std::string(key));
    game_.key_down(key);
}

void SimPlatform::key_up(std::string_view key) {
    if (!platform::is_known_key(key)) throw std::invalid_argument("unknown key name: " + std::string(key));
    // One release clears the key however often it was pressed, and the game is told even if it was
    // not down.
    keys_down_.erase(std::string(key));
    game_.key_up(key);
}

// Screen to client coordinates, without clamping: with the default desktop (960, 540) becomes
// (800, 450), and points left of or above the window become negative.
void SimPlatform::move_to(int x, int y) { game_.mouse_move(x - desktop_.client.left, y - desktop_.client.top); }
void SimPlatform::mouse_down() { game_.mouse_down(); }
void SimPlatform::mouse_up() { game_.mouse_up(); }
void SimPlatform::wheel(int notches) { game_.wheel(notches); }

}  // namespace brakken::sim
