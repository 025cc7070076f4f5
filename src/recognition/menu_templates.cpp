#include "recognition/menu_templates.hpp"

#include <map>
#include <mutex>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "recognition/pixels.hpp"

namespace brakken::perceive {

namespace {

std::mutex g_cache_mutex;
std::map<std::string, std::optional<cv::Mat>, std::less<>>& menu_cache() {
    static std::map<std::string, std::optional<cv::Mat>, std::less<>> cache;
    return cache;
}

std::optional<regions::Point> spot_of(std::string_view name) {
    for (const MenuSpot& s : _MENU_SPOTS)
        if (s.name == name) return s.spot;
    return std::nullopt;
}

std::optional<cv::Mat> load_template(std::string_view name) {
    const auto path = core::data_path(std::string(_MENU_TPL_DIR) + "/" + std::string(name) + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::optional<cv::Mat> img = core::read_image(path, cv::IMREAD_COLOR);
    if (!img || img->type() != CV_8UC3) return std::nullopt;
    return img;
}

}  // namespace

std::optional<cv::Mat> _menu_tpl(std::string_view name) {
    std::lock_guard lock(g_cache_mutex);
    auto& cache = menu_cache();
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(std::string(name), load_template(name)).first;
    return it->second;
}

void _menu_cache_clear() {
    std::lock_guard lock(g_cache_mutex);
    menu_cache().clear();
}

cv::Rect _menu_window(regions::Point spot, cv::Size tpl_size, cv::Size frame_size, int margin) {
    const int x0 = std::max(spot.x - margin, 0);
    const int y0 = std::max(spot.y - margin, 0);
    const int x1 = std::min(spot.x + tpl_size.width + margin, frame_size.width);
    const int y1 = std::min(spot.y + tpl_size.height + margin, frame_size.height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

std::optional<TitleScore> _menu_best(const cv::Mat& arr, std::string_view name) {
    const std::optional<regions::Point> spot = spot_of(name);
    if (!spot || arr.type() != CV_8UC3) return std::nullopt;
    const std::optional<cv::Mat> tpl = _menu_tpl(name);
    if (!tpl) return std::nullopt;
    const cv::Rect window = _menu_window(*spot, tpl->size(), arr.size());
    if (window.width < tpl->cols || window.height < tpl->rows) return std::nullopt;

    // The templates are blue-green-red; only the window is converted, into buffers kept per
    // thread so a tick's several matches reuse them instead of allocating again.
    thread_local cv::Mat window_bgr;
    thread_local cv::Mat scores;
    cv::cvtColor(arr(window), window_bgr, cv::COLOR_RGB2BGR);
    cv::matchTemplate(window_bgr, *tpl, scores, cv::TM_CCOEFF_NORMED);
    double best = 0.0;
    cv::Point at;
    cv::minMaxLoc(scores, nullptr, &best, nullptr, &at);
    return TitleScore{best, {window.x + at.x, window.y + at.y, tpl->cols, tpl->rows}};
}

bool _menu_match(const RgbFrame& img, std::string_view name, double threshold) {
    const std::optional<TitleScore> best = _menu_best(_to_array(img), name);
    return best && best->score >= threshold;
}

}  // namespace brakken::perceive
