#pragma once
// Template maps: item name (the PNG's file name without ".png") to a blue-green-red picture,
// in ascending order of file name, which is also the tie-break order of matching.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "core/correlation.hpp"

namespace brakken::items {

// Matching work derived from one template picture, made on first use and shared by every copy
// of its entry. It follows the picture object: replacing `image` makes it anew, but a picture
// must not be drawn on in place once it has been matched.
class TemplateCache {
public:
    // The picture itself, prepared for correlation.
    std::shared_ptr<const core::CorrTemplate> as_is(const cv::Mat& image);
    // A picture derived from it (the inventory icon), made by `make` once; null when `make`
    // gives an empty picture.
    template <class Make>
    std::shared_ptr<const core::CorrTemplate> derived(const cv::Mat& image, Make make) {
        std::lock_guard lock(mutex_);
        renew_if_replaced(image);
        if (!derived_made_) {
            const cv::Mat picture = make(image);
            if (!picture.empty()) derived_ = std::make_shared<core::CorrTemplate>(picture);
            derived_made_ = true;
        }
        return derived_;
    }

private:
    void renew_if_replaced(const cv::Mat& image);

    std::mutex mutex_;
    const uchar* data_ = nullptr;
    cv::Size size_;
    std::shared_ptr<const core::CorrTemplate> as_is_;
    std::shared_ptr<const core::CorrTemplate> derived_;
    bool derived_made_ = false;
};

struct NamedTemplate {
    std::string name;
    cv::Mat image;  // CV_8UC3, blue-green-red
    std::shared_ptr<TemplateCache> cache = std::make_shared<TemplateCache>();
};

using TemplateMap = std::vector<NamedTemplate>;

// A colour picture (blue-green-red) from a file's bytes, so that Korean paths work; absent when
// the file cannot be read or does not decode as an image.
std::optional<cv::Mat> imread_unicode(const std::filesystem::path& path);

// Every PNG file directly in the folder (any case of ".png"), sorted by path; files that do not decode are skipped and
// a missing folder gives an empty map.
TemplateMap load_templates(const std::filesystem::path& template_dir);

// A template file in the pack that does not decode as a picture.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A template smaller than this on either side, or whose pixels deviate from their channel means
// by less than this many 8-bit levels (root mean square), cannot tell its item or screen from
// anything else: a flat picture scores 1.0 at every place of every frame, and a tiny or faint
// one scores high on picture noise.
inline constexpr int MIN_TEMPLATE_SIDE = 8;
inline constexpr double MIN_TEMPLATE_SPREAD = 4.0;

// Why a template picture cannot serve, as a phrase ("is 1 x 1 pixels, ..."); absent when it can.
std::optional<std::string> template_weakness(const cv::Mat& picture);

// As load_templates, but a PNG that does not decode, that cannot discriminate
// (template_weakness) or whose name is not UTF-8 text is an error naming the file: such a
// template would otherwise be skipped in silence, or match everything.
TemplateMap load_templates_checked(const std::filesystem::path& template_dir);

// All entries of `first`, then those of `second`; an entry of `second` whose name is already
// present replaces that picture in its place.
TemplateMap merge_templates(const TemplateMap& first, const TemplateMap& second);

}  // namespace brakken::items
