#include "platform/fake/fake_platform.hpp"

#include <fmt/format.h>

#include <opencv2/imgproc.hpp>

#include "core/clock.hpp"

namespace brakken::platform::fake {

std::string describe(const InputEvent& e) {
    if (e.kind == "key_down") return "down:" + e.key;
    if (e.kind == "key_up") return "up:" + e.key;
    if (e.kind == "move") return fmt::format("move:{},{}", e.x, e.y);
    if (e.kind == "wheel") return fmt::format("wheel:{:+}", e.notches);
    return e.kind;
}

namespace {

class FakeGrabber final : public ScreenGrabber {
public:
    explicit FakeGrabber(FakePlatform& owner) : owner_(owner) { ++owner_.grabbers_open; }
    ~FakeGrabber() override { --owner_.grabbers_open; }

    ImageView grab(const Region& region) override {
        ++owner_.grabs;
        if (region.width <= 0 || region.height <= 0) return ImageView{};
        cv::Mat src = owner_.frame_source ? owner_.frame_source(region) : cv::Mat();
        if (src.empty()) {
            buffer_.create(region.height, region.width, CV_8UC3);
            buffer_.setTo(cv::Scalar::all(0));
        } else {
            if (src.channels() == 4) cv::cvtColor(src, src, cv::COLOR_BGRA2BGR);
            if (src.cols != region.width || src.rows != region.height)
                throw PlatformError(fmt::format("scripted frame is {}x{}, region is {}x{}", src.cols, src.rows,
                                                region.width, region.height));
            src.copyTo(buffer_);
        }
        return ImageView{buffer_.cols, buffer_.rows, buffer_.step[0], buffer_.data};
    }

private:
    FakePlatform& owner_;
    cv::Mat buffer_;
};

}  // namespace

void FakeKeyboardHook::add_hotkey(std::string_view key, std::function<void()> callback) {
    if (!is_known_key(key)) throw std::invalid_argument("unknown key name: " + std::string(key));
    owner_.hotkeys[std::string(key)] = std::move(callback);
}

void FakeKeyboardHook::remove_hotkey(std::string_view key) { owner_.hotkeys.erase(std::string(key)); }

FakePlatform::FakePlatform() = default;

std::vector<std::string> FakePlatform::event_texts() const {
    std::vector<std::string> out;
    out.reserve(events.size());
    for (const auto& e : events) out.push_back(describe(e));
    return out;
}

WindowHandle FakePlatform::add_window(std::string title, Region region, int outer_width, int outer_height,
                                      std::uint64_t owner) {
    const WindowHandle h = next_handle_++;
    window_list.push_back(WindowEntry{h, std::move(title), outer_width < 0 ? region.width + 16 : outer_width,
                                      outer_height < 0 ? region.height + 39 : outer_height});
    regions[h] = region;
    owners[h] = owner;
    return h;
}

void FakePlatform::fire_hotkey(std::string_view key) {
    auto it = hotkeys.find(std::string(key));
    if (it != hotkeys.end() && it->second) it->second();
}

std::unique_ptr<ScreenGrabber> FakePlatform::open_grabber() {
    ++grabbers_opened;
    return std::make_unique<FakeGrabber>(*this);
}

std::unique_ptr<KeyboardHook> FakePlatform::open_keyboard_hook() { return std::make_unique<FakeKeyboardHook>(*this); }

bool FakePlatform::is_key_down(std::string_view key) {
    const std::string k(key);
    return keys_down.count(k) > 0 || human_keys.count(k) > 0;
}

std::optional<std::uint64_t> FakePlatform::owner_pid(WindowHandle window) {
    auto it = owners.find(window);
    if (it == owners.end()) return std::nullopt;
    return it->second;
}

Region FakePlatform::client_region(WindowHandle window) {
    auto it = regions.find(window);
    return it == regions.end() ? Region{} : it->second;
}

void FakePlatform::restore(WindowHandle) {}

void FakePlatform::set_foreground(WindowHandle window) {
    if (foreground_allowed && regions.count(window)) foreground_window = window;
}

void FakePlatform::record(InputEvent e) {
    e.t = core::now();
    events.push_back(e);
    if (on_input) on_input(events.back());
}

void FakePlatform::key_down(std::string_view key) {
    if (!is_known_key(key)) throw std::invalid_argument("unknown key name: " + std::string(key));
    keys_down.insert(std::string(key));
    record({0.0, "key_down", std::string(key), cursor_x, cursor_y, 0});
}

void FakePlatform::key_up(std::string_view key) {
    if (!is_known_key(key)) throw std::invalid_argument("unknown key name: " + std::string(key));
    keys_down.erase(std::string(key));
    record({0.0, "key_up", std::string(key), cursor_x, cursor_y, 0});
}

void FakePlatform::move_to(int x, int y) {
    cursor_x = x;
    cursor_y = y;
    record({0.0, "move", "", x, y, 0});
}

void FakePlatform::mouse_down() {
    button_down = true;
    record({0.0, "mouse_down", "", cursor_x, cursor_y, 0});
}

void FakePlatform::mouse_up() {
    button_down = false;
    record({0.0, "mouse_up", "", cursor_x, cursor_y, 0});
}
void FakePlatform::wheel(int notches) { record({0.0, "wheel", "", cursor_x, cursor_y, notches}); }

}  // namespace brakken::platform::fake
