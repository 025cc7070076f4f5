#pragma once
// Normalised correlation scores of several small templates against one picture, as
// cv::matchTemplate with TM_CCOEFF_NORMED gives them (core/correlation.hpp): the picture is
// transformed once and shared by every template, each template's transform is kept, and the
// buffers stay between frames.

#include <map>
#include <memory>

#include <opencv2/core.hpp>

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

private:
    struct Template {
        cv::Mat source;  // copy of the template, to tell a reused address apart
        std::unique_ptr<core::CorrTemplate> prepared;
    };
    const core::CorrTemplate& prepared(const cv::Mat& tpl);

    cv::Mat image_;  // copy of the prepared picture, which the transforms belong to
    core::CorrPicture picture_;
    std::map<const uchar*, Template> templates_;
};

}  // namespace brakken::gamemap
