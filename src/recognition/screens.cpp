/*
 * Decides which screen is showing from title matches, backed by colour counts where a title alone
 * is not enough. Each public test converts the frame once and passes the array to the helpers,
 * which ask `_menu_best_above` for a title's score. The white counter splits the two screens that
 * share a title, the green button splits the game-over screen, and the gold share settles doubtful
 * stage-cleared scores.
 */
#include "recognition/screens.hpp"

#include "recognition/menu_templates.hpp"

namespace brakken::recognition {

namespace {

constexpr double ARCANA_COUNTER_MIN_RATIO = 0.05;
constexpr int ARCANA_COUNTER_WHITE = 180;

constexpr double REVIVE_MIN_AREA_SHARE = 0.7;
constexpr double REVIVE_MIN_ROW_SHARE = 0.5;

constexpr double STAGE_CLEARED_SURE = 0.65;   // a score this high needs no gold check
constexpr double STAGE_CLEARED_FLOOR = 0.45;  // below it, never the stage-completed screen
constexpr double STAGE_CLEARED_GOLD_SHARE = 0.08;

bool white_counter_shown(const cv::Mat& arr) {
    const Rect& box = detail::ARCANA_COUNTER_BOX;
    if (!_inside(arr, box)) return false;
    int white = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        const cv::Vec3b* row = arr.ptr<cv::Vec3b>(y);
        for (int x = box.x0; x < box.x1; ++x) {
            const cv::Vec3b& p = row[x];
            white += (p[0] > ARCANA_COUNTER_WHITE && p[1] > ARCANA_COUNTER_WHITE && p[2] > ARCANA_COUNTER_WHITE);
        }
    }
    return white > ARCANA_COUNTER_MIN_RATIO * box.width() * box.height();
}

bool start_arcana(const cv::Mat& arr) {
    const std::optional<TitleScore> title = _menu_best_above(arr, "title_randomazzo", MENU_MATCH_THRESHOLD);
    // The search may still return a score under the floor, since it leaves out only what its
    // cheaper bound rules out, so the score is compared again. The counter is read last, only once
    // the title is found.
    return title && title->score >= MENU_MATCH_THRESHOLD && white_counter_shown(arr);
}

bool revive_button(const cv::Mat& arr) {
    const Rect& area = detail::REVIVE_BUTTON_AREA;
    if (!_inside(arr, area)) return false;
    const int width = area.width();
    int total = 0;
    bool rows_ok = true;
    for (int y = area.y0; y < area.y1; ++y) {
        const cv::Vec3b* row = arr.ptr<cv::Vec3b>(y);
        int green = 0;
        for (int x = area.x0; x < area.x1; ++x) {
            const int r = row[x][0], g = row[x][1], b = row[x][2];
            green += (g > 100 && g > r + 30 && g > b + 20) ? 1 : 0;
        }
        // Every row must be more than half green, besides the 70% asked of the whole area. One row
        // at exactly half refuses the button even if all the others are fully green.
        rows_ok = rows_ok && green > REVIVE_MIN_ROW_SHARE * width;
        total += green;
    }
    return rows_ok && total > REVIVE_MIN_AREA_SHARE * width * area.height();
}

bool title(const cv::Mat& arr, std::string_view name) {
    const std::optional<TitleScore> best = _menu_best_above(arr, name, MENU_MATCH_THRESHOLD);
    return best && best->score >= MENU_MATCH_THRESHOLD;
}

// The same title with the revive button still showing is not an exit; the button is looked for
// only after the title matched.
bool game_over_exit(const cv::Mat& arr) { return title(arr, "title_gameover") && !revive_button(arr); }

}  // namespace

bool is_title_screen(const RgbFrame& img) { return title(_to_array(img), "title_main"); }
bool is_character_select(const RgbFrame& img) { return title(_to_array(img), "title_char"); }
bool is_stage_select(const RgbFrame& img) { return title(_to_array(img), "title_stage"); }
bool is_result_screen(const RgbFrame& img) { return title(_to_array(img), "title_result"); }

bool is_start_arcana(const RgbFrame& img) { return start_arcana(_to_array(img)); }

bool is_arcana_screen(const RgbFrame& img) {
    const cv::Mat arr = _to_array(img);
    // The reverse of the counter test in `start_arcana`, so for one frame the two arcana tests
    // cannot both be true.
    return title(arr, "title_randomazzo") && !white_counter_shown(arr);
}

// A score of 0.70 passes whatever the gold share; 0.50 passes with a share of 0.10 but not with
// 0.05, and 0.40 fails even with plenty of gold.
bool _stage_cleared_verdict(double score, double gold_share) {
    if (score >= STAGE_CLEARED_SURE) return true;
    if (score < STAGE_CLEARED_FLOOR) return false;
    return gold_share > STAGE_CLEARED_GOLD_SHARE;
}

double _stage_cleared_gold_share(const cv::Mat& arr, const cv::Rect& patch) {
    const cv::Rect area = patch & cv::Rect(0, 0, arr.cols, arr.rows);
    // Leaving on an empty area also keeps the division below from being by zero.
    if (arr.type() != CV_8UC3 || area.empty()) return 0.0;
    int gold = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const cv::Vec3b* row = arr.ptr<cv::Vec3b>(y);
        for (int x = area.x; x < area.x + area.width; ++x) {
            const int r = row[x][0], g = row[x][1], b = row[x][2];
            gold += (r > 140 && g > 90 && b < 120 && r > b + 40) ? 1 : 0;
        }
    }
    return static_cast<double>(gold) / area.area();
}

bool is_stage_cleared(const RgbFrame& img) {
    const cv::Mat arr = _to_array(img);
    // The search floor is the lower bound, not the usual 0.8, so that doubtful scores come back
    // and can be settled by the gold share.
    const std::optional<TitleScore> best = _menu_best_above(arr, "title_stage_cleared", STAGE_CLEARED_FLOOR);
    if (!best) return false;
    // The gold share is only worth counting between the two bounds.
    if (best->score >= STAGE_CLEARED_SURE || best->score < STAGE_CLEARED_FLOOR)
        return _stage_cleared_verdict(best->score, 0.0);
    return _stage_cleared_verdict(best->score, _stage_cleared_gold_share(arr, best->patch));
}

bool is_revive_screen(const RgbFrame& img) { return revive_button(_to_array(img)); }

bool is_game_over_exit(const RgbFrame& img) { return game_over_exit(_to_array(img)); }

bool is_menu_screen(const RgbFrame& img) {
    const cv::Mat arr = _to_array(img);
    // Stops at the first match. The in-run arcana and stage-cleared tests take no part, and a
    // game-over title counts only without the revive button.
    return title(arr, "title_main") || title(arr, "title_char") || title(arr, "title_stage") ||
           start_arcana(arr) || title(arr, "title_result") || game_over_exit(arr);
}

}  // namespace brakken::recognition
