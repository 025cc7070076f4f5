// The play table and its chart. Charts are drawn with OpenCV so they need no display.

#include "play/play_report.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "play/chart_parts.hpp"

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

}  // namespace brakken::play
