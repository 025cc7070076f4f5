#include "sim/world_art.hpp"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icon_pen.hpp"
#include "sim/icons.hpp"
#include "sim/rng.hpp"

namespace brakken::sim {

namespace {

const auto c = Pen::c;

// The floor's own pattern at a pixel: the library's inlaid parquet, the plant's riveted steel
// tiles, the tower's stone blocks. Returns the change from the palette's floor colour and
// whether the pixel is a seam (drawn in the palette's line colour).
struct FloorPixel {
    int shade = 0;
    bool seam = false;
};

FloorPixel library_floor(int x, int y) {
    // Planks 128 x 64, each row shifted, with a wood grain; an inlaid diamond every 256 pixels.
    const int row = y / 64;
    const int shift = static_cast<int>(hash_mix(row, 11) % 128);
    const int px = (x + shift) % FLOOR_PERIOD;
    const int plank = px / 128;
    const std::uint64_t h = hash_mix(plank, row, 23);
    FloorPixel f;
    f.seam = y % 64 == 0 || px % 128 == 0;
    f.shade = static_cast<int>(h % 9) - 4 + static_cast<int>(std::lround(2.5 * std::sin(px * 0.11 + static_cast<double>(h % 100) + 0.4 * std::sin(y * 0.7))));
    const int dx = std::abs(x % 256 - 128), dy = std::abs(y % 256 - 128);
    if (const int d = dx + dy; d >= 44 && d <= 46) f.shade += 5;  // the inlay's light rim
    else if (d < 44 && d > 36) f.shade -= 2;
    return f;
}

FloorPixel plant_floor(int x, int y) {
    // Steel tiles of 64 with a rivet in each corner; now and then a plate a shade darker.
    const int tx = x / 64, ty = y / 64, lx = x % 64, ly = y % 64;
    const std::uint64_t h = hash_mix(tx, ty, 41);
    FloorPixel f;
    f.seam = lx == 0 || ly == 0;
    f.shade = static_cast<int>(h % 7) - 3;
    const auto rivet = [](int a) { return a == 6 || a == 57; };
    if (rivet(lx) && rivet(ly)) f.shade += 6;
    if (rivet(lx - 1) && rivet(ly - 1)) f.shade -= 4;
    if (h % 5 == 0 && lx > 12 && lx < 52 && ly > 12 && ly < 52) f.shade -= 3;
    return f;
}

FloorPixel tower_floor(int x, int y) {
    // Stone blocks 64 x 48 in courses shifted by half a block, with the odd crack.
    const int course = y / 48;
    const int bx = (x + (course % 2) * 32) % FLOOR_PERIOD;
    const int block = bx / 64;
    const std::uint64_t h = hash_mix(block, course, 67);
    FloorPixel f;
    f.seam = y % 48 == 0 || bx % 64 == 0;
    f.shade = static_cast<int>(h % 11) - 5;
    const int lx = bx % 64, ly = y % 48;
    if (h % 4 == 0 && std::abs(ly - 10 - lx / 3) < 1 && lx > 14 && lx < 50) f.shade -= 7;  // a crack
    return f;
}

cv::Mat make_floor(const int& stage) {
    const StagePalette& pal = stage_palette(stage);
    cv::Mat tile(FLOOR_PERIOD, FLOOR_PERIOD, CV_8UC3);
    const double k = 2.0 * std::numbers::pi / FLOOR_PERIOD;
    for (int y = 0; y < FLOOR_PERIOD; ++y) {
        auto* row = tile.ptr<cv::Vec3b>(y);
        for (int x = 0; x < FLOOR_PERIOD; ++x) {
            // Broad, smooth shading (no edges at the steering's scale), the stage's own pattern
            // and a fine grain that makes every patch of floor unlike its neighbours.
            const double broad = 5.0 * std::sin(k * x + 1.3 * stage) * std::cos(2 * k * y) + 3.0 * std::sin(k * (x + 2 * y) + 0.7);
            const int grain = static_cast<int>(hash_mix(x, y, 77 + stage) % 7) - 3;
            const FloorPixel f = stage == 0 ? library_floor(x, y) : stage == 1 ? plant_floor(x, y) : tower_floor(x, y);
            const cv::Scalar& base = f.seam ? pal.line : pal.floor;
            for (int ch = 0; ch < 3; ++ch) row[x][ch] = cv::saturate_cast<uchar>(base[ch] + broad + grain + f.shade);
        }
    }
    return tile;
}

// One cache per kind of sprite; rendering threads share them.
template <class Key, cv::Mat (*Make)(const Key&)>
const cv::Mat& cached(const Key& key) {
    static std::mutex mutex;
    static std::map<Key, cv::Mat> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Make(key)).first;
    return it->second;
}

cv::Mat make_gem(const GemKind& kind) {
    Pen p(14, 18);
    const cv::Scalar body = kind == GemKind::Blue ? c(40, 110, 240) : kind == GemKind::Cyan ? c(60, 225, 250) : c(230, 40, 50);
    p.gem(7, 9, 16, body);
    return p.finish();
}

cv::Mat make_chest(const bool& open) {
    // A wooden chest with a golden diamond pattern on its front; open, it shows its glow.
    Pen p(46, 40);
    const cv::Scalar wood = c(128, 70, 34), wood_dark = c(78, 40, 20), gold = c(240, 190, 60);
    p.rect(3, 16, 43, 38, wood);
    p.rect(3, 16, 43, 19, gold);
    p.rect(3, 35, 43, 38, gold);
    p.rect(3, 16, 6, 38, gold);
    p.rect(40, 16, 43, 38, gold);
    for (int i = 0; i < 4; ++i) p.gem(11 + 8 * i, 27, 10, gold);
    if (open) {
        p.poly({{3, 16}, {43, 16}, {39, 2}, {7, 2}}, wood_dark);
        p.rect(7, 12, 39, 16, c(255, 250, 190));
        p.line(7, 2, 39, 2, 2, gold);
    } else {
        p.poly({{3, 16}, {43, 16}, {41, 6}, {5, 6}}, wood);
        p.rect(5, 6, 41, 9, gold);
        p.rect(20, 12, 26, 21, c(250, 230, 120));
    }
    return p.finish();
}

cv::Mat make_arcana_chest(const int&) {
    Pen p(46, 40);
    const cv::Scalar body = c(104, 40, 150), dark = c(60, 20, 90), gold = c(240, 200, 80);
    p.rect(3, 16, 43, 38, body);
    p.poly({{3, 16}, {43, 16}, {41, 5}, {5, 5}}, dark);
    p.rect(3, 16, 43, 19, gold);
    p.rect(3, 35, 43, 38, gold);
    p.star(23, 27, 8, 3.5, 4, 45, gold);
    p.star(23, 10, 5, 2, 4, 0, c(250, 200, 255));
    return p.finish();
}

cv::Mat make_chicken(const int&) {
    Pen p(40, 34);
    p.ellipse(20, 27, 18, 6, 0, c(236, 236, 236));
    p.ellipse(17, 18, 13, 9, -20, c(200, 116, 46));
    p.ellipse(14, 15, 6, 3.5, -20, c(240, 178, 96));
    p.line(26, 20, 35, 12, 4, c(246, 240, 226));
    p.disc(36, 10, 3, c(246, 240, 226));
    p.disc(34, 8, 3, c(246, 240, 226));
    return p.finish();
}

cv::Mat make_coin(const bool& bag) {
    if (!bag) {
        Pen p(18, 18);
        p.disc(9, 9, 8, c(176, 120, 24));
        p.disc(9, 9, 6.5, c(250, 206, 60));
        p.rect(8, 5, 10, 13, c(200, 150, 30));
        p.disc(6.5, 6.5, 1.6, c(255, 250, 200));
        return p.finish();
    }
    Pen p(28, 28);
    p.ellipse(14, 18, 11, 9, 0, c(150, 100, 50));
    p.rect(10, 6, 18, 11, c(150, 100, 50));
    p.line(9, 10, 19, 10, 2, c(96, 60, 30));
    for (int i = 0; i < 3; ++i) p.disc(9 + 5 * i, 22 - (i % 2) * 2, 3.2, c(250, 206, 60));
    p.star(14, 17, 3.5, 1.5, 4, 45, c(255, 240, 150));
    return p.finish();
}

cv::Mat make_brazier(const int& frame) {
    // An iron bowl on three legs with a fire in it.
    Pen p(32, 48);
    const cv::Scalar iron = c(70, 66, 72), rim = c(120, 112, 110);
    p.line(16, 30, 16, 46, 2.6, iron);
    p.line(16, 38, 8, 47, 2.2, iron);
    p.line(16, 38, 24, 47, 2.2, iron);
    p.poly({{5, 24}, {27, 24}, {22, 33}, {10, 33}}, iron);
    p.rect(4, 22, 28, 25, rim);
    const double lick = frame == 0 ? 0.0 : 3.0;
    p.flame(16 - lick * 0.5, 13 + lick * 0.3, 11, c(240, 110, 30), c(255, 226, 110));
    p.flame(11 + lick, 18, 6, c(236, 90, 24), c(255, 200, 90));
    return p.finish();
}

cv::Mat make_floor_item(const std::string& name) {
    // The item's art, smaller, on a soft golden glow that makes it catch the eye.
    cv::Mat out(36, 36, CV_8UC4, cv::Scalar::all(0));
    cv::circle(out, {18, 18}, 17, cv::Scalar(60, 160, 200, 110), cv::FILLED);
    cv::Mat glow;
    cv::GaussianBlur(out, glow, cv::Size(7, 7), 2.0);
    const cv::Mat art = shrink_sprite(item_sprite(name), cv::Size(28, 28));
    blit(glow, art, {4, 4});  // colour only; the alpha below keeps the art opaque
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 28; ++x) {
            auto& px = glow.at<cv::Vec4b>(y + 4, x + 4);
            px[3] = std::max<uchar>(px[3], art.at<cv::Vec4b>(y, x)[3]);
        }
    }
    return glow;
}

