#include "recognition/menu_templates.hpp"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "core/correlation.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "recognition/pixels.hpp"

namespace brakken::perceive {

namespace {

// A loaded title, prepared for correlation in red-green-blue order: the order of the arrays
// it is matched in (the score sums over the channels, so matching both in the same order
// changes nothing).
struct MenuTitle {
    cv::Mat bgr;
    std::unique_ptr<core::CorrTemplate> rgb;
};
using MenuEntry = std::shared_ptr<const MenuTitle>;  // empty when the title is absent

std::mutex g_cache_mutex;
std::map<std::string, MenuEntry, std::less<>>& menu_cache() {
    static std::map<std::string, MenuEntry, std::less<>> cache;
    return cache;
}

std::optional<std::size_t> spot_index(std::string_view name) {
    for (std::size_t i = 0; i < _MENU_SPOTS.size(); ++i)
        if (_MENU_SPOTS[i].name == name) return i;
    return std::nullopt;
}

// Bumped whenever the cache is emptied, so remembered answers of older templates are not reused.
std::atomic<std::uint64_t> g_generation{1};
std::uint64_t cache_generation() { return g_generation.load(std::memory_order_relaxed); }

bool same_pixels(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) return false;
    const std::size_t row_bytes = static_cast<std::size_t>(a.cols) * a.elemSize();
    for (int y = 0; y < a.rows; ++y)
        if (std::memcmp(a.ptr(y), b.ptr(y), row_bytes) != 0) return false;
    return true;
}

MenuEntry load_template(std::string_view name) {
    const auto path = core::data_path(std::string(_MENU_TPL_DIR) + "/" + std::string(name) + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::optional<cv::Mat> img = core::read_image(path, cv::IMREAD_COLOR);
    if (!img || img->type() != CV_8UC3) return nullptr;
    auto title = std::make_shared<MenuTitle>();
    title->bgr = *img;
    cv::Mat rgb;
    cv::cvtColor(*img, rgb, cv::COLOR_BGR2RGB);
    title->rgb = std::make_unique<core::CorrTemplate>(rgb);
    // The spectra for the window of a full-size frame are made now rather than on the first tick.
    if (const std::optional<std::size_t> index = spot_index(name)) {
        const regions::Size full = regions::EXPECTED_SIZE;
        const cv::Rect window = _menu_window(_MENU_SPOTS[*index].spot, img->size(), {full.width, full.height});
        if (window.width >= img->cols && window.height >= img->rows) title->rgb->spectra(core::corr_fft_size(window.size()));
    }
    return title;
}

MenuEntry menu_entry(std::string_view name) {
    std::lock_guard lock(g_cache_mutex);
    auto& cache = menu_cache();
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(std::string(name), load_template(name)).first;
    return it->second;
}

}  // namespace

std::optional<cv::Mat> _menu_tpl(std::string_view name) {
    const MenuEntry entry = menu_entry(name);
    if (!entry) return std::nullopt;
    return entry->bgr;
}

void _menu_cache_clear() {
    std::lock_guard lock(g_cache_mutex);
    menu_cache().clear();
    g_generation.fetch_add(1);
}

cv::Rect _menu_window(regions::Point spot, cv::Size tpl_size, cv::Size frame_size, int margin) {
    const int x0 = std::max(spot.x - margin, 0);
    const int y0 = std::max(spot.y - margin, 0);
    const int x1 = std::min(spot.x + tpl_size.width + margin, frame_size.width);
    const int y1 = std::min(spot.y + tpl_size.height + margin, frame_size.height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

std::optional<TitleScore> _menu_best(const cv::Mat& arr, std::string_view name) {
    const std::optional<std::size_t> index = spot_index(name);
    if (!index || arr.type() != CV_8UC3) return std::nullopt;
    const MenuEntry entry = menu_entry(name);
    if (!entry) return std::nullopt;
    const cv::Mat* tpl = &entry->bgr;
    const cv::Rect window = _menu_window(_MENU_SPOTS[*index].spot, tpl->size(), arr.size());
    if (window.width < tpl->cols || window.height < tpl->rows) return std::nullopt;

    // One tick asks for the same title more than once (the game-over title by two tests, the
    // arcana title by two); when the window's pixels are the very same as last time, so is the
    // answer. The buffers live per thread and keep their size, so nothing is allocated again.
    struct Memo {
        cv::Mat window_rgb;
        cv::Rect window;
        const uchar* tpl_data = nullptr;
        std::uint64_t generation = 0;
        TitleScore result;
    };
    thread_local std::array<Memo, _MENU_SPOTS.size()> memos;
    thread_local core::CorrPicture picture;
    Memo& memo = memos[*index];
    const cv::Mat seen = arr(window);
    const std::uint64_t generation = cache_generation();
    if (memo.window == window && memo.tpl_data == tpl->data && memo.generation == generation && same_pixels(memo.window_rgb, seen))
        return memo.result;

    picture.assign(seen);
    const core::CorrMatch found = picture.best(*entry->rgb);
    const TitleScore result{found.score, {window.x + found.loc.x, window.y + found.loc.y, tpl->cols, tpl->rows}};

    seen.copyTo(memo.window_rgb);
    memo.window = window;
    memo.tpl_data = tpl->data;
    memo.generation = generation;
    memo.result = result;
    return result;
}

bool _menu_match(const RgbFrame& img, std::string_view name, double threshold) {
    const std::optional<TitleScore> best = _menu_best(_to_array(img), name);
    return best && best->score >= threshold;
}

}  // namespace brakken::perceive
