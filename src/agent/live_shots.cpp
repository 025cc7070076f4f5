// Live diagnostic shots: annotated copies of live frames at fixed intervals and at notable
// moments, one folder per run, only the latest runs kept. Off by default.

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "core/tee.hpp"
#include "mapsearch/korean_text.hpp"

namespace brakken::agent {

std::optional<std::filesystem::path> _new_live_dir(bool save_debug_screenshots) {
    namespace fs = std::filesystem;
    if (!save_debug_screenshots) return std::nullopt;
    const fs::path root = core::utf8_path(LIVE_TRACK_DIR);
    fs::create_directories(root);

    std::vector<fs::path> runs;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) runs.push_back(it->path());
    std::sort(runs.begin(), runs.end());  // time-stamp names: oldest first

    // Two runs within one second get the same stamp; the later one takes a suffix that sorts after.
    // The name is chosen before old runs go, so that it never takes the place of one just deleted
    // (which would sort before the runs it is newer than, and be deleted first next time).
    const std::string stamp = core::local_stamp();
    fs::path dir = root / stamp;
    for (int n = 2; fs::exists(dir, ec); ++n) dir = root / fmt::format("{}_{}", stamp, n);
    const std::size_t keep = static_cast<std::size_t>(std::max(LIVE_TRACK_KEEP - 1, 0));
    for (std::size_t i = 0; i + keep < runs.size(); ++i) fs::remove_all(runs[i], ec);  // errors ignored
    fs::create_directories(dir);
    return dir;
}

void Agent::save_live_shot(const BgrFrame& frame, const std::string& tag, std::optional<double> hp,
                            const std::optional<steering::SteeringDiagnostics>& info) {
    if (!switches.save_debug_screenshots || !live.dir) return;
    cv::Mat shot = frame.mat.clone();
    std::string label = tag;
    if (hp) label += fmt::format("\n체력 {:.0f}%", *hp * 100.0);
    if (info) label += fmt::format("\n위험도 {:.2f}", info->danger);
    if (targets.goal()) label += "\n상자 " + targets.goal_info();
    if (targets.detour()) label += "\n길목 " + targets.detour_info();
    if (targets.map_item()) label += "\n지도 " + targets.map_item_info();
    mapsearch::put_korean(shot, label, {10, 8}, cv::Scalar(0, 255, 255), 18);

    ++live.seq;
    const auto path = *live.dir / core::utf8_path(fmt::format("{:05d}_{}.png", live.seq, tag));
    if (!core::write_png(path, shot)) throw std::runtime_error("cannot write live shot " + core::path_utf8(path));
}

}  // namespace brakken::agent
