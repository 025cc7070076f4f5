// Tables and pictures of played runs. Charts are drawn with OpenCV so they need no display;
// Korean captions go through the FreeType font of the map labels.

#include "play/play_report.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "mapsearch/korean_text.hpp"

namespace brakken::play {

namespace {

const std::vector<Player> PLAYERS{Player::Brakken, Player::Random, Player::Still};

cv::Scalar player_colour(Player p) {
    switch (p) {
        case Player::Brakken: return {60, 160, 40};
        case Player::Random: return {40, 120, 230};
        case Player::Still: return {150, 150, 150};
    }
    return {0, 0, 0};
}

struct Totals {
    int runs = 0;
    double survival = 0.0;
    double level = 0.0;
    double kills = 0.0;
    double chests = 0.0;
    int evolved = 0;  // runs with at least one evolution
    int cleared = 0;
    double mean(double sum) const { return runs ? sum / runs : 0.0; }
};

std::map<Player, Totals> totals_of(const std::vector<PlayRecord>& records) {
    std::map<Player, Totals> t;
    for (const PlayRecord& r : records) {
        Totals& x = t[r.player];
        ++x.runs;
        x.survival += r.survival;
        x.level += r.level;
        x.kills += r.kills;
        x.chests += r.chests;
        x.evolved += r.evolutions > 0 ? 1 : 0;
        x.cleared += r.cleared ? 1 : 0;
    }
    return t;
}

void text(cv::Mat& img, const std::string& s, cv::Point at, double scale = 0.5, cv::Scalar colour = {30, 30, 30}) {
    cv::putText(img, s, at, cv::FONT_HERSHEY_SIMPLEX, scale, colour, 1, cv::LINE_AA);
}

// The axes of one panel: a frame, ticks every `step` on the value axis with their numbers.
void value_axis(cv::Mat& img, cv::Rect area, double top, double step, const std::string& unit) {
    cv::rectangle(img, area, {90, 90, 90}, 1);
    for (double v = 0; v <= top + 1e-9; v += step) {
        const int y = area.y + area.height - static_cast<int>(v / top * area.height);
        cv::line(img, {area.x - 4, y}, {area.x + area.width, y}, {225, 225, 225}, 1);
        text(img, fmt::format("{:g}", v), {area.x - 46, y + 5}, 0.42);
    }
    text(img, unit, {area.x, area.y - 8}, 0.5);
}

double nice_step(double top) {
    for (double s : {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 500.0, 1000.0})
        if (top / s <= 8) return s;
    return top / 8;
}

void bars(cv::Mat& img, cv::Rect area, const std::vector<std::uint64_t>& seeds, const std::vector<PlayRecord>& records,
          double top, double (*value)(const PlayRecord&)) {
    const double group = static_cast<double>(area.width) / std::max<std::size_t>(seeds.size(), 1);
    const double bar = group * 0.8 / PLAYERS.size();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const double x0 = area.x + i * group + group * 0.1;
        for (std::size_t p = 0; p < PLAYERS.size(); ++p) {
            for (const PlayRecord& r : records) {
                if (r.seed != seeds[i] || r.player != PLAYERS[p]) continue;
                const int h = static_cast<int>(std::min(value(r), top) / top * area.height);
                const int bx = static_cast<int>(x0 + p * bar);
                cv::rectangle(img, cv::Rect(bx, area.y + area.height - h, std::max(1, static_cast<int>(bar) - 2), h),
                              player_colour(r.player), cv::FILLED);
                if (r.cleared) text(img, "*", {bx + 1, area.y + area.height - h - 3}, 0.6, {0, 0, 0});
            }
        }
        text(img, fmt::format("{}", seeds[i]), {static_cast<int>(x0 + group * 0.3), area.y + area.height + 18}, 0.45);
    }
}

}  // namespace

