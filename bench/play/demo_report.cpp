// The headless demo's report. Pictures are drawn with OpenCV so they need no display; captions
// with Korean item names go through the FreeType font of the map labels.

#include "play/demo_report.hpp"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "mapsearch/korean_text.hpp"
#include "play/chart_parts.hpp"
#include "play/report_files.hpp"

namespace brakken::play {

namespace {

const cv::Scalar SHEET_BG{245, 245, 245};
const cv::Scalar INK{20, 20, 20};
const cv::Scalar LEVELUP_GREEN{60, 160, 40};
const cv::Scalar CHEST_YELLOW{0, 170, 230};
const cv::Scalar DEATH_RED{0, 0, 200};
constexpr int PAD = 10;
constexpr int CAPTION_SIZE = 14;
constexpr int LEGEND_SIZE = 16;

cv::Scalar border_of(const Moment& m) {
    if (m.kind == "death") return DEATH_RED;
    if (m.kind == "chest") return CHEST_YELLOW;
    return LEVELUP_GREEN;
}

std::string clock_text(double run_time) {
    const int s = static_cast<int>(run_time);
    return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

struct LegendEntry {
    cv::Scalar colour;
    const char* meaning;
};

const LegendEntry LEGEND[] = {
    {LEVELUP_GREEN, "level-up: the options offered and the one Brakken picked (readable in levelups.png)"},
    {CHEST_YELLOW, "chest opened: what it held, and an evolution if one came out"},
    {DEATH_RED, "death: \"revived\" when a revive was left, \"game over\" when none was"},
};
constexpr int LEGEND_LINE = 26;
constexpr int LEGEND_H = PAD + 28 + static_cast<int>(std::size(LEGEND)) * LEGEND_LINE + 6;

// What the border colours mean, one line each, on a band LEGEND_H high.
cv::Mat legend_band(int width) {
    cv::Mat band(LEGEND_H, width, CV_8UC3, SHEET_BG);
    mapsearch::put_korean(band, "The run's moments in order, with the run time (mm:ss). Borders:", {PAD, PAD}, INK,
                       LEGEND_SIZE);
    int y = PAD + 28;
    for (const LegendEntry& e : LEGEND) {
        cv::rectangle(band, cv::Rect(PAD + 4, y + 1, 34, 18), e.colour, 3);
        mapsearch::put_korean(band, e.meaning, {PAD + 50, y}, INK, LEGEND_SIZE);
        y += LEGEND_LINE;
    }
    return band;
}

// Thumbnails of `size` with their captions below, `columns` to a row, under `header_h` pixels.
cv::Mat sheet_of(int count, int columns, cv::Size size, int caption_h, int header_h) {
    const int rows = std::max(1, (count + columns - 1) / columns);
    return {header_h + rows * (size.height + caption_h + PAD), PAD + columns * (size.width + PAD), CV_8UC3, SHEET_BG};
}

cv::Point cell_at(int i, int columns, cv::Size size, int caption_h, int header_h) {
    return {PAD + (i % columns) * (size.width + PAD), header_h + (i / columns) * (size.height + caption_h + PAD)};
}

void place(cv::Mat& sheet, const cv::Mat& picture, cv::Rect box) {
    if (picture.empty()) return;
    cv::Mat scaled;
    cv::resize(picture, scaled, box.size(), 0, 0, cv::INTER_AREA);
    scaled.copyTo(sheet(box));
}

// "level 5: 마늘,채찍\npicked 마늘 Lv2" gives "picked 마늘 Lv2". (The captions' font draws no arrows.)
std::string pick_line(const Moment& m) {
    const auto nl = m.caption.find('\n');
    return nl == std::string::npos ? "nothing picked" : m.caption.substr(nl + 1);
}

std::string level_of(const Moment& m) { return m.caption.substr(0, m.caption.find(':')); }

}  // namespace

cv::Mat contact_sheet(const std::vector<Moment>& moments, int columns) {
    const cv::Size thumb{360, 203};
    const int caption_h = 70;
    const int n = static_cast<int>(moments.size());
    cv::Mat sheet = sheet_of(n, columns, thumb, caption_h, PAD);
    if (n == 0) mapsearch::put_korean(sheet, "No level-up, chest or death in this run.", {PAD, PAD}, INK, 18);
    for (int i = 0; i < n; ++i) {
        const Moment& m = moments[static_cast<std::size_t>(i)];
        const cv::Point at = cell_at(i, columns, thumb, caption_h, PAD);
        const cv::Rect box(at, thumb);
        place(sheet, m.picture, box);
        cv::rectangle(sheet, box, border_of(m), 3);
        mapsearch::put_korean(sheet, clock_text(m.run_time) + "  " + m.caption, {at.x, at.y + thumb.height + 4}, INK,
                           CAPTION_SIZE);
    }
    cv::Mat out;
    cv::vconcat(legend_band(sheet.cols), sheet, out);
    return out;
}

cv::Mat levelup_sheet(const std::vector<Moment>& moments, int columns) {
    std::vector<const Moment*> levelups;
    for (const Moment& m : moments)
        if (m.kind == "levelup") levelups.push_back(&m);
    const cv::Rect area = option_boxes_area();
    // Three quarters of the game's size: the item names and the first description line read.
    const double scale = 0.75;
    const cv::Size size(static_cast<int>(area.width * scale), static_cast<int>(area.height * scale));
    const int caption_h = 48, header_h = PAD + 34;
    const int n = static_cast<int>(levelups.size());
    cv::Mat sheet = sheet_of(n, columns, size, caption_h, header_h);
    mapsearch::put_korean(sheet,
                       n == 0 ? std::string("No level-up in this run.")
                              : "Every level-up's options as the game showed them; the green frame marks Brakken's pick.",
                       {PAD, PAD}, INK, LEGEND_SIZE);
    for (int i = 0; i < n; ++i) {
        const Moment& m = *levelups[static_cast<std::size_t>(i)];
        const cv::Point at = cell_at(i, columns, size, caption_h, header_h);
        place(sheet, m.boxes, cv::Rect(at, size));
        const auto picked = m.picked ? std::find(m.options.begin(), m.options.end(), *m.picked) : m.options.end();
        if (picked != m.options.end()) {
            const cv::Rect b = option_box_in_area(static_cast<int>(picked - m.options.begin()));
            const cv::Rect framed(at.x + static_cast<int>(b.x * scale) - 2, at.y + static_cast<int>(b.y * scale) - 2,
                                  static_cast<int>(b.width * scale) + 4, static_cast<int>(b.height * scale) + 4);
            cv::rectangle(sheet, framed, LEVELUP_GREEN, 4);
        }
        mapsearch::put_korean(sheet, clock_text(m.run_time) + "  " + level_of(m) + "\n" + pick_line(m),
                           {at.x, at.y + size.height + 4}, INK, CAPTION_SIZE);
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
    text(img, "x = death (revived, or the game over)", {area.x, area.y + area.height + 70}, 0.45);
    return img;
}

std::string demo_summary(const PlayRecord& r) {
    const char* outcome = !r.ended ? "was stopped" : r.cleared ? "cleared the stage" : "ended in game over";
    std::string out = fmt::format("run {}: survived {:.1f} s, level {}, {} kills, {} chests, {} evolutions{}\n", outcome,
                                  r.survival, r.level, r.kills, r.chests, r.evolutions,
                                  r.run_started ? "" : " (no run was started)");
    if (r.deaths == 0) return out + "deaths: none\n";
    const bool last_ended_it = r.ended && !r.cleared && r.deaths > r.revives;
    out += fmt::format("deaths: {} ({} revived{}); the launcher's \"{} death(s)/revive(s)\" counts the revived ones\n",
                       r.deaths, r.revives, last_ended_it ? ", the last one ended the run" : "", r.revives);
    return out;
}

std::string write_demo_report(const std::filesystem::path& folder, const PlayRecord& record) {
    const std::string summary = demo_summary(record);
    write_file(folder / "summary.txt", summary);
    write_png(folder / "contact_sheet.png", contact_sheet(record.moments));
    write_png(folder / "levelups.png", levelup_sheet(record.moments));
    write_png(folder / "hp_level.png", hp_level_chart(record));
    std::string lines;
    for (const std::string& l : record.worker_lines) lines += l + "\n";
    write_file(folder / "launcher_pane.log", lines);
    return summary;
}

}  // namespace brakken::play
