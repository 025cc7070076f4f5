// Why the correlation engine has a transform of its own: the engine's transform and OpenCV's
// cv::dft side by side at the sizes the engine uses, and one whole correlation each way for a
// menu title, the chest search and an option box. The OpenCV way keeps the template spectra
// made once (cv::dft, three channels) and multiplies with cv::mulSpectrums; the window spreads
// and the last normalising step are the engine's in both, so only the transforms and the
// spectrum product differ. Both ways must give the same scores (the counter "max_diff").
//
// Each pair runs with repetitions; at the end a table prints both medians and their ratio
// (OpenCV / own: above 1, the own transform is faster), so the choice can be checked again on
// any machine and any OpenCV build.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "core/correlation.hpp"
#include "core/fft.hpp"
#include "core/window_spread.hpp"
#include "items/identify.hpp"
#include "mapsearch/gamemap.hpp"
#include "recognition/menu_templates.hpp"
#include "sim/sim.hpp"
#include "sim/template_pack.hpp"

using namespace brakken;

namespace {

constexpr int REPETITIONS = 9;

// A picture to search and a template, as the engine meets them.
struct Case {
    std::string name;
    cv::Mat picture;  // 8-bit, three channels
    cv::Mat templ;
};

const sim::TemplatePack& pack() {
    static const sim::TemplatePack p = sim::make_template_pack();
    return p;
}

const cv::Mat& first_of(const std::string& folder) { return pack().at(folder).begin()->second; }

std::vector<Case> make_cases() {
    std::vector<Case> cases;
    {  // the main title in its search window on the title screen
        const cv::Mat frame = sim::render(sim::sample_state(sim::Screen::Title, 3));
        const cv::Mat& t = pack().at("menu").at("title_main");
        const cv::Rect window = recognition::_menu_window({600, 150}, t.size(), frame.size());
        cases.push_back({"title", frame(window).clone(), t});
    }
    {  // a chest over the whole live search box of a running game
        const cv::Mat frame = sim::render(sim::sample_state(sim::Screen::Running, 3));
        const cv::Rect box(mapsearch::STAT_PANEL_RIGHT, mapsearch::HUD_TOP, mapsearch::ARCANA_PANEL_LEFT - mapsearch::STAT_PANEL_RIGHT,
                           mapsearch::BOTTOM_UI - mapsearch::HUD_TOP);
        cases.push_back({"chest_search", frame(box).clone(), pack().at("map").at("chest")});
    }
    {  // an icon in the first option box of a level-up pop-up
        const cv::Mat frame = sim::render(sim::sample_state(sim::Screen::LevelUp, 3));
        cases.push_back({"option_box", items::_box_region(frame, 0).clone(), first_of("icons")});
    }
    {  // an icon in its window of the pause screen's inventory
        cv::Mat window(42, 42, CV_8UC3);
        cv::randu(window, 0, 256);
        const cv::Mat& icon = first_of("inv_icons");
        cases.push_back({"inventory_window", window, icon(cv::Rect(0, 0, std::min(icon.cols, 34), std::min(icon.rows, 34))).clone()});
    }
    return cases;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = make_cases();
    return all;
}

// ---- the OpenCV way -------------------------------------------------------------------------

// Three float planes of `picture` less `offset`, zero-padded to `size`.
void padded_planes(const cv::Mat& picture, cv::Size size, const cv::Scalar& offset, std::vector<cv::Mat>& planes) {
    cv::Mat channels[3];
    cv::split(picture, channels);
    planes.resize(3);
    for (int c = 0; c < 3; ++c) {
        planes[static_cast<std::size_t>(c)].create(size, CV_32F);
        planes[static_cast<std::size_t>(c)].setTo(0.0f);
        channels[c].convertTo(planes[static_cast<std::size_t>(c)](cv::Rect(cv::Point(), picture.size())), CV_32F, 1.0,
                              -offset[c]);
    }
}

// matchTemplate's scores through cv::dft and cv::mulSpectrums; the template's spectra are made
// once, as the engine keeps them.
class OpenCvCorrelation {
public:
    OpenCvCorrelation(const cv::Mat& templ, cv::Size picture_size)
        : templ_size_(templ.size()), size_(core::corr_fft_size(picture_size)) {
        cv::Scalar mean, sdv;
        cv::meanStdDev(templ, mean, sdv);
        norm_ = std::sqrt(sdv.dot(sdv) * templ.total());
        std::vector<cv::Mat> planes;
        padded_planes(templ, size_, mean, planes);
        spectra_.resize(3);
        for (int c = 0; c < 3; ++c)
            cv::dft(planes[static_cast<std::size_t>(c)], spectra_[static_cast<std::size_t>(c)], 0, templ.rows);
    }