std::string markdown_table(const std::vector<PlayRecord>& records, double stage_seconds) {
    std::string out = fmt::format("Stage length {:g} s (a run that lasts it clears the stage).\n\n", stage_seconds);
    out += "| seed | player | survival (s) | level | kills | chests | evolutions | deaths | stage cleared |\n";
    out += "|---:|---|---:|---:|---:|---:|---:|---:|---|\n";
    for (const PlayRecord& r : records) {
        out += fmt::format("| {} | {} | {:.1f} | {} | {} | {} | {} | {} | {} |\n", r.seed, player_name(r.player),
                           r.survival, r.level, r.kills, r.chests, r.evolutions, r.deaths,
                           !r.run_started ? "no run" : r.cleared ? "yes" : "no");
    }
    const auto t = totals_of(records);
    out += "\n| player | runs | mean survival (s) | mean level | mean kills | mean chests | runs with an evolution | "
           "stages cleared |\n";
    out += "|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (Player p : PLAYERS) {
        if (!t.contains(p)) continue;
        const Totals& x = t.at(p);
        out += fmt::format("| {} | {} | {:.1f} | {:.1f} | {:.0f} | {:.1f} | {} | {} |\n", player_name(p), x.runs,
                           x.mean(x.survival), x.mean(x.level), x.mean(x.kills), x.mean(x.chests), x.evolved,
                           x.cleared);
    }
    if (t.contains(Player::Brakken) && t.contains(Player::Random)) {
        const Totals& b = t.at(Player::Brakken);
        const Totals& r = t.at(Player::Random);
        const double ratio = r.mean(r.survival) > 0 ? b.mean(b.survival) / r.mean(r.survival) : 0.0;
        out += fmt::format(
            "\nBrakken survives {:.2f} times as long as the random baseline on average (target: at least 3); "
            "it evolved a weapon in {} of {} runs (target: at least half) and cleared the stage in {} "
            "(target: some).\n",
            ratio, b.evolved, b.runs, b.cleared);
    }
    return out;
}

cv::Mat play_chart(const std::vector<PlayRecord>& records, double stage_seconds) {
    std::vector<std::uint64_t> seeds;
    int top_level = 5;
    for (const PlayRecord& r : records) {
        if (std::find(seeds.begin(), seeds.end(), r.seed) == seeds.end()) seeds.push_back(r.seed);
        top_level = std::max(top_level, r.level + 1);
    }
    cv::Mat img(760, 1200, CV_8UC3, cv::Scalar(255, 255, 255));
    text(img, "Survival and level per seed (* = stage cleared)", {70, 30}, 0.65);
    const cv::Rect upper(80, 70, 1080, 330);
    const cv::Rect lower(80, 470, 1080, 220);
    const double top_survival = stage_seconds * 1.05;
    value_axis(img, upper, top_survival, nice_step(top_survival), "survival (s)");
    const int stage_y = upper.y + upper.height - static_cast<int>(stage_seconds / top_survival * upper.height);
    cv::line(img, {upper.x, stage_y}, {upper.x + upper.width, stage_y}, {0, 0, 200}, 1, cv::LINE_AA);
    text(img, "stage length", {upper.x + 6, stage_y - 5}, 0.45, {0, 0, 200});
    bars(img, upper, seeds, records, top_survival, [](const PlayRecord& r) { return r.survival; });
    value_axis(img, lower, top_level, nice_step(top_level), "level reached");
    bars(img, lower, seeds, records, top_level, [](const PlayRecord& r) { return static_cast<double>(r.level); });
    text(img, "seed", {upper.x + upper.width / 2, lower.y + lower.height + 38}, 0.5);
    int lx = 820;
    for (Player p : PLAYERS) {
        cv::rectangle(img, cv::Rect(lx, 18, 16, 16), player_colour(p), cv::FILLED);
        text(img, player_name(p), {lx + 22, 31}, 0.5);
        lx += 115;
    }
    return img;
}

