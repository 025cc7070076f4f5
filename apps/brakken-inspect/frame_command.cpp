// brakken-inspect frame PICTURE.png: every recogniser on one picture, as one JSON object.

#include <iostream>

#include <opencv2/imgcodecs.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "inspect.hpp"
#include "recognition/regions.hpp"

namespace brakken::inspect {

namespace {

FrameInput read_frame(const std::string& name) {
    const std::filesystem::path file = core::utf8_path(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw InputError(name + ": no such picture");
    std::optional<cv::Mat> bgr = core::read_image(file, cv::IMREAD_COLOR);
    if (!bgr) throw InputError(name + ": not a picture that can be read");
    const regions::Size want = regions::EXPECTED_SIZE;
    if (bgr->cols != want.width || bgr->rows != want.height)
        throw InputError(name + ": picture is " + std::to_string(bgr->cols) + " x " + std::to_string(bgr->rows) +
                         ", expected " + std::to_string(want.width) + " x " + std::to_string(want.height));
    FrameInput input{file, BgrFrame(*bgr), {}};
    input.rgb = to_rgb(input.frame);
    return input;
}

int run_frame(const std::vector<std::string>& args) {
    if (args.size() != 1) throw InputError("usage: brakken-inspect [--data DIR] frame PICTURE.png");
    const Json report = frame_report(read_frame(args.front()));
    std::cout << report.dump() << '\n';
    return 0;
}

const bool registered = register_command({"frame", "frame PICTURE.png", run_frame});

}  // namespace

}  // namespace brakken::inspect
