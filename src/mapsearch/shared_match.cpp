#include "mapsearch/shared_match.hpp"

#include <algorithm>
#include <atomic>

#include "core/frame.hpp"

namespace brakken::mapsearch {

namespace {

// Scoring the placements a bound leaves one by one costs about a transform's work at this many:
// the whole live search box transformed and scored takes about 7.4 ms, one placement of a
// chest template about 1.7 us.
constexpr std::size_t MOST_SCORED_ONE_BY_ONE = 4000;

// Far above the difference between a transformed score and the same worked out directly.
constexpr double TRANSFORM_ROUNDING = 1e-3;

}  // namespace

void SharedMatch::prepare(const cv::Mat& image) {
    CV_Assert(image.type() == CV_8UC3);
    if (!borrowed_ && !image_.empty() && same_pixels(image, image_)) return;
    if (borrowed_) image_ = cv::Mat();  // never copy into the caller's pixels
    image.copyTo(image_);
    borrowed_ = false;
    picture_current_ = along_current_ = false;
}

void SharedMatch::borrow(const cv::Mat& image) {
    CV_Assert(image.type() == CV_8UC3);
    image_ = image;
    borrowed_ = true;
    picture_current_ = along_current_ = false;
}

void SharedMatch::forget() {
    if (!borrowed_) return;
    image_ = cv::Mat();
    borrowed_ = false;
    picture_current_ = along_current_ = false;
}

const core::CorrPicture& SharedMatch::picture() {
    // Templates searched side by side may each need the whole map.
    std::lock_guard lock(picture_mutex_);
    if (!picture_current_) picture_.assign(image_);
    picture_current_ = true;
    return picture_;
}

SharedMatch::Template& SharedMatch::entry(const cv::Mat& tpl) {
    CV_Assert(tpl.type() == CV_8UC3 && !image_.empty() && tpl.cols <= image_.cols && tpl.rows <= image_.rows);
    auto it = templates_.find(tpl.data);
    if (it != templates_.end() && same_pixels(tpl, it->second.source)) return it->second;
    Template t{tpl.clone(), std::make_unique<core::CorrTemplate>(tpl), nullptr};
    return templates_.insert_or_assign(tpl.data, std::move(t)).first->second;
}

SharedMatch::Template& SharedMatch::prepared(const cv::Mat& tpl, core::ColourAxis axis) {
    Template& t = entry(tpl);
    if (!t.along || t.along->axis() != axis) t.along = std::make_unique<core::AxisTemplate>(tpl, axis);
    return t;
}

void SharedMatch::seen_along(core::ColourAxis axis) {
    if (!along_current_ || along_.axis() != axis) along_.assign(image_, axis);
    along_current_ = true;
}

void SharedMatch::scores(const cv::Mat& tpl, cv::Mat& out) { picture().scores(*entry(tpl).prepared, out); }

const std::vector<SharedMatch::Scored>& SharedMatch::scores_from(const cv::Mat& tpl, core::ColourAxis axis,
                                                                double floor) {
    Template& t = prepared(tpl, axis);
    seen_along(axis);
    if (works_.empty()) works_.push_back(std::make_unique<Work>());
    score_open(tpl, t, floor, *works_.front(), scored_);
    return scored_;
}

void SharedMatch::scores_from_each(const std::vector<const cv::Mat*>& templates, core::ColourAxis axis, double floor,
                                   std::vector<std::vector<Scored>>& out) {
    const std::size_t n = templates.size();
    out.resize(n);
    searched_.clear();
    for (const cv::Mat* tpl : templates) searched_.push_back(&prepared(*tpl, axis));
    if (n == 0) return;
    seen_along(axis);
    // One set of buffers per thread, not per template: a pause map has dozens of templates.
    const std::size_t threads = std::min(n, static_cast<std::size_t>(std::max(cv::getNumThreads(), 1)));
    while (works_.size() < threads) works_.push_back(std::make_unique<Work>());
    // Each template's search is worked out as alone: the results do not depend on which thread
    // takes which template. The body holds one pointer, so that it is kept without allocating.
    struct Task {
        SharedMatch* self;
        const std::vector<const cv::Mat*>* templates;
        double floor;
        std::vector<std::vector<Scored>>* out;
        std::atomic<std::size_t> next{0};
    } task{this, &templates, floor, &out};
    cv::parallel_for_(
        cv::Range(0, static_cast<int>(threads)),
        [t = &task](const cv::Range& range) {
            const std::size_t count = t->templates->size();
            for (int w = range.start; w < range.end; ++w)
                for (std::size_t k = t->next++; k < count; k = t->next++)
                    t->self->score_open(*(*t->templates)[k], *t->self->searched_[k], t->floor,
                                        *t->self->works_[static_cast<std::size_t>(w)], (*t->out)[k]);
        },
        static_cast<double>(threads));
}

void SharedMatch::score_open(const cv::Mat& tpl, Template& t, double floor, Work& work, std::vector<Scored>& out) {
    const cv::Rect placements(0, 0, image_.cols - tpl.cols + 1, image_.rows - tpl.rows + 1);
    along_.open_placements(*t.along, placements, floor, work.open, work.along);
    out.clear();
    if (work.open.size() <= MOST_SCORED_ONE_BY_ONE) {
        for (const cv::Point at : work.open) out.push_back({at, t.prepared->score_at(image_, at)});
        return;
    }
    // Too many for that: the whole map transformed. The placements near or above the floor are
    // scored again one by one where they are few, so that their scores do not depend on the way
    // taken (the two ways differ in the last bits). This way is seldom taken, by any of many
    // templates (dozens on the pause map): the template's transform at the picture's size is
    // made for the occasion, not kept, or each would hold megabytes for the rest of the session.
    picture().scores_once(*t.prepared, work.all_scores);
    for (int y = 0; y < work.all_scores.rows; ++y) {
        const float* row = work.all_scores.ptr<float>(y);
        for (int x = 0; x < work.all_scores.cols; ++x)
            if (row[x] >= floor - TRANSFORM_ROUNDING) out.push_back({{x, y}, row[x]});
    }
    if (out.size() <= MOST_SCORED_ONE_BY_ONE)
        for (Scored& s : out) s.score = t.prepared->score_at(image_, s.at);
}

}  // namespace brakken::mapsearch
