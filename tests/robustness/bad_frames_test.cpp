// Generated frames of every kind a capture can go wrong with, through every recogniser: each
// answers in its range, and none raises. The frames are noise, flat colours, stripes, the
// simulator's screens with rectangles overwritten, shifted, with channels swapped, scaled,
// frames of wrong sizes and of other channel counts and depths, views into larger pictures,
// and the empty frame of a minimised window.
//
// The counts come from the environment, so that the long run can be repeated as it was made:
//   BRAKKEN_BAD_FRAMES=105000 BRAKKEN_BAD_FRAMES_EXPENSIVE=4500 build/bin/bad_frames_tests
// BRAKKEN_BAD_FRAMES frames go through the cheap recognisers (pop-up and screen tests, HP, maps,
// direction choice); every frame up to BRAKKEN_BAD_FRAMES_EXPENSIVE also goes through the
// expensive ones (live-frame chest and food search, option icons, inventory, pause map).
// BRAKKEN_BAD_FRAMES_SEED changes the frames. The time spent in each recogniser is printed.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "core/paths.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "mapsearch/gamemap.hpp"
#include "mapsearch/mapnav.hpp"
#include "recognition/perceive.hpp"
#include "sim/sim.hpp"
#include "steering/direction_choice.hpp"
#include "steering/maps.hpp"

