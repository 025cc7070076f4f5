/*
 * Reads a folder's PNG pictures into a set keyed by file name without extension.
 */
#include "mapsearch/template_folder.hpp"

#include <opencv2/imgcodecs.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"

namespace brakken::mapsearch {

TemplateSet _load_template_folder(const std::filesystem::path& dir) {
    TemplateSet set;
    for (const auto& path : core::png_files(dir)) {
        // Colour mode gives three 8-bit channels; _find_with skips templates of any other type.
        auto picture = core::read_image(path, cv::IMREAD_COLOR);
        if (picture && !picture->empty()) set[core::path_utf8(path.stem())] = std::move(*picture);
    }
    return set;
}

}  // namespace brakken::mapsearch
