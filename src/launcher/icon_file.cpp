#include "launcher/icon_file.hpp"

#include <fstream>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "core/paths.hpp"

namespace brakken::launcher {

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

cv::Mat as_bgra(const cv::Mat& picture) {
    if (picture.empty() || picture.cols != picture.rows || picture.cols > 256 || picture.depth() != CV_8U ||
        (picture.channels() != 3 && picture.channels() != 4))
        throw std::invalid_argument("an icon picture must be square, 8-bit, 3 or 4 channels, at most 256 wide");
    cv::Mat bgra;
    if (picture.channels() == 3)
        cv::cvtColor(picture, bgra, cv::COLOR_BGR2BGRA);
    else
        bgra = picture;
    return bgra;
}

// A device-independent bitmap as icons hold it: the header counts the colour rows and the
// transparency mask's rows together, both stored bottom row first.
std::vector<std::uint8_t> bitmap_entry(const cv::Mat& bgra) {
    const int n = bgra.cols;
    const std::size_t mask_row = static_cast<std::size_t>((n + 31) / 32) * 4;
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(n));
    put32(out, static_cast<std::uint32_t>(2 * n));
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, 0);   // no compression
    put32(out, static_cast<std::uint32_t>(static_cast<std::size_t>(n) * n * 4 + mask_row * n));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int y = n - 1; y >= 0; --y) {
        const std::uint8_t* row = bgra.ptr<std::uint8_t>(y);
        out.insert(out.end(), row, row + static_cast<std::size_t>(n) * 4);
    }
    // The alpha channel decides; the mask only has to mark nothing as transparent.
    out.insert(out.end(), mask_row * static_cast<std::size_t>(n), 0);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encode_ico(const std::vector<cv::Mat>& pictures) {
    std::vector<std::vector<std::uint8_t>> entries;
    std::vector<int> widths;
    for (const cv::Mat& p : pictures) {
        entries.push_back(bitmap_entry(as_bgra(p)));
        widths.push_back(p.cols);
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // icon, not cursor
    put16(out, static_cast<unsigned>(entries.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto side = static_cast<std::uint8_t>(widths[i] == 256 ? 0 : widths[i]);
        out.push_back(side);
        out.push_back(side);
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(entries[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}

void write_ico(const std::filesystem::path& file, const cv::Mat& picture, const std::vector<int>& sizes) {
    std::vector<cv::Mat> scaled;
    for (int s : sizes) {
        cv::Mat m;
        cv::resize(picture, m, cv::Size(s, s), 0, 0, cv::INTER_AREA);
        scaled.push_back(m);
    }
    const auto bytes = encode_ico(scaled);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + core::path_utf8(file));
}

}  // namespace brakken::launcher
