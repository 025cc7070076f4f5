#include "mapsearch/shared_match.hpp"

#include <cstring>

namespace brakken::gamemap {

namespace {

bool same_content(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) return false;
    const std::size_t row = a.cols * a.elemSize();
    for (int y = 0; y < a.rows; ++y)
        if (std::memcmp(a.ptr(y), b.ptr(y), row) != 0) return false;
    return true;
}

}  // namespace

void SharedMatch::prepare(const cv::Mat& image) {
    CV_Assert(image.type() == CV_8UC3);
    if (!image_.empty() && same_content(image, image_)) return;
    image.copyTo(image_);
    picture_.assign(image_);
}

const core::CorrTemplate& SharedMatch::prepared(const cv::Mat& tpl) {
    auto it = templates_.find(tpl.data);
    if (it != templates_.end() && same_content(tpl, it->second.source)) return *it->second.prepared;
    Template t{tpl.clone(), std::make_unique<core::CorrTemplate>(tpl)};
    return *templates_.insert_or_assign(tpl.data, std::move(t)).first->second.prepared;
}

void SharedMatch::scores(const cv::Mat& tpl, cv::Mat& out) {
    CV_Assert(tpl.type() == CV_8UC3 && picture_.fits(tpl.size()));
    picture_.scores(prepared(tpl), out);
}

}  // namespace brakken::gamemap