cv::Mat contact_sheet(const std::vector<Moment>& moments, int columns) {
    const int thumb_w = 360, thumb_h = 203, caption_h = 70, pad = 10;
    const int n = static_cast<int>(moments.size());
    const int rows = std::max(1, (n + columns - 1) / columns);
    cv::Mat sheet(pad + rows * (thumb_h + caption_h + pad), pad + columns * (thumb_w + pad), CV_8UC3,
                  cv::Scalar(245, 245, 245));
    if (n == 0) mapnav::put_korean(sheet, "이 주행에는 레벨업도 상자도 사망도 없었습니다", {pad, pad}, {0, 0, 0}, 18);
    for (int i = 0; i < n; ++i) {
        const Moment& m = moments[static_cast<std::size_t>(i)];
        const cv::Point at(pad + (i % columns) * (thumb_w + pad), pad + (i / columns) * (thumb_h + caption_h + pad));
        const cv::Rect box(at.x, at.y, thumb_w, thumb_h);
        if (!m.picture.empty()) {
            cv::Mat thumb;
            cv::resize(m.picture, thumb, box.size(), 0, 0, cv::INTER_AREA);
            thumb.copyTo(sheet(box));
        }
        const cv::Scalar frame = m.kind == "death" ? cv::Scalar(0, 0, 200)
                                 : m.kind == "chest" ? cv::Scalar(0, 170, 230)
                                                     : cv::Scalar(60, 160, 40);
        cv::rectangle(sheet, box, frame, 3);
        const int s = static_cast<int>(m.run_time);
        mapnav::put_korean(sheet, fmt::format("{:02}:{:02}  {}", s / 60, s % 60, m.caption),
                           {at.x, at.y + thumb_h + 4}, {20, 20, 20}, 14);
    }
    return sheet;
}

cv::Mat hp_level_chart(const PlayRecord& record) {
    cv::Mat img(520, 1100, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Rect area(80, 60, 940, 380);
    double t_end = 60.0;
    int top_level = 5;
    for (const Sample& s : record.samples) {
        t_end = std::max(t_end, s.run_time);
        top_level = std::max(top_level, s.level);
    }
    text(img, fmt::format("Seed {}: HP (red, left axis, %) and level (blue, right axis) over run time", record.seed),
         {80, 30}, 0.6);
    value_axis(img, area, 100.0, 20.0, "HP %");
    for (int l = 0; l <= top_level; l += static_cast<int>(nice_step(top_level))) {
        const int y = area.y + area.height - static_cast<int>(static_cast<double>(l) / top_level * area.height);
        text(img, std::to_string(l), {area.x + area.width + 8, y + 5}, 0.42, {160, 60, 0});
    }
    text(img, "level", {area.x + area.width - 20, area.y - 8}, 0.5, {160, 60, 0});
    const auto px = [&](double t) { return area.x + static_cast<int>(t / t_end * area.width); };
    const double step = nice_step(t_end / 60.0) * 60.0;
    for (double t = 0; t <= t_end; t += step) {
        cv::line(img, {px(t), area.y + area.height}, {px(t), area.y + area.height + 4}, {90, 90, 90});
        text(img, fmt::format("{}:{:02}", static_cast<int>(t) / 60, static_cast<int>(t) % 60),
             {px(t) - 16, area.y + area.height + 20}, 0.42);
    }
    text(img, "run time (min:s)", {area.x + area.width / 2 - 60, area.y + area.height + 45}, 0.5);
    for (std::size_t i = 1; i < record.samples.size(); ++i) {
        const Sample& a = record.samples[i - 1];
        const Sample& b = record.samples[i];
        const auto hy = [&](double hp) { return area.y + area.height - static_cast<int>(hp * area.height); };
        const auto ly = [&](int l) {
            return area.y + area.height - static_cast<int>(static_cast<double>(l) / top_level * area.height);
        };
        cv::line(img, {px(a.run_time), hy(a.hp)}, {px(b.run_time), hy(b.hp)}, {40, 40, 220}, 2, cv::LINE_AA);
        cv::line(img, {px(a.run_time), ly(a.level)}, {px(b.run_time), ly(a.level)}, {160, 60, 0}, 2, cv::LINE_AA);
        cv::line(img, {px(b.run_time), ly(a.level)}, {px(b.run_time), ly(b.level)}, {160, 60, 0}, 2, cv::LINE_AA);
    }
    for (const Moment& m : record.moments)
        if (m.kind == "death")
            cv::drawMarker(img, {px(m.run_time), area.y + area.height - 6}, {0, 0, 0}, cv::MARKER_TILTED_CROSS, 14, 2);
    text(img, "x = death", {area.x, area.y + area.height + 70}, 0.45);
    return img;
}

}  // namespace brakken::play