cv::Mat make_character(const int& index) {
    const CharacterLook& look = character_look(index);
    auto s4 = [](const cv::Scalar& b) { return cv::Scalar(b[0], b[1], b[2], 255); };
    Pen p(36, 50);
    p.line(14, 38, 13, 49, 4, c(50, 40, 40));
    p.line(22, 38, 23, 49, 4, c(50, 40, 40));
    p.poly({{8, 40}, {11, 18}, {25, 18}, {28, 40}}, s4(look.robe));
    p.rect(11, 26, 25, 29, s4(look.accent));
    p.disc(18, 12, 8, s4(look.skin));
    p.poly({{9, 12}, {10, 3}, {18, 1}, {26, 3}, {27, 12}, {24, 7}, {12, 7}}, s4(look.hair));
    p.disc(15, 13, 1.3, c(20, 20, 30));
    p.disc(21, 13, 1.3, c(20, 20, 30));
    p.line(28, 20, 34, 34, 2.5, s4(look.accent));
    return p.finish();
}

}  // namespace

const StagePalette& stage_palette(int stage) {
    static const std::array<StagePalette, 3> palettes{{
        {rgb(112, 90, 72), rgb(100, 79, 63), rgb(120, 72, 40)},
        {rgb(118, 122, 126), rgb(106, 110, 116), rgb(150, 150, 156)},
        {rgb(86, 80, 96), rgb(74, 68, 84), rgb(120, 112, 128)},
    }};
    return palettes[static_cast<size_t>(std::clamp(stage, 0, 2))];
}

