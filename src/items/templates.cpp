#include "items/templates.hpp"

#include <algorithm>

#include "core/image_io.hpp"
#include "core/paths.hpp"

namespace brakken::identify {

void TemplateCache::renew_if_replaced(const cv::Mat& image) {
    if (image.data == data_ && image.size() == size_) return;
    data_ = image.data;
    size_ = image.size();
    as_is_.reset();
    derived_.reset();
    derived_made_ = false;
}

std::shared_ptr<const core::CorrTemplate> TemplateCache::as_is(const cv::Mat& image) {
    std::lock_guard lock(mutex_);
    renew_if_replaced(image);
    if (!as_is_) as_is_ = std::make_shared<core::CorrTemplate>(image);
    return as_is_;
}

std::optional<cv::Mat> imread_unicode(const std::filesystem::path& path) {
    return core::read_image(path, 1 /* cv::IMREAD_COLOR */);
}

TemplateMap load_templates(const std::filesystem::path& template_dir) {
    TemplateMap out;
    for (const auto& file : core::png_files(template_dir)) {
        std::optional<cv::Mat> image = imread_unicode(file);
        if (!image) continue;
        out.push_back({core::path_utf8(file.stem()), *image});
    }
    return out;
}

TemplateMap load_templates_checked(const std::filesystem::path& template_dir) {
    TemplateMap out;
    for (const auto& file : core::png_files(template_dir)) {
        std::optional<cv::Mat> image = imread_unicode(file);
        if (!image)
            throw TemplateError(core::path_utf8(file) + ": the template cannot be read as a picture (damaged or not a PNG)");
        out.push_back({core::path_utf8(file.stem()), *image});
    }
    return out;
}

TemplateMap merge_templates(const TemplateMap& first, const TemplateMap& second) {
    TemplateMap out = first;
    for (const NamedTemplate& t : second) {
        auto it = std::find_if(out.begin(), out.end(), [&](const NamedTemplate& o) { return o.name == t.name; });
        if (it == out.end())
            out.push_back(t);
        else
            *it = t;
    }
    return out;
}

}  // namespace brakken::identify
