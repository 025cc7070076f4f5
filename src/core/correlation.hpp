#pragma once
// Normalised correlation of colour pictures: the scores of OpenCV's matchTemplate with
// TM_CCOEFF_NORMED on 8-bit three-channel pictures (its rules for flat windows and flat
// templates included), worked out through core/fft.hpp.
//
// matchTemplate transforms both pictures on every call. Here a template's spectra are made once
// per transform size and kept; a picture is transformed once and serves any number of
// templates; and the buffers of the work stay with the picture and the thread, so that a
// picture of a size seen before allocates nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>

#include "core/fft.hpp"
#include "core/transform_cache.hpp"
#include "core/window_spread.hpp"

namespace brakken::core {

struct CorrMatch {
    double score = -1.0;
    cv::Point loc;  // top-left corner of the best placement; the first in reading order on ties
};

// The transform size for a picture: enough that no placement of a template wraps around.
cv::Size corr_fft_size(cv::Size picture);

// A template (8-bit, three channels), its channel means removed. Thread-safe.
class CorrTemplate {
public:
    explicit CorrTemplate(const cv::Mat& picture);
    CorrTemplate(const CorrTemplate&) = delete;
    CorrTemplate& operator=(const CorrTemplate&) = delete;

    cv::Size size() const { return size_; }
    // No variance at all: matchTemplate scores every placement 1.
    bool flat() const { return flat_; }
    // The root of the summed squared deviations from the channel means.
    double norm() const { return norm_; }

    // The three channel spectra (real planes, then imaginary planes, one after the other) for
    // transforms of `fft_size`, with the template's corner at `corner` of the zero-padded plane;
    // made on first request and kept.
    struct Spectra {
        std::vector<float> re, im;
    };
    const Spectra& spectra(cv::Size fft_size, cv::Point corner = {0, 0}) const;
    // The same worked out into `out`, whose buffers are reused, and not kept.
    void spectra_into(cv::Size fft_size, cv::Point corner, Spectra& out) const;

    // The score of the placement with the template's top-left corner at `at` of `picture`
    // (8-bit, three channels, the template inside it), worked out directly from whole-number
    // sums: cheaper than a transform for a few placements.
    float score_at(const cv::Mat& picture, cv::Point at) const;

private:
    cv::Size size_;
    cv::Mat pixels_;
    std::array<std::int64_t, 3> sum_{};
    std::array<float, 3> mean_{};
    double norm_ = 0.0;
    bool flat_ = false;
    TransformCache<Spectra> spectra_;
};

// A picture to search (8-bit, three channels, at least one pixel), transformed once for many
// templates. assign() reuses the buffers; every other call is thread-safe. The picture is not
// copied: it must stay unchanged while this object answers for it.
class CorrPicture {
public:
    CorrPicture() = default;
    explicit CorrPicture(const cv::Mat& picture) { assign(picture); }
    CorrPicture(const CorrPicture&) = delete;
    CorrPicture& operator=(const CorrPicture&) = delete;

    // Takes a new picture.
    void assign(const cv::Mat& picture);
    cv::Size size() const { return pixels_.size(); }
    bool fits(cv::Size templ) const { return templ.width <= size().width && templ.height <= size().height; }

    // Every placement's score, as matchTemplate returns them: CV_32F, (height - th + 1) rows of
    // (width - tw + 1). The template must fit.
    void scores(const CorrTemplate& templ, cv::Mat& out) const;
    // The same for a template whose whole map is seldom wanted: its spectra go to the thread's
    // buffers instead of being kept with it, so that many such templates do not each keep a
    // picture-sized transform for the life of the process.
    void scores_once(const CorrTemplate& templ, cv::Mat& out) const;

    // The best score and its place, as minMaxLoc finds them in the scores: over all placements,
    // or over the placements of the template's top-left corner within `placements` (picture
    // coordinates).
    CorrMatch best(const CorrTemplate& templ) const;
    CorrMatch best(const CorrTemplate& templ, cv::Rect placements) const;
    // The same over all placements for a template searched for only once (a patch of the last
    // frame): its spectra go to the thread's buffers instead of being kept with it, so that a
    // new template each time allocates nothing.
    CorrMatch best_once(const CorrTemplate& templ) const;

private:
    // The scores of the placements in `placements` (which must be valid) into `out`
    // (placements.width values a row, row stride `out_stride`), with the template's kept
    // spectra or, where given, `spectra`.
    void score_area(const CorrTemplate& templ, cv::Rect placements, float* out, std::size_t out_stride,
                    const CorrTemplate::Spectra* spectra = nullptr) const;
    CorrMatch best_of(const CorrTemplate& templ, cv::Rect placements, const CorrTemplate::Spectra* spectra) const;
    // Per placement of `placements`: one over the window's spread (core/window_spread.hpp),
    // infinite where matchTemplate takes the window as flat.
    const std::vector<float>& spread(cv::Size templ, cv::Rect placements) const;

    cv::Mat pixels_;  // the caller's picture, not a copy
    cv::Size fft_size_;
    const RealFft2d<float>* plan_ = nullptr;
    std::vector<float> spec_re_, spec_im_;  // three channel spectra (RealFft2d layout), one after the other

    struct Spread {
        cv::Size templ;
        cv::Rect placements;
        bool current = false;
        std::vector<float> values;
        WindowSpreadWork work;
    };
    mutable std::mutex spread_mutex_;
    mutable std::vector<std::unique_ptr<Spread>> spreads_;  // kept between pictures
};

}  // namespace brakken::core