namespace brakken {
namespace {

constexpr double SCORE_SLACK = 1e-4;  // correlation scores are single-precision sums

long env_count(const char* name, long fallback) {
    const std::string text = core::env_utf8(name);
    if (text.empty()) return fallback;
    return std::strtol(text.c_str(), nullptr, 10);
}

// ---- the frames ----------------------------------------------------------------------------

struct Frame {
    std::string kind;
    cv::Mat bgr;  // any size, type and layout; the RGB frame is made from it where it can be
};

class FrameMaker {
public:
    explicit FrameMaker(std::uint64_t seed) : rng_(seed) {
        for (std::size_t i = 0; i < sim::all_screens().size(); ++i)
            screens_.push_back(sim::render(sim::sample_state(sim::all_screens()[i], seed + i)));
        // Noise is cut from one large field, and full-size frames of other types are made once:
        // filling 1600 x 900 pictures anew for every frame would cost more than the recognisers.
        fine_noise_.create(1300, 2300, CV_8UC3);
        rng_.fill(fine_noise_, cv::RNG::UNIFORM, 0, 256);
        for (int grain : {3, 9, 27}) {
            cv::Mat small(1300 / grain + 1, 2300 / grain + 1, CV_8UC3), coarse;
            rng_.fill(small, cv::RNG::UNIFORM, 0, 256);
            cv::resize(small, coarse, fine_noise_.size(), 0, 0, cv::INTER_NEAREST);
            coarse_noise_.push_back(coarse);
        }
        const cv::Mat& s = screens_[static_cast<std::size_t>(rng_.uniform(0, static_cast<int>(screens_.size())))];
        cv::Mat grey, bgra, two;
        cv::cvtColor(s, grey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(s, bgra, cv::COLOR_BGR2BGRA);
        cv::mixChannels(std::vector<cv::Mat>{s}, std::vector<cv::Mat>{two = cv::Mat(s.size(), CV_8UC2)}, {0, 0, 2, 1});
        full_wrong_types_ = {grey, bgra, two};
        for (int depth : {CV_16U, CV_16S, CV_32F, CV_64F, CV_8S}) {
            cv::Mat m;
            s.convertTo(m, CV_MAKETYPE(depth, 3), depth == CV_32F || depth == CV_64F ? 1.0 / 255 : 1.0);
            full_wrong_types_.push_back(m);
        }
    }

    Frame next() {
        static const std::vector<std::pair<const char*, Frame (FrameMaker::*)()>> kinds{
            {"noise", &FrameMaker::noise},         {"flat", &FrameMaker::flat},
            {"stripes", &FrameMaker::stripes},     {"overwritten", &FrameMaker::overwritten},
            {"shifted", &FrameMaker::shifted},     {"swapped", &FrameMaker::swapped},
            {"scaled", &FrameMaker::scaled},       {"wrong size", &FrameMaker::wrong_size},
            {"wrong type", &FrameMaker::wrong_type}, {"view", &FrameMaker::view},
            {"empty", &FrameMaker::empty},
        };
        const auto& [name, make] = kinds[static_cast<std::size_t>(rng_.uniform(0, static_cast<int>(kinds.size())))];
        Frame f = (this->*make)();
        f.kind = name;
        return f;
    }

private:
    const cv::Mat& screen() { return screens_[static_cast<std::size_t>(rng_.uniform(0, static_cast<int>(screens_.size())))]; }
    cv::Scalar colour() { return {double(rng_.uniform(0, 256)), double(rng_.uniform(0, 256)), double(rng_.uniform(0, 256))}; }

    // A piece of a noise field: fine, or coarse with blobs of a pip's or an icon's size.
    cv::Mat noise_piece(cv::Size size) {
        const int pick = rng_.uniform(0, 2) == 0 ? 0 : rng_.uniform(1, 4);
        const cv::Mat& field = pick == 0 ? fine_noise_ : coarse_noise_[static_cast<std::size_t>(pick - 1)];
        size.width = std::min(size.width, field.cols);
        size.height = std::min(size.height, field.rows);
        const cv::Point at(rng_.uniform(0, field.cols - size.width + 1), rng_.uniform(0, field.rows - size.height + 1));
        return field(cv::Rect(at, size));
    }
    // Full-size frames are drawn into one buffer kept from frame to frame, as the grabber keeps
    // its own: a fresh picture each time would cost more than the recognisers.
    cv::Mat& buffer() {
        work_.create(900, 1600, CV_8UC3);
        return work_;
    }
    Frame noise() {
        noise_piece({1600, 900}).copyTo(buffer());
        return {"", work_};
    }
    Frame flat() { return {"", buffer().setTo(colour())}; }
    Frame stripes() {
        cv::Mat m = buffer().setTo(colour());
        const int period = rng_.uniform(2, 200), width = rng_.uniform(1, period);
        const bool across = rng_.uniform(0, 2) == 0;
        const cv::Scalar c = colour();
        for (int at = rng_.uniform(0, period); at < (across ? m.rows : m.cols); at += period) {
            const cv::Rect band = across ? cv::Rect(0, at, m.cols, width) : cv::Rect(at, 0, width, m.rows);
            m(band & cv::Rect(0, 0, m.cols, m.rows)).setTo(c);
        }
        return {"", m};
    }
    Frame overwritten() {
        cv::Mat m = buffer();
        screen().copyTo(m);
        for (int n = rng_.uniform(1, 12); n > 0; --n) {
            const int x = rng_.uniform(0, m.cols), y = rng_.uniform(0, m.rows);
            const cv::Rect r = cv::Rect(x, y, rng_.uniform(1, 500), rng_.uniform(1, 300)) & cv::Rect(0, 0, m.cols, m.rows);
            if (rng_.uniform(0, 2) == 0) m(r).setTo(colour());
            else noise_piece(r.size()).copyTo(m(r));
        }
        return {"", m};
    }
    Frame shifted() {
        const cv::Mat& s = screen();
        cv::Mat& m = buffer();
        const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, rng_.uniform(-60, 61), 0, 1, rng_.uniform(-60, 61));
        cv::warpAffine(s, m, shift, s.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, colour());
        return {"", m};
    }
    Frame swapped() {
        const cv::Mat& s = screen();
        const int other = rng_.uniform(1, 3);
        const std::vector<int> from_to{0, other, other, 0, 3 - other, 3 - other};
        cv::mixChannels(std::vector<cv::Mat>{s}, std::vector<cv::Mat>{buffer()}, from_to);
        return {"", work_};
    }
    // The picture scaled, on a frame of the right size: a window drawn at another scale.
    Frame scaled() {
        const cv::Mat& s = screen();
        const double f = rng_.uniform(0.5, 1.6);
        cv::resize(s, resized_, cv::Size(), f, f, cv::INTER_LINEAR);
        const cv::Mat& resized = resized_;
        cv::Mat m = buffer().setTo(colour());
        const cv::Rect both = cv::Rect(0, 0, resized.cols, resized.rows) & cv::Rect(0, 0, m.cols, m.rows);
        resized(both).copyTo(m(both));
        return {"", m};
    }
    Frame wrong_size() {
        static const std::vector<cv::Size> sizes{{1, 1},     {2, 900},    {1600, 1},   {1599, 900}, {1600, 899},
                                                 {1601, 901}, {800, 450}, {1920, 1080}, {3200, 1800}, {50, 3000}};
        const cv::Size size = rng_.uniform(0, 3) == 0
                                  ? cv::Size(rng_.uniform(1, 2000), rng_.uniform(1, 1200))
                                  : sizes[static_cast<std::size_t>(rng_.uniform(0, static_cast<int>(sizes.size())))];
        cv::resize(screen(), resized_, size, 0, 0, cv::INTER_AREA);
        return {"", resized_};
    }
    // Other channel counts and depths: a screen at full size, or noise of any size.
    Frame wrong_type() {
        if (rng_.uniform(0, 2) == 0)
            return {"", full_wrong_types_[static_cast<std::size_t>(rng_.uniform(0, static_cast<int>(full_wrong_types_.size())))]};
        static const std::vector<int> types{CV_8UC1, CV_8UC2, CV_8UC4, CV_16UC3, CV_16SC3, CV_32FC3, CV_64FC3, CV_8SC3, CV_32SC1};
        const int type = types[static_cast<std::size_t>(rng_.uniform(0, static_cast<int>(types.size())))];
        cv::Mat m(rng_.uniform(1, 300), rng_.uniform(1, 500), type);
        rng_.fill(m, cv::RNG::UNIFORM, 0, 256);
        return {"", m};
    }
    // A window into a larger picture: rows that do not follow each other in memory.
    Frame view() {
        big_.create(1000, 1800, CV_8UC3);
        big_.setTo(colour());
        screen().copyTo(big_(cv::Rect(100, 50, 1600, 900)));
        return {"", big_(cv::Rect(rng_.uniform(0, 201), rng_.uniform(0, 101), 1600, 900))};
    }
    Frame empty() { return {"", cv::Mat()}; }

