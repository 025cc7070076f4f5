#pragma once
// Titles whose search windows lie close together share one picture: the smallest rectangle
// holding their windows is transformed once per frame (core/correlation.hpp), and each title
// looks only at its own placements in it. Sharing saves the windows' own transforms but makes
// each title's inverse transform as large as the shared picture, so windows are put together
// only where that costs less.

#include <vector>

#include <opencv2/core.hpp>

namespace brakken::recognition {

struct TitleBoards {
    std::vector<int> board_of;      // per window: its board
    std::vector<cv::Rect> regions;  // per board: the rectangle of its picture
};

// Boards for search windows (frame coordinates), put together greedily while that lowers the
// estimated work.
TitleBoards _title_boards(const std::vector<cv::Rect>& windows);

}  // namespace brakken::recognition
