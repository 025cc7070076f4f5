#pragma once
// A template's transforms, one per transform size and place of the template's corner in the
// zero-padded plane: made on first request and kept for the template's life. Thread-safe.

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include <opencv2/core.hpp>

#include "core/fft.hpp"

namespace brakken::core {

template <class Transform>
class TransformCache {
public:
    // The transform for a size of `fft_size` with a template of `templ` at `corner`, from
    // make(plan) the first time.
    template <class Make>
    const Transform& get(cv::Size fft_size, cv::Point corner, cv::Size templ, Make&& make) const {
        std::lock_guard lock(mutex_);
        auto& slot = made_[{fft_size.width, fft_size.height, corner.x, corner.y}];
        if (slot) return *slot;
        CV_Assert(corner.x >= 0 && corner.y >= 0 && corner.x + templ.width <= fft_size.width &&
                  corner.y + templ.height <= fft_size.height);
        slot = std::make_unique<const Transform>(make(real_fft_plan<float>(fft_size.height, fft_size.width)));
        return *slot;
    }

private:
    mutable std::mutex mutex_;
    mutable std::map<std::tuple<int, int, int, int>, std::unique_ptr<const Transform>> made_;
};

}  // namespace brakken::core