    // Every placement's score into `out`.
    void scores(const cv::Mat& picture, cv::Mat& out) {
        const cv::Size placements(picture.cols - templ_size_.width + 1, picture.rows - templ_size_.height + 1);
        padded_planes(picture, size_, cv::mean(picture), planes_);
        for (int c = 0; c < 3; ++c) {
            cv::dft(planes_[static_cast<std::size_t>(c)], spectrum_, 0, picture.rows);
            cv::mulSpectrums(spectrum_, spectra_[static_cast<std::size_t>(c)], product_, 0, true);
            if (c == 0)
                product_.copyTo(sum_);
            else
                sum_ += product_;
        }
        cv::dft(sum_, correlation_, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT | cv::DFT_SCALE, placements.height);
        core::window_spread(picture, templ_size_, cv::Rect(cv::Point(), placements), spread_work_, inverse_spread_);
        out.create(placements, CV_32F);
        const auto inv_norm = static_cast<float>(1.0 / norm_);
        for (int y = 0; y < placements.height; ++y) {
            const float* num = correlation_.ptr<float>(y);
            const float* inverse = inverse_spread_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(placements.width);
            float* o = out.ptr<float>(y);
            for (int x = 0; x < placements.width; ++x) {
                const float r = num[x] * inverse[x] * inv_norm;
                const float a = std::abs(r);
                o[x] = a < 1.0f ? r : (a < 1.125f ? (r > 0.0f ? 1.0f : -1.0f) : 0.0f);
            }
        }
    }