const cv::Mat& floor_tile(int stage) {
    return cached<int, make_floor>(std::clamp(stage, 0, 2));
}

void paint_floor(cv::Mat& dst, int stage, cv::Point origin) {
    const cv::Mat& tile = floor_tile(stage);
    auto wrap = [](int v) { return ((v % FLOOR_PERIOD) + FLOOR_PERIOD) % FLOOR_PERIOD; };
    for (int y = 0; y < dst.rows;) {
        const int ty = wrap(origin.y + y);
        const int h = std::min(FLOOR_PERIOD - ty, dst.rows - y);
        for (int x = 0; x < dst.cols;) {
            const int tx = wrap(origin.x + x);
            const int w = std::min(FLOOR_PERIOD - tx, dst.cols - x);
            tile(cv::Rect(tx, ty, w, h)).copyTo(dst(cv::Rect(x, y, w, h)));
            x += w;
        }
        y += h;
    }
}

const cv::Mat& gem_sprite(GemKind kind) { return cached<GemKind, make_gem>(kind); }
const cv::Mat& chest_sprite(bool open) { return cached<bool, make_chest>(open); }
const cv::Mat& arcana_chest_sprite() { return cached<int, make_arcana_chest>(0); }
const cv::Mat& coin_sprite(bool bag) { return cached<bool, make_coin>(bag); }
const cv::Mat& brazier_sprite(int frame) { return cached<int, make_brazier>(frame & 1); }
const cv::Mat& chicken_sprite() { return cached<int, make_chicken>(0); }
const cv::Mat& floor_item_sprite(const std::string& name) { return cached<std::string, make_floor_item>(name); }
const cv::Mat& character_sprite(int character) { return cached<int, make_character>(std::clamp(character, 0, 15)); }

