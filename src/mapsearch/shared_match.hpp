#pragma once
// Normalised correlation scores of several small templates against one picture, as
// cv::matchTemplate with TM_CCOEFF_NORMED gives them (core/correlation.hpp): the picture is
// transformed once and shared by every template, each template's transform is kept, and the
// buffers stay between frames.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>

#include "core/axis_bound.hpp"
#include "core/correlation.hpp"

namespace brakken::mapsearch {

class SharedMatch {
public:
    // Takes the picture (8-bit, three channels). Nothing is recomputed when the same content
    // is prepared again, so several finders can share one frame.
    void prepare(const cv::Mat& image);
    // Takes the picture without copying it, for a caller that asks everything of it at once:
    // it must stay unchanged until forget(), which lets it go; the next prepare() takes its
    // pixels afresh.
    void borrow(const cv::Mat& image);
    void forget();

    // The score map of `tpl` (8-bit, three channels, no larger than the picture), of size
    // (width - tw + 1) x (height - th + 1).
    void scores(const cv::Mat& tpl, cv::Mat& out);

    // The placements that may score `floor` or more (top-left corners, in reading order), each
    // with its score, which may still fall short of it; every other placement certainly does.
    // The picture is first seen along `axis` (core/axis_bound.hpp), which rules out nearly every
    // placement where the template is not, and only the placements left are scored.
    struct Scored {
        cv::Point at;
        float score;
    };
    const std::vector<Scored>& scores_from(const cv::Mat& tpl, core::ColourAxis axis, double floor);
    // The same for several templates, worked out side by side on the processor's cores:
    // out[i] holds what scores_from(*templates[i], axis, floor) gives, to the bit.
    void scores_from_each(const std::vector<const cv::Mat*>& templates, core::ColourAxis axis, double floor,
                          std::vector<std::vector<Scored>>& out);

private:
    struct Template {
        cv::Mat source;  // copy of the template, to tell a reused address apart
        std::unique_ptr<core::CorrTemplate> prepared;
        std::unique_ptr<core::AxisTemplate> along;  // made when first asked for, on the axis asked for
    };
    // The buffers of one template's search, one set per template searched at once.
    struct Work {
        core::AxisPicture::Work along;
        std::vector<cv::Point> open;  // the placements a bound leaves
        cv::Mat all_scores;
    };
    Template& entry(const cv::Mat& tpl);
    Template& prepared(const cv::Mat& tpl, core::ColourAxis axis);
    void seen_along(core::ColourAxis axis);
    void score_open(const cv::Mat& tpl, Template& t, double floor, Work& work, std::vector<Scored>& out);
    const core::CorrPicture& picture();

    cv::Mat image_;  // the prepared picture, which the transforms belong to: a copy unless borrowed
    bool borrowed_ = false;
    core::CorrPicture picture_;
    bool picture_current_ = false;
    std::mutex picture_mutex_;
    core::AxisPicture along_;
    bool along_current_ = false;
    std::vector<std::unique_ptr<Work>> works_;
    std::vector<Template*> searched_;
    std::vector<Scored> scored_;
    std::map<const uchar*, Template> templates_;
};

}  // namespace brakken::mapsearch