    cv::RNG rng_;
    std::vector<cv::Mat> screens_;
    cv::Mat fine_noise_;
    std::vector<cv::Mat> coarse_noise_;
    std::vector<cv::Mat> full_wrong_types_;
    cv::Mat work_, resized_, big_;
};

// ---- the checks ----------------------------------------------------------------------------

// Failures by recogniser and frame kind, with the first message of each.
class Findings {
public:
    void fail(const std::string& recogniser, const std::string& kind, const std::string& what) {
        if (seen_.insert(recogniser + "|" + kind).second) ADD_FAILURE() << recogniser << " on a " << kind << " frame: " << what;
    }
    // Runs one recogniser; anything it raises is a finding. Its time is added to its total.
    void run(const std::string& recogniser, const std::string& kind, const std::function<void()>& call) {
        const auto start = std::chrono::steady_clock::now();
        try {
            call();
        } catch (const std::exception& e) {
            fail(recogniser, kind, std::string("raised ") + e.what());
        } catch (...) {
            fail(recogniser, kind, "raised something that is not an exception");
        }
        seconds_[recogniser] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const std::map<std::string, double>& seconds() const { return seconds_; }
    void expect(bool ok, const std::string& recogniser, const std::string& kind, const std::string& what) {
        if (!ok) fail(recogniser, kind, what);
    }

private:
    std::set<std::string> seen_;
    std::map<std::string, double> seconds_;
};

bool in_range(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

bool unit_vector(steering::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::abs(std::hypot(v.x, v.y) - 1.0) < 1e-6; }

bool a_direction(steering::Dir d) {
    for (const auto& e : steering::DIRECTIONS)
        if (d == e.dir) return true;
    return false;
}

bool inside(cv::Point2d p, const cv::Mat& frame) {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0 && p.y >= 0 && p.x <= frame.cols && p.y <= frame.rows;
}

void cheap_recognisers(const Frame& f, Findings& out) {
    const BgrFrame frame(f.bgr);
    // The agent converts each tick's frame once; a frame it cannot convert goes as it is.
    RgbFrame rgb(f.bgr);
    if (f.bgr.type() == CV_8UC3) rgb = to_rgb(frame);
    using namespace recognition;
    const auto& kind = f.kind;

    out.run("pop-up tests", kind, [&] {
        const int boxes = count_option_boxes(rgb);
        out.expect(boxes >= 0 && boxes <= 4, "count_option_boxes", kind, std::to_string(boxes) + " boxes");
        for (const ScreenTest& t : POPUP_TESTS) (void)t.test(rgb);
        (void)has_resource_buttons(rgb);
        for (int i = 0; i < 4; ++i) {
            (void)has_evo_marker(rgb, i);
            const std::string_view k = classify_option_kind(rgb, i);
            out.expect(k == "always" || k == "normal", "classify_option_kind", kind, std::string(k));
        }
    });
    out.run("screen tests", kind, [&] {
        for (const ScreenTest& t : SCREEN_TESTS) (void)t.test(rgb);
        const int icons = count_owned_arcana_icons(rgb);
        out.expect(icons >= 0, "count_owned_arcana_icons", kind, std::to_string(icons));
    });
    double hp = 1.0;
    out.run("hp_ratio", kind, [&] {
        hp = hp_ratio(rgb);
        out.expect(in_range(hp, 0.0, 1.0), "hp_ratio", kind, std::to_string(hp));
    });
    out.run("maps and direction choice", kind, [&] {
        const steering::ThreatGemMaps m = steering::maps(frame);
        for (const auto* map : {&m.threat, &m.gems}) {
            float top = 0.0f;
            for (const auto& row : *map)
                for (float v : row) {
                    out.expect(in_range(v, 0.0, 1.0), "maps", kind, "a cell of " + std::to_string(v));
                    top = std::max(top, v);
                }
            out.expect(top == 0.0f || top == 1.0f, "maps", kind, "largest cell " + std::to_string(top));
        }
        out.expect(in_range(steering::danger_level(m.threat), 0.0, 1.0), "danger_level", kind, "out of [0, 1]");
        const auto [v, info] = steering::desired_vector(m.threat, m.gems, std::nullopt, std::nullopt, std::nullopt, hp);
        out.expect(std::isfinite(v.x) && std::isfinite(v.y), "desired_vector", kind, "a vector that is not finite");
        out.expect(in_range(info.danger, 0.0, 1.0), "desired_vector", kind, "danger out of [0, 1]");
        const auto dir = steering::quantize(v.x, v.y);
        out.expect(!dir || a_direction(*dir), "quantize", kind, "not a direction");
        for (const auto& d : steering::DIRECTIONS)
            out.expect(in_range(steering::direction_threat(m.threat, d.dir), 0.0, 1e6), "direction_threat", kind,
                       std::string(d.name));
        out.expect(a_direction(steering::safest_direction(m.threat)), "safest_direction", kind, "not a direction");
    });
}

// A few of the pack's icons: the frames are under test here, not the number of templates.
items::TemplateMap every_fifth(const items::TemplateMap& all) {
    items::TemplateMap some;
    for (std::size_t i = 0; i < all.size(); i += 5) some.push_back(all[i]);
    return some;
}

struct Pack {
    items::TemplateMap icons = every_fifth(items::load_templates());
    items::TemplateMap merged =
        items::merge_templates(icons, every_fifth(items::load_templates(core::data_path(items::INVENTORY_TEMPLATE_DIR))));
};

void expensive_recognisers(const Frame& f, const Pack& pack, Findings& out) {
    const BgrFrame frame(f.bgr);
    const auto& kind = f.kind;
    out.run("live-frame finder", kind, [&] {
        if (const auto c = mapsearch::chest_direction(frame)) {
            out.expect(unit_vector(c->direction) && inside(c->chest, f.bgr) && c->distance >= 0 && c->count >= 1 &&
                           in_range(c->score, -1.0, 1.0 + SCORE_SLACK),
                       "chest_direction", kind, "a bearing out of range");
        }
        if (const auto p = mapsearch::pickup_direction(frame)) {
            out.expect(unit_vector(p->direction) && inside(p->pos, f.bgr) && p->distance >= 0 && p->count >= 1 &&
                           in_range(p->score, -1.0, 1.0 + SCORE_SLACK),
                       "pickup_direction", kind, "a bearing out of range");
        }
    });
    out.run("identify_all", kind, [&] {
        const auto options = items::identify_all(frame, 4, pack.icons);
        out.expect(options.size() == 4, "identify_all", kind, std::to_string(options.size()) + " records");
        for (const auto& o : options) {
            out.expect(in_range(o.score, -1.0, 1.0 + SCORE_SLACK), "identify_all", kind, "score " + std::to_string(o.score));
            out.expect(!o.name || o.score >= items::MATCH_THRESHOLD, "identify_all", kind, "a name below the threshold");
            out.expect(o.pos.has_value() == (o.score > -1.0), "identify_all", kind, "a position without a match");
        }
    });
    out.run("parse_inventory", kind, [&] {
        for (const auto& item : items::parse_inventory(frame, pack.merged, 0.6)) {
            out.expect(item.level >= 1 && item.shelf >= 0 && item.col >= -1, "parse_inventory", kind, "level, shelf or column");
            out.expect(item.score && in_range(*item.score, -1.0, 1.0 + SCORE_SLACK), "parse_inventory", kind, "score");
            out.expect(!item.name || *item.score >= 0.6, "parse_inventory", kind, "a name below the threshold");
            const auto& b = *item.icon_box;
            out.expect(b[2] - b[0] == 34 && b[3] - b[1] == 34, "parse_inventory", kind, "an icon box that is not 34 x 34");
        }
    });
    out.run("pause-map finder", kind, [&] {
        const auto items = mapsearch::find_map_items(frame);
        const auto pickups = mapsearch::find_map_pickups(frame);
        for (const auto* hits : {&items, &pickups})
            for (const auto& h : *hits)
                out.expect(inside(h.pos, f.bgr) && h.distance >= 0 && in_range(h.score, -1.0, 1.0 + SCORE_SLACK),
                           "find_map_items/pickups", kind, "a hit out of range");
        if (const auto c = mapsearch::map_chest_direction(frame))
            out.expect(unit_vector(c->direction) && inside(c->chest, f.bgr) && in_range(c->score, -1.0, 1.0 + SCORE_SLACK),
                       "mapsearch::map_chest_direction", kind, "a bearing out of range");
    });
}

TEST(BadFrames, EveryRecogniserAnswersInItsRangeAndNeverRaises) {
    const long cheap = env_count("BRAKKEN_BAD_FRAMES", 3000);
    const long expensive = env_count("BRAKKEN_BAD_FRAMES_EXPENSIVE", 100);
    const auto seed = static_cast<std::uint64_t>(env_count("BRAKKEN_BAD_FRAMES_SEED", 30));
    const Pack pack;
    ASSERT_FALSE(pack.icons.empty()) << "the simulator's template pack is not in the data folder";

    FrameMaker maker(seed);
    Findings findings;
    std::map<std::string, long> kinds;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < std::max(cheap, expensive); ++i) {
        Frame f;
        findings.run("(making the frames)", "", [&] { f = maker.next(); });
        ++kinds[f.kind];
        if (i < cheap) cheap_recognisers(f, findings);
        if (i < expensive) expensive_recognisers(f, pack, findings);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string tally;
    for (const auto& [k, n] : kinds) tally += " " + k + " " + std::to_string(n);
    RecordProperty("frames", std::to_string(std::max(cheap, expensive)));
    std::printf("%ld frames through the cheap recognisers, %ld through the expensive ones, in %.1f s;%s\n", cheap,
                expensive, seconds, tally.c_str());
    for (const auto& [name, s] : findings.seconds()) std::printf("  %-26s %7.1f s\n", name.c_str(), s);
    EXPECT_EQ(kinds.size(), 11u) << "every kind of frame comes up";
}

}  // namespace
}  // namespace brakken