const CharacterLook& character_look(int character) {
    // robe, hair, skin, accent (red, green, blue as written)
    static const std::array<CharacterLook, 16> looks{{
        {rgb(170, 40, 40), rgb(60, 40, 30), rgb(236, 196, 160), rgb(230, 200, 80)},
        {rgb(60, 90, 200), rgb(240, 220, 120), rgb(240, 206, 176), rgb(250, 250, 250)},
        {rgb(240, 240, 250), rgb(250, 200, 120), rgb(244, 214, 186), rgb(120, 180, 250)},
        {rgb(90, 110, 60), rgb(40, 30, 20), rgb(220, 176, 140), rgb(200, 200, 200)},
        {rgb(200, 90, 40), rgb(230, 230, 230), rgb(232, 196, 160), rgb(250, 120, 40)},
        {rgb(80, 40, 120), rgb(40, 30, 60), rgb(236, 200, 170), rgb(180, 120, 250)},
        {rgb(120, 110, 100), rgb(240, 240, 240), rgb(230, 196, 160), rgb(180, 180, 190)},
        {rgb(100, 140, 90), rgb(230, 230, 220), rgb(236, 210, 180), rgb(200, 240, 160)},
        {rgb(250, 250, 240), rgb(160, 80, 40), rgb(236, 204, 170), rgb(250, 210, 60)},
        {rgb(60, 60, 70), rgb(240, 170, 60), rgb(232, 196, 160), rgb(200, 80, 80)},
        {rgb(40, 150, 150), rgb(20, 20, 20), rgb(220, 170, 130), rgb(240, 240, 240)},
        {rgb(230, 130, 180), rgb(250, 230, 150), rgb(244, 214, 190), rgb(250, 250, 250)},
        {rgb(220, 200, 60), rgb(120, 60, 30), rgb(226, 186, 150), rgb(60, 160, 220)},
        {rgb(40, 120, 60), rgb(200, 120, 60), rgb(240, 210, 180), rgb(240, 220, 120)},
        {rgb(150, 60, 150), rgb(240, 200, 230), rgb(244, 220, 200), rgb(250, 160, 200)},
        {rgb(180, 140, 90), rgb(90, 50, 30), rgb(230, 190, 150), rgb(90, 200, 120)},
    }};
    return looks[static_cast<size_t>(std::clamp(character, 0, 15))];
}

