#include "mapsearch/korean_text.hpp"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include <opencv2/freetype.hpp>
#include <opencv2/imgproc.hpp>

#include "core/paths.hpp"

namespace brakken::mapsearch {

namespace {

// Tried in this order: the Windows font, then the Korean font of a Debian desktop (fonts-nanum).
constexpr std::string_view FONT_PATH = "C:/Windows/Fonts/malgun.ttf";
constexpr std::string_view FALLBACK_FONT_PATH = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// Fonts are kept for the life of the process; FreeType faces are not safe to share between
// threads, so lookups and drawing take this lock.
std::recursive_mutex font_mutex;

std::shared_ptr<cv::freetype::FreeType2> load_face(std::string_view path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(core::utf8_path(path), ec)) return nullptr;
    try {
        cv::Ptr<cv::freetype::FreeType2> face = cv::freetype::createFreeType2();
        face->loadFontData(std::string(path), 0);
        return face;
    } catch (const cv::Exception&) {
        return nullptr;
    }
}

// Gap between the lines of a multi-line label, in pixels.
int line_step(int size) { return size + size / 4 + 2; }

}  // namespace

const Font& _font(int size) {
    std::lock_guard lock(font_mutex);
    static std::map<int, Font> fonts;
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    Font font{load_face(FONT_PATH), size};
    if (!font.face) font.face = load_face(FALLBACK_FONT_PATH);
    return fonts.emplace(size, std::move(font)).first->second;
}

void put_korean(cv::Mat& img_bgr, std::string_view text, cv::Point pos, const cv::Scalar& color_bgr, int size) {
    if (img_bgr.empty()) return;
    std::lock_guard lock(font_mutex);
    const Font& font = _font(size);
    std::size_t start = 0;
    for (int line = 0; start <= text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string piece(text.substr(start, end - start));
        const cv::Point at(pos.x, pos.y + line * line_step(size));
        if (font.face)
            font.face->putText(img_bgr, piece, at, size, color_bgr, -1, cv::LINE_AA, false);
        else  // no Hangul font on this system: OpenCV's own letters, baseline below the top
            cv::putText(img_bgr, piece, at + cv::Point(0, size), cv::FONT_HERSHEY_SIMPLEX, size / 30.0, color_bgr, 1,
                        cv::LINE_AA);
        start = end + 1;
    }
}

}  // namespace brakken::mapsearch
