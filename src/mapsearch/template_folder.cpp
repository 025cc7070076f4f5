#include "mapsearch/template_folder.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"

namespace brakken::gamemap {

TemplateSet _load_template_folder(const std::filesystem::path& dir) {
    TemplateSet set;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        if (path.extension() == ".png" && it->is_regular_file(ec)) files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        auto picture = core::read_image(path, cv::IMREAD_COLOR);
        if (picture && !picture->empty()) set[core::path_utf8(path.stem())] = std::move(*picture);
    }
    return set;
}

}  // namespace brakken::gamemap
