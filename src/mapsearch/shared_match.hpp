#pragma once
// Normalised correlation scores of several small templates against one picture, as
// cv::matchTemplate with TM_CCOEFF_NORMED gives them. cv::matchTemplate transforms the picture
// again for every template; here the picture's Fourier transforms and window sums are made once
// and shared, and each template's transform is kept, so four templates cost little more than
// one.

#include <map>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

namespace brakken::gamemap {

class SharedMatch {
public:
    // Takes the picture (8-bit, three channels). Nothing is recomputed when the same content
    // is prepared again, so several finders can share one frame.
    void prepare(const cv::Mat& image);

    // The score map of `tpl` (8-bit, three channels, no larger than the picture), of size
    // (width - tw + 1) x (height - th + 1). `tpl` must stay alive and unchanged while this
    // object keeps its transform (templates of a loaded set do).
    void scores(const cv::Mat& tpl, cv::Mat& out);

private:
    struct TemplateSpectrum {
        cv::Mat source;               // copy of the template, to tell a reused address apart
        std::vector<cv::Mat> planes;  // transform of each zero-mean channel
        double norm = 0.0;            // length of the zero-mean template
        bool flat = false;            // no variance at all: every placement scores 1
    };
    const TemplateSpectrum& spectrum_of(const cv::Mat& tpl);
    const cv::Mat& spread_of(cv::Size tpl_size);

    cv::Mat image_;                    // copy of the prepared picture
    cv::Size dft_size_;
    std::vector<cv::Mat> planes_;      // transform of each channel of the picture
    cv::Mat sum_, sqsum_;              // integral images (64-bit)
    // Per template size: the window spread, and whether it belongs to the prepared picture.
    // Buffers stay between pictures, so a new frame allocates nothing.
    std::map<std::pair<int, int>, std::pair<cv::Mat, bool>> spreads_;
    std::map<const uchar*, TemplateSpectrum> templates_;
    std::vector<cv::Mat> padded_, channels_;
    cv::Mat product_, accumulated_, correlation_;
};

}  // namespace brakken::gamemap
