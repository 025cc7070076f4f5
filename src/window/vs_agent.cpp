/*
 * Picks the game's window out of the desktop's window list and judges whether its client area can
 * be captured. The window found is passed to make_region for its rectangle, and describe_window
 * prints both and refuses an area of no size.
 */
#include "window/vs_agent.hpp"

#include <fmt/format.h>

namespace brakken::window {

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    // Only the bytes A to Z change, so the multi-byte characters of a UTF-8 title stay whole.
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::uint64_t _my_pid(platform::WindowSystem& ws) { return ws.current_pid(); }

std::optional<GameWindow> find_game_window(platform::WindowSystem& ws) {
    const std::uint64_t me = _my_pid(ws);
    const std::string keyword = lower_ascii(WINDOW_KEYWORD);
    for (const auto& w : ws.list_windows()) {
        if (lower_ascii(w.title).find(keyword) == std::string::npos) continue;
        if (w.width <= 100) continue;
        // The launcher's own title holds the keyword too; ownership rules every window of ours out.
        const auto owner = ws.owner_pid(w.handle);
        // A window whose owner cannot be told is kept; only a known match with our own process
        // rules it out.
        if (owner && *owner == me) continue;
        return w;
    }
    return std::nullopt;
}

CaptureRegion make_region(platform::WindowSystem& ws, const GameWindow& win) {
    return ws.client_region(win.handle);
}

bool describe_window(const GameWindow& win, const CaptureRegion& region,
                     const std::function<void(std::string_view)>& print) {
    print(fmt::format("  제목       : {}", win.title));
    print(fmt::format("  창 전체    : {} x {}  (제목표시줄·테두리 포함)", win.width, win.height));
    print(fmt::format("  캡처 영역  : {} x {}  @ x={}, y={}", region.width, region.height, region.left, region.top));
    if (region.width <= 0 || region.height <= 0) {
        print("  [오류] 게임 창이 최소화된 상태입니다. 창을 복원한 뒤 다시 실행하세요.");
        return false;
    }
    // Another size only warns: the result is still true and the capture goes on.
    if (region.width != EXPECTED_WIDTH || region.height != EXPECTED_HEIGHT) {
        print("  [주의] 해상도가 1600x900이 아닙니다. 템플릿은 해상도에 종속되므로");
        print("         한 번 정한 해상도를 이후로 바꾸지 마세요.");
    }
    return true;
}

}  // namespace brakken::window
