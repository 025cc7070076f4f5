#include "steering/maps.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "core/per_thread.hpp"
#include "steering/map_kernels.hpp"

namespace brakken::steering {

namespace {

constexpr int SW = SMALL.width;
constexpr int SH = SMALL.height;
constexpr int CELL = 10;  // working pixels per cell side
static_assert(SW == GRID.width * CELL && SH == GRID.height * CELL);

// The agent computes the maps on every tick; the working buffers live per thread and keep their
// size, so after the first tick nothing is allocated.
struct Scratch {
    cv::Mat small;
    cv::Mat gem_mask;
    std::vector<std::uint8_t> grey = std::vector<std::uint8_t>(SW * SH);
    std::vector<float> edges = std::vector<float>(SW * SH);
    std::vector<float> raw = std::vector<float>(SW * SH);
};

Scratch& scratch() {
    return core::per_thread<Scratch>();
}

// Mean of each 10 x 10 block, summed in row-major order like OpenCV's area shrink.
void cell_means(const float* values, CellMap& out) {
    for (int r = 0; r < GRID.height; ++r) {
        for (int c = 0; c < GRID.width; ++c) {
            float sum = 0.0f;
            for (int y = 0; y < CELL; ++y) {
                const float* row = values + (r * CELL + y) * SW + c * CELL;
                for (int x = 0; x < CELL; ++x) sum += row[x];
            }
            out[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = sum * (1.0f / (CELL * CELL));
        }
    }
}

float median(const CellMap& map) {
    std::array<float, 18 * 32> v;
    std::copy(map.data()->data(), map.data()->data() + v.size(), v.begin());
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    const float upper = *mid;
    const float lower = *std::max_element(v.begin(), mid);
    return (lower + upper) / 2.0f;
}

void normalise(CellMap& map) {
    float top = 0.0f;
    for (const auto& row : map) top = std::max(top, *std::max_element(row.begin(), row.end()));
    if (top <= 0.0f) return;
    for (auto& row : map)
        for (float& v : row) v /= top;
}

}  // namespace

void _small(const BgrFrame& frame, cv::Mat& small) { _small(frame, small, 0, SH); }

void _small(const BgrFrame& frame, cv::Mat& small, int first_row, int end_row) {
    if (frame.mat.cols == SW * 5 && frame.mat.rows == SH * 5)
        _shrink_by_five(frame.mat, small, first_row, end_row);
    else
        cv::resize(frame.mat, small, cv::Size(SW, SH), 0, 0, cv::INTER_AREA);
}

ThreatGemMaps maps(const BgrFrame& frame) {
    ThreatGemMaps result;
    if (frame.mat.empty() || frame.mat.type() != CV_8UC3) return result;
    Scratch& s = scratch();
    // The interface bands at the top and bottom count for nothing: only the rows between them
    // are worked out, and one more on each side for the edges.
    const int cut = static_cast<int>(SH * HUD_TOP);
    const int first = std::max(cut - 1, 0), end = std::min(SH - cut + 1, SH);
    _small(frame, s.small, first, end);

    // One pass over the working pixels for what each needs of its own colour: grey (for the
    // edges), whether it is a gem, and its saturation.
    s.gem_mask.create(SH, SW, CV_32F);
    const MapLoops& loops = map_loops();
    for (int y = first; y < end; ++y)
        loops.colour_row(s.small.ptr<std::uint8_t>(y), s.grey.data() + y * SW, s.gem_mask.ptr<float>(y), s.raw.data() + y * SW);
    _abs_laplacian3(s.grey.data(), SH, SW, cut, SH - cut, s.edges.data());

    // Gems are saturated too; left in, they would push the character away from what it needs.
    for (int y = 0; y < SH; ++y) {
        float* gem = s.gem_mask.ptr<float>(y);
        float* raw = s.raw.data() + y * SW;  // the saturation, until replaced
        const float* edge = s.edges.data() + y * SW;
        if (y < cut || y >= SH - cut) {  // the interface bands
            std::fill(raw, raw + SW, 0.0f);
            std::fill(gem, gem + SW, 0.0f);
            continue;
        }
        loops.threat_row(gem, edge, raw);
    }

    cell_means(s.raw.data(), result.threat);
    // The floor's tile lines give every cell a similar baseline that would hide the difference
    // between sides; the median takes it away.
    const float baseline = median(result.threat);
    for (auto& row : result.threat)
        for (float& v : row) v = std::max(v - baseline, 0.0f);
    cell_means(s.gem_mask.ptr<float>(0), result.gems);

    normalise(result.threat);
    normalise(result.gems);
    return result;
}

CellMap threat_map(const BgrFrame& frame) { return maps(frame).threat; }

CellMap gem_map(const BgrFrame& frame) { return maps(frame).gems; }

float danger_level(const CellMap& threat, double lo, double hi) {
    double sum = 0.0;
    for (const auto& row : threat)
        for (float v : row) sum += v;
    const double level = (sum - lo) / (hi - lo);
    // A map holding NaN measures nothing: no danger rather than a NaN that every comparison
    // downstream would take as false.
    if (std::isnan(level)) return 0.0f;
    return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

}  // namespace brakken::steering
