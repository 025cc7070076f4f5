#include "recognition/title_boards.hpp"

#include "core/correlation.hpp"

namespace brakken::recognition {

namespace {

// Work in units of one channel's forward transform per transformed value. Most frames are
// settled along one colour axis (core/axis_bound.hpp): one channel's transform per board, and per
// title a pruned inverse transform with the product of the spectra (about one, measured).
constexpr double FORWARD = 1.0;
constexpr double PER_TITLE = 1.0;

double cost(cv::Rect region, std::size_t titles) {
    const double values = core::corr_fft_size(region.size()).area();
    return values * (FORWARD + PER_TITLE * static_cast<double>(titles));
}

}  // namespace

TitleBoards _title_boards(const std::vector<cv::Rect>& windows) {
    std::vector<cv::Rect> regions = windows;
    std::vector<std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < windows.size(); ++i) members.push_back({i});
    for (;;) {
        double best_gain = 0.0;
        std::size_t best_a = 0, best_b = 0;
        for (std::size_t a = 0; a < regions.size(); ++a)
            for (std::size_t b = a + 1; b < regions.size(); ++b) {
                const double apart = cost(regions[a], members[a].size()) + cost(regions[b], members[b].size());
                const double together = cost(regions[a] | regions[b], members[a].size() + members[b].size());
                if (apart - together > best_gain) {
                    best_gain = apart - together;
                    best_a = a;
                    best_b = b;
                }
            }
        if (best_gain <= 0.0) break;
        regions[best_a] |= regions[best_b];
        members[best_a].insert(members[best_a].end(), members[best_b].begin(), members[best_b].end());
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(best_b));
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(best_b));
    }
    TitleBoards out{std::vector<int>(windows.size(), -1), regions};
    for (std::size_t b = 0; b < members.size(); ++b)
        for (const std::size_t w : members[b]) out.board_of[w] = static_cast<int>(b);
    return out;
}

}  // namespace brakken::recognition
