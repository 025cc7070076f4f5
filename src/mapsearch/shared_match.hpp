#pragma once
// Normalised correlation scores of several small templates against one picture, as
// cv::matchTemplate with TM_CCOEFF_NORMED gives them (core/correlation.hpp): the picture is
// transformed once and shared by every template, each template's transform is kept, and the
// buffers stay between frames.

#include <map>
#include <vector>
#include <memory>

#include <opencv2/core.hpp>

#include "core/axis_bound.hpp"
#include "core/correlation.hpp"

namespace brakken::gamemap {

class SharedMatch {
public:
    // Takes the picture (8-bit, three channels). Nothing is recomputed when the same content
    // is prepared again, so several finders can share one frame.
    void prepare(const cv::Mat& image);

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

private:
    struct Template {
        cv::Mat source;  // copy of the template, to tell a reused address apart
        std::unique_ptr<core::CorrTemplate> prepared;
        std::unique_ptr<core::AxisTemplate> along;  // made when first asked for, on the axis asked for
    };
    Template& prepared(const cv::Mat& tpl);
    const core::CorrPicture& picture();

    cv::Mat image_;  // copy of the prepared picture, which the transforms belong to
    core::CorrPicture picture_;
    bool picture_current_ = false;
    core::AxisPicture along_;
    bool along_current_ = false;
    std::vector<cv::Point> open_;  // the placements a bound leaves
    std::vector<Scored> scored_;
    cv::Mat all_scores_;
    std::map<const uchar*, Template> templates_;
};

}  // namespace brakken::gamemap
