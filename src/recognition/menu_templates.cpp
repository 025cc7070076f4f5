#include "recognition/menu_templates.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "core/axis_bound.hpp"
#include "core/correlation.hpp"
#include "core/frame.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "core/per_thread.hpp"
#include "recognition/pixels.hpp"
#include "recognition/title_boards.hpp"

namespace brakken::recognition {

namespace {

// A loaded title, prepared for correlation in red-green-blue order: the order of the arrays
// it is matched in (the score sums over the channels, so matching both in the same order
// changes nothing).
struct MenuTitle {
    cv::Mat bgr;
    cv::Mat rgb_pixels;
    std::unique_ptr<core::CorrTemplate> rgb;
};
using MenuEntry = std::shared_ptr<const MenuTitle>;  // empty when the title is absent

std::mutex g_cache_mutex;
std::map<std::string, MenuEntry, std::less<>>& menu_cache() {
    static std::map<std::string, MenuEntry, std::less<>> cache;
    return cache;
}

std::optional<std::size_t> spot_index(std::string_view name) {
    for (std::size_t i = 0; i < detail::MENU_SPOTS.size(); ++i)
        if (detail::MENU_SPOTS[i].name == name) return i;
    return std::nullopt;
}

// Bumped whenever the cache is emptied, so remembered answers of older templates are not reused.
std::atomic<std::uint64_t> g_generation{1};
std::uint64_t cache_generation() { return g_generation.load(std::memory_order_relaxed); }

MenuEntry load_template(std::string_view name) {
    const auto path = core::data_path(std::string(MENU_TEMPLATE_DIR) + "/" + std::string(name) + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::optional<cv::Mat> img = core::read_image(path, cv::IMREAD_COLOR);
    if (!img || img->type() != CV_8UC3) return nullptr;
    auto title = std::make_shared<MenuTitle>();
    title->bgr = *img;
    cv::Mat rgb;
    cv::cvtColor(*img, rgb, cv::COLOR_BGR2RGB);
    title->rgb = std::make_unique<core::CorrTemplate>(rgb);
    title->rgb_pixels = rgb;
    return title;
}

MenuEntry menu_entry(std::string_view name) {
    std::lock_guard lock(g_cache_mutex);
    auto& cache = menu_cache();
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(std::string(name), load_template(name)).first;
    return it->second;
}

// Where the titles present are searched for in a full-size frame: the windows put on shared
// boards (recognition/title_boards.hpp). Made when first needed after the cache is emptied.
// A title is first looked for along the colour axis of all the titles (core/axis_bound.hpp),
// which rules it out on most frames at a third of the cost of the full match.
struct Layout {
    std::uint64_t generation = 0;
    std::array<int, detail::MENU_SPOTS.size()> board{};  // -1: the title is absent
    std::vector<cv::Rect> regions;
    core::ColourAxis axis;
    std::array<std::unique_ptr<const core::AxisTemplate>, detail::MENU_SPOTS.size()> along;
};

std::shared_ptr<const Layout> layout() {
    static std::mutex mutex;
    static std::shared_ptr<const Layout> current;
    const std::uint64_t generation = cache_generation();
    {
        std::lock_guard lock(mutex);
        if (current && current->generation == generation) return current;
    }
    std::array<MenuEntry, detail::MENU_SPOTS.size()> entries;
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = menu_entry(detail::MENU_SPOTS[i].name);
    const Size full = EXPECTED_SIZE;
    std::vector<cv::Rect> windows;
    std::vector<std::size_t> spots;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        const cv::Size size = entries[i]->bgr.size();
        const cv::Rect window = _menu_window(detail::MENU_SPOTS[i].spot, size, {full.width, full.height});
        if (window.width < size.width || window.height < size.height) continue;
        windows.push_back(window);
        spots.push_back(i);
    }
    const TitleBoards boards = _title_boards(windows);
    auto made = std::make_shared<Layout>();
    made->generation = generation;
    made->board.fill(-1);
    made->regions = boards.regions;
    std::vector<cv::Mat> pictures;
    for (const std::size_t i : spots) pictures.push_back(entries[i]->rgb_pixels);
    made->axis = core::principal_axis(pictures);
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const std::size_t i = spots[w];
        const int b = boards.board_of[w];
        made->board[i] = b;
        made->along[i] = std::make_unique<const core::AxisTemplate>(entries[i]->rgb_pixels, made->axis);
        // The spectra each title needs on its board, made now rather than on the first tick.
        const cv::Rect region = boards.regions[static_cast<std::size_t>(b)];
        const cv::Size fft = core::corr_fft_size(region.size());
        entries[i]->rgb->spectra(fft, windows[w].tl() - region.tl());
        made->along[i]->spectrum(fft, windows[w].tl() - region.tl());
    }
    std::lock_guard lock(mutex);
    current = std::move(made);
    return current;
}

// A board's picture on this thread: the pixels last seen, and their transforms, each made when
// first needed.
struct BoardPicture {
    std::uint64_t generation = 0;
    std::uint64_t version = 0;  // a new number whenever the pixels change
    cv::Rect region;
    cv::Mat pixels;
    core::CorrPicture picture;
    bool picture_current = false;
    core::AxisPicture along;
    bool along_current = false;
};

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

cv::Rect _menu_window(Point spot, cv::Size tpl_size, cv::Size frame_size, int margin) {
    const int x0 = std::max(spot.x - margin, 0);
    const int y0 = std::max(spot.y - margin, 0);
    const int x1 = std::min(spot.x + tpl_size.width + margin, frame_size.width);
    const int y1 = std::min(spot.y + tpl_size.height + margin, frame_size.height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

namespace {

// The best score of a title, or with a floor: absent once no placement can reach it.
std::optional<TitleScore> best_or_below(const cv::Mat& arr, std::string_view name, std::optional<double> floor) {
    const std::optional<std::size_t> index = spot_index(name);
    if (!index || arr.type() != CV_8UC3) return std::nullopt;
    const MenuEntry entry = menu_entry(name);
    if (!entry) return std::nullopt;
    const cv::Mat* tpl = &entry->bgr;
    const cv::Rect window = _menu_window(detail::MENU_SPOTS[*index].spot, tpl->size(), arr.size());
    if (window.width < tpl->cols || window.height < tpl->rows) return std::nullopt;

    // One tick asks for the same title more than once (the game-over title by two tests, the
    // arcana title by two); when the pixels it was looked for in are the very same as last
    // time, so is the answer. The buffers live per thread and keep their size, so nothing is
    // allocated again.
    struct Memo {
        cv::Mat window_rgb;               // the window's pixels, off the boards
        std::uint64_t board_version = 0;  // on a board: the board's pixels it was looked for in
        cv::Rect window;
        const uchar* tpl_data = nullptr;
        std::uint64_t generation = 0;
        std::optional<TitleScore> result;  // absent: only known to stay below `below`
        double below = 0.0;
    };
    auto& memos = core::per_thread<std::array<Memo, detail::MENU_SPOTS.size()>>();
    Memo& memo = memos[*index];
    const std::uint64_t generation = cache_generation();
    const bool same_title = memo.window == window && memo.tpl_data == tpl->data && memo.generation == generation;
    const auto answers = [&] { return memo.result || (floor && memo.below < *floor); };
    const auto remember = [&](std::optional<TitleScore> result, double below, std::uint64_t board_version) {
        memo.window = window;
        memo.tpl_data = tpl->data;
        memo.generation = generation;
        memo.board_version = board_version;
        memo.result = result;
        memo.below = below;
        return result;
    };
    const auto found = [&](core::CorrMatch m, cv::Point shift) {
        return TitleScore{m.score, {window.x + m.loc.x + shift.x, window.y + m.loc.y + shift.y, tpl->cols, tpl->rows}};
    };

    const Size full = EXPECTED_SIZE;
    const std::shared_ptr<const Layout> boards = arr.cols == full.width && arr.rows == full.height ? layout() : nullptr;
    if (const int b = boards ? boards->board[*index] : -1; b >= 0) {
        // On a full-size frame: the title's board, transformed once for every title on it.
        struct Boards {
            std::array<BoardPicture, detail::MENU_SPOTS.size()> pictures;
            std::uint64_t versions = 0;
        };
        auto& [board_pictures, versions] = core::per_thread<Boards>();
        BoardPicture& board = board_pictures[static_cast<std::size_t>(b)];
        const cv::Rect region = boards->regions[static_cast<std::size_t>(b)];
        const cv::Mat part = arr(region);
        if (board.generation != generation || board.region != region || !same_pixels(board.pixels, part)) {
            part.copyTo(board.pixels);
            board.picture_current = board.along_current = false;
            board.region = region;
            board.generation = generation;
            board.version = ++versions;
        } else if (same_title && memo.board_version == board.version && answers()) {
            return memo.result;
        }
        const cv::Rect placements(window.tl() - region.tl(), cv::Size(window.width - tpl->cols + 1, window.height - tpl->rows + 1));
        if (floor) {
            if (!board.along_current) board.along.assign(board.pixels, boards->axis);
            board.along_current = true;
            const float bound = board.along.max_bound(*boards->along[*index], placements);
            if (bound < *floor) return remember(std::nullopt, bound, board.version);
        }
        if (!board.picture_current) board.picture.assign(board.pixels);
        board.picture_current = true;
        return remember(found(board.picture.best(*entry->rgb, placements), region.tl() - window.tl()), 0.0, board.version);
    }

    const cv::Mat seen = arr(window);
    if (same_title && memo.board_version == 0 && memo.result && same_pixels(memo.window_rgb, seen)) return memo.result;
    struct WindowPicture {
        core::CorrPicture picture;
    };
    core::CorrPicture& picture = core::per_thread<WindowPicture>().picture;
    picture.assign(seen);
    seen.copyTo(memo.window_rgb);
    return remember(found(picture.best(*entry->rgb), {0, 0}), 0.0, 0);
}

}  // namespace

std::optional<TitleScore> _menu_best(const cv::Mat& arr, std::string_view name) {
    return best_or_below(arr, name, std::nullopt);
}

std::optional<TitleScore> _menu_best_above(const cv::Mat& arr, std::string_view name, double floor) {
    return best_or_below(arr, name, floor);
}

bool _menu_match(const RgbFrame& img, std::string_view name, double threshold) {
    const std::optional<TitleScore> best = _menu_best_above(_to_array(img), name, threshold);
    return best && best->score >= threshold;
}

}  // namespace brakken::recognition
