/*
 * Loads a folder of PNG files into a list of named template pictures, merges such lists, and
 * caches the matching data made from a picture. Names come from the file stems. One loader skips
 * files it cannot read; the other throws at the first file that is unreadable, badly named or too
 * weak to match with.
 */
#include "items/templates.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "core/utf8_text.hpp"

namespace brakken::items {

// Must be called with the mutex held. A picture counts as the same while its pixel buffer and size
// match; the pixels are not compared. Everything made from the old picture is dropped together.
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
    // Shared ownership lets a caller go on using its copy after the cache has moved to another
    // picture.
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

std::optional<std::string> template_weakness(const cv::Mat& picture) {
    if (picture.cols < MIN_TEMPLATE_SIDE || picture.rows < MIN_TEMPLATE_SIDE)
        return fmt::format("is {} x {} pixels, too small to tell anything apart (a template needs at least {} x {})",
                           picture.cols, picture.rows, MIN_TEMPLATE_SIDE, MIN_TEMPLATE_SIDE);
    cv::Scalar mean, deviation;
    cv::meanStdDev(picture, mean, deviation);
    double variance = 0.0;
    for (int c = 0; c < picture.channels(); ++c) variance += deviation[c] * deviation[c];
    // The channels' variances are averaged before the root: deviations of 3, 4 and 0 give about
    // 2.9.
    const double spread = std::sqrt(variance / picture.channels());
    if (spread < MIN_TEMPLATE_SPREAD)
        return fmt::format("is nearly flat (its pixels vary by {:.1f} levels, a template needs {:.0f} or more) and would "
                           "match every picture", spread, MIN_TEMPLATE_SPREAD);
    return std::nullopt;
}

TemplateMap load_templates_checked(const std::filesystem::path& template_dir) {
    TemplateMap out;
    for (const auto& file : core::png_files(template_dir)) {
        const std::string path = core::path_utf8(file);
        const std::string name = core::path_utf8(file.stem());
        // The name is checked before the picture is read, and the path goes through shown_utf8
        // because it may not be valid text.
        if (!core::is_utf8(name))
            throw TemplateError(core::shown_utf8(path) + ": the file name is not UTF-8 text; name the template as the game "
                                                         "names its item or screen");
        std::optional<cv::Mat> image = imread_unicode(file);
        if (!image) throw TemplateError(path + ": the template cannot be read as a picture (damaged or not a PNG)");
        // The weakness text starts with "is", so it completes this sentence.
        if (const auto weakness = template_weakness(*image)) throw TemplateError(path + ": the template " + *weakness);
        out.push_back({name, *image});
    }
    return out;
}

// Entries of `second` win but keep the place of the one they replace: A, B merged with B, C gives
// A, the second B, C.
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

}  // namespace brakken::items
