#include "mapsearch/shared_match.hpp"

#include "core/frame.hpp"

namespace brakken::gamemap {

namespace {

// Scoring the placements a bound leaves one by one costs about a transform's work at this many.
constexpr std::size_t MOST_SCORED_ONE_BY_ONE = 2000;

// Far above the difference between a transformed score and the same worked out directly.
constexpr double TRANSFORM_ROUNDING = 1e-3;

}  // namespace

void SharedMatch::prepare(const cv::Mat& image) {
    CV_Assert(image.type() == CV_8UC3);
    if (!image_.empty() && same_pixels(image, image_)) return;
    image.copyTo(image_);
    picture_current_ = along_current_ = false;
}

const core::CorrPicture& SharedMatch::picture() {
    if (!picture_current_) picture_.assign(image_);
    picture_current_ = true;
    return picture_;
}

SharedMatch::Template& SharedMatch::prepared(const cv::Mat& tpl) {
    auto it = templates_.find(tpl.data);
    if (it != templates_.end() && same_pixels(tpl, it->second.source)) return it->second;
    Template t{tpl.clone(), std::make_unique<core::CorrTemplate>(tpl), nullptr};
    return templates_.insert_or_assign(tpl.data, std::move(t)).first->second;
}

void SharedMatch::scores(const cv::Mat& tpl, cv::Mat& out) {
    CV_Assert(tpl.type() == CV_8UC3 && !image_.empty() && tpl.cols <= image_.cols && tpl.rows <= image_.rows);
    picture().scores(*prepared(tpl).prepared, out);
}

const std::vector<SharedMatch::Scored>& SharedMatch::scores_from(const cv::Mat& tpl, core::ColourAxis axis,
                                                                double floor) {
    CV_Assert(tpl.type() == CV_8UC3 && !image_.empty() && tpl.cols <= image_.cols && tpl.rows <= image_.rows);
    Template& t = prepared(tpl);
    if (!t.along || t.along->axis() != axis) t.along = std::make_unique<core::AxisTemplate>(tpl, axis);
    if (!along_current_ || along_.axis() != axis) along_.assign(image_, axis);
    along_current_ = true;

    const cv::Rect placements(0, 0, image_.cols - tpl.cols + 1, image_.rows - tpl.rows + 1);
    along_.open_placements(*t.along, placements, floor, open_);
    scored_.clear();
    if (open_.size() <= MOST_SCORED_ONE_BY_ONE) {
        for (const cv::Point at : open_) scored_.push_back({at, t.prepared->score_at(image_, at)});
        return scored_;
    }
    // Too many for that: the whole map transformed. The placements near or above the floor are
    // scored again one by one where they are few, so that their scores do not depend on the way
    // taken (the two ways differ in the last bits).
    picture().scores(*t.prepared, all_scores_);
    for (int y = 0; y < all_scores_.rows; ++y) {
        const float* row = all_scores_.ptr<float>(y);
        for (int x = 0; x < all_scores_.cols; ++x)
            if (row[x] >= floor - TRANSFORM_ROUNDING) scored_.push_back({{x, y}, row[x]});
    }
    if (scored_.size() <= MOST_SCORED_ONE_BY_ONE)
        for (Scored& s : scored_) s.score = t.prepared->score_at(image_, s.at);
    return scored_;
}

}  // namespace brakken::gamemap
