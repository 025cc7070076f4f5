#include "mapsearch/shared_match.hpp"

#include "core/frame.hpp"

namespace brakken::gamemap {

void SharedMatch::prepare(const cv::Mat& image) {
    CV_Assert(image.type() == CV_8UC3);
    if (!image_.empty() && same_pixels(image, image_)) return;
    image.copyTo(image_);
    picture_.assign(image_);
}

const core::CorrTemplate& SharedMatch::prepared(const cv::Mat& tpl) {
    auto it = templates_.find(tpl.data);
    if (it != templates_.end() && same_pixels(tpl, it->second.source)) return *it->second.prepared;
    Template t{tpl.clone(), std::make_unique<core::CorrTemplate>(tpl)};
    return *templates_.insert_or_assign(tpl.data, std::move(t)).first->second.prepared;
}

void SharedMatch::scores(const cv::Mat& tpl, cv::Mat& out) {
    CV_Assert(tpl.type() == CV_8UC3 && picture_.fits(tpl.size()));
    picture_.scores(prepared(tpl), out);
}

}  // namespace brakken::gamemap