    core::CorrMatch best(const cv::Mat& picture) {
        scores(picture, scores_);
        double top = 0.0;
        cv::Point at;
        cv::minMaxLoc(scores_, nullptr, &top, nullptr, &at);
        return {top, at};
    }

private:
    cv::Size templ_size_, size_;
    double norm_ = 0.0;
    std::vector<cv::Mat> spectra_, planes_;
    cv::Mat spectrum_, product_, sum_, correlation_, scores_;
    core::WindowSpreadWork spread_work_;
    std::vector<float> inverse_spread_;
};

// ---- the transforms alone ---------------------------------------------------------------------

// A picture of noise filling the transform size, as one float plane and as 8-bit pixels.
struct TransformInput {
    cv::Size size;
    cv::Mat plane;   // CV_32F
    cv::Mat pixels;  // CV_8UC3
};

TransformInput transform_input(cv::Size size) {
    TransformInput in{size, cv::Mat(size, CV_32F), cv::Mat(size, CV_8UC3)};
    cv::randu(in.pixels, 0, 256);
    cv::randu(in.plane, -128.0f, 128.0f);
    return in;
}

void own_transform(benchmark::State& state, cv::Size size, int channels, bool inverse) {
    const TransformInput in = transform_input(size);
    const core::RealFft2d<float>& plan = core::real_fft_plan<float>(size.height, size.width);
    core::FftScratch<float> scratch;
    // The picture's two halves, as the transform takes them: rows of whole strips, from a cache line.
    const std::size_t half = static_cast<std::size_t>(size.width / 2), stride = core::fft_stride<float>(half);
    const std::size_t plane = static_cast<std::size_t>(size.height) * stride;
    core::FftBuffer<float> halves;
    float* const left = halves.reserve(2 * plane);
    float* const right = left + plane;
    std::fill(left, left + 2 * plane, 0.0f);
    for (int y = 0; y < size.height; ++y)
        for (std::size_t x = 0; x < half; ++x) {
            left[static_cast<std::size_t>(y) * stride + x] = in.plane.at<float>(y, static_cast<int>(x));
            right[static_cast<std::size_t>(y) * stride + x] = in.plane.at<float>(y, static_cast<int>(half + x));
        }
    const std::size_t n = plan.spectrum_size() * static_cast<std::size_t>(channels);
    std::vector<float> re(n), im(n);
    const float offset[3] = {128.0f, 128.0f, 128.0f};
    cv::Mat out(size, CV_32F);
    if (inverse) plan.forward(left, right, stride, re.data(), im.data(), scratch);
    for (auto _ : state) {
        if (inverse) {
            for (int c = 0; c < channels; ++c)
                plan.inverse(re.data(), im.data(), out.ptr<float>(), out.step1(), size.height, size.width, 1.0f, scratch);
        } else if (channels == 1) {
            plan.forward(left, right, stride, re.data(), im.data(), scratch);
        } else {
            plan.forward_bgr(in.pixels.ptr<std::uint8_t>(), in.pixels.step, size.height, size.width, 0, 0, offset,
                             re.data(), im.data(), scratch);
        }
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(out.data);
    }
}

void opencv_transform(benchmark::State& state, cv::Size size, int channels, bool inverse) {
    const TransformInput in = transform_input(size);
    cv::Mat spectrum, out;
    std::vector<cv::Mat> planes;
    cv::dft(in.plane, spectrum);
    for (auto _ : state) {
        if (inverse) {
            for (int c = 0; c < channels; ++c) cv::dft(spectrum, out, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
        } else if (channels == 1) {
            cv::dft(in.plane, spectrum);
        } else {
            padded_planes(in.pixels, size, cv::Scalar::all(128), planes);
            for (const cv::Mat& plane : planes) cv::dft(plane, spectrum);
        }
        benchmark::DoNotOptimize(spectrum.data);
        benchmark::DoNotOptimize(out.data);
    }
}

// ---- whole correlations -----------------------------------------------------------------------

void own_correlation(benchmark::State& state, const Case& c) {
    const core::CorrTemplate templ(c.templ);
    core::CorrPicture picture;
    picture.assign(c.picture);
    benchmark::DoNotOptimize(picture.best(templ));  // the template's spectra are made here, once
    for (auto _ : state) {
        picture.assign(c.picture);
        benchmark::DoNotOptimize(picture.best(templ));
    }
}

void opencv_correlation(benchmark::State& state, const Case& c) {
    OpenCvCorrelation correlation(c.templ, c.picture.size());
    // Both ways must agree: the largest difference of any score.
    cv::Mat theirs, ours;
    correlation.scores(c.picture, theirs);
    core::CorrPicture(c.picture).scores(core::CorrTemplate(c.templ), ours);
    state.counters["max_diff"] = cv::norm(theirs, ours, cv::NORM_INF);
    for (auto _ : state) benchmark::DoNotOptimize(correlation.best(c.picture));
}

// ---- registration and the table of ratios -----------------------------------------------------

struct Pair {
    std::string own, opencv;
};

std::vector<Pair>& pairs() {
    static std::vector<Pair> p;
    return p;
}

template <class Own, class Theirs>
void add_pair(const std::string& name, Own own, Theirs theirs) {
    const std::string own_name = "own/" + name, opencv_name = "opencv/" + name;
    for (auto* b : {benchmark::RegisterBenchmark(own_name.c_str(), own), benchmark::RegisterBenchmark(opencv_name.c_str(), theirs)})
        b->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);
    pairs().push_back({own_name, opencv_name});
}

std::string size_text(cv::Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

void register_all() {
    std::vector<cv::Size> sizes;
    for (const Case& c : cases()) {
        const cv::Size s = core::corr_fft_size(c.picture.size());
        if (std::find(sizes.begin(), sizes.end(), s) == sizes.end()) sizes.push_back(s);
    }
    for (const cv::Size s : sizes)
        for (const int channels : {1, 3})
            for (const bool inverse : {false, true}) {
                const std::string name = std::string("transform/") + (inverse ? "inverse" : "forward") + "/" +
                                         std::to_string(channels) + "ch/" + size_text(s);
                add_pair(name, [=](benchmark::State& st) { own_transform(st, s, channels, inverse); },
                         [=](benchmark::State& st) { opencv_transform(st, s, channels, inverse); });
            }
    for (const Case& c : cases()) {
        if (c.name == "inventory_window") continue;  // its transforms are timed above; three cases suffice
        const std::string name = "correlation/" + c.name + "/" + size_text(c.picture.size());
        add_pair(name, [&c](benchmark::State& st) { own_correlation(st, c); },
                 [&c](benchmark::State& st) { opencv_correlation(st, c); });
    }
}

// Prints what the console reporter prints, keeps every median, and ends with the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-52s %14s %14s %8s\n", "median (us)", "own", "OpenCV", "ratio");
        for (const Pair& p : pairs()) {
            const auto own = medians_.find(p.own), opencv = medians_.find(p.opencv);
            if (own == medians_.end() || opencv == medians_.end()) continue;
            std::printf("%-52s %14.1f %14.1f %8.2f\n", p.own.substr(4).c_str(), own->second, opencv->second,
                        opencv->second / own->second);
        }
    }

private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