void paint_obstacle(cv::Mat& dst, const Obstacle& obstacle, cv::Point at, int stage) {
    const cv::Rect rect(at, cv::Size(static_cast<int>(obstacle.rect.width), static_cast<int>(obstacle.rect.height)));
    const cv::Rect clip = rect & cv::Rect(0, 0, dst.cols, dst.rows);
    if (clip.empty()) return;
    const StagePalette& pal = stage_palette(stage);
    const cv::Scalar dark = pal.furniture * 0.55;
    const int wx = static_cast<int>(std::floor(obstacle.rect.x)), wy = static_cast<int>(std::floor(obstacle.rect.y));
    switch (obstacle.kind) {
        case ObstacleKind::Bookshelf: {
            dst(clip).setTo(dark);
            // Shelves of 40 pixels with book spines whose colours depend on their world place.
            for (int row = 0; row * 40 < rect.height; ++row) {
                const int y0 = rect.y + row * 40 + 4, y1 = std::min(rect.y + row * 40 + 36, rect.y + rect.height - 2);
                int x = rect.x + 4;
                for (int book = 0; x < rect.x + rect.width - 4; ++book) {
                    const std::uint64_t h = hash_mix(wx + book, wy + row, 31);
                    const int w = 6 + static_cast<int>(h % 6);
                    const int top = y0 + static_cast<int>((h >> 8) % 8);
                    static const std::array<cv::Scalar, 6> spines{rgb(150, 40, 40), rgb(40, 90, 60), rgb(60, 60, 120),
                                                                  rgb(160, 120, 50), rgb(110, 50, 90), rgb(70, 90, 90)};
                    const cv::Rect r(x, top, std::min(w, rect.x + rect.width - 4 - x), y1 - top);
                    cv::rectangle(dst, r & clip, spines[(h >> 16) % spines.size()], cv::FILLED);
                    x += w + 1;
                }
                cv::rectangle(dst, cv::Rect(rect.x, rect.y + row * 40 + 36, rect.width, 4) & clip, pal.furniture, cv::FILLED);
            }
            cv::rectangle(dst, rect, pal.furniture, 4);
            break;
        }
        case ObstacleKind::Table: {
            // A long table: planks, and jugs and cans standing on it where its place says.
            dst(clip).setTo(pal.furniture);
            for (int y = 10; y < rect.height - 4; y += 14) {
                cv::line(dst, {rect.x + 3, rect.y + y}, {rect.x + rect.width - 4, rect.y + y}, pal.furniture * 0.8, 1);
            }
            cv::rectangle(dst, rect, dark, 3);
            for (int i = 0; 24 + i * 46 < rect.width - 20; ++i) {
                const std::uint64_t h = hash_mix(wx + i, wy, 57);
                if (h % 3 == 0) continue;
                const cv::Point c(rect.x + 24 + i * 46 + static_cast<int>(h % 11), rect.y + rect.height / 2);
                const cv::Scalar body = h % 2 ? rgb(236, 236, 228) : rgb(170, 180, 196);
                cv::ellipse(dst, c + cv::Point(0, 8), cv::Size(11, 5), 0, 0, 360, body * 0.7, cv::FILLED);
                cv::rectangle(dst, cv::Rect(c.x - 11, c.y - 12, 22, 20) & clip, body, cv::FILLED);
                cv::ellipse(dst, c - cv::Point(0, 12), cv::Size(11, 5), 0, 0, 360, body * 1.05, cv::FILLED);
                cv::line(dst, c + cv::Point(-11, -2), c + cv::Point(10, -2), rgb(200, 60, 60), 2);  // not blue: blue is for gems
            }
            break;
        }
        case ObstacleKind::Wall: {
            dst(clip).setTo(dark);
            for (int y = 0; y < rect.height; y += 20) {
                const int shift = ((wy + y) / 20) % 2 == 0 ? 0 : 20;
                for (int x = -shift; x < rect.width; x += 40) {
                    cv::rectangle(dst, cv::Rect(rect.x + x + 1, rect.y + y + 1, 38, 18) & clip, pal.furniture, cv::FILLED);
                }
            }
            break;
        }
        case ObstacleKind::Pillar: {
            dst(clip).setTo(pal.furniture);
            for (int x = 6; x < rect.width - 4; x += 10) {
                cv::line(dst, {rect.x + x, rect.y + 4}, {rect.x + x, rect.y + rect.height - 5}, dark, 2);
            }
            cv::rectangle(dst, rect, dark, 3);
            break;
        }
    }
}

}  // namespace brakken::sim
