#include "e2e/e2e_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/testkit/wait.hpp"

namespace brakken::e2e {

ScratchDir::ScratchDir() {
    // mkdtemp replaces the six X characters in place with a unique suffix, so the string has to be
    // writable and holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "brakken-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// A file that does not exist yet gives an empty string and no error, which lets callers poll
// before the child has created it.
std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> read_lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(read_text(file));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

int count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

StandIn::StandIn(const ScratchDir& scratch, const Options& o) {
    // Shared by the windows of this process, so two in one scratch folder get separate logs:
    // window_1.log, window_2.log.
    static int serial = 0;
    log_ = scratch.path() / ("window_" + std::to_string(++serial) + ".log");
    std::vector<std::string> argv = {BRAKKEN_TEST_WINDOW_EXE, "--log", log_.string(), "--title", o.title,
                                     "--width", std::to_string(o.width), "--height", std::to_string(o.height)};
    if (!o.mapped) argv.push_back("--unmapped");
    testkit::LaunchOptions launch;
    if (!o.display.empty()) launch.env["DISPLAY"] = o.display;
    launch.output = scratch.path() / "windows.out";
    process_ = std::make_unique<testkit::ChildProcess>(argv, launch);
    const bool ready = testkit::wait_until(
        [&] {
            const auto lines = read_lines(log_);
            return !lines.empty() && lines.front().rfind("ready ", 0) == 0;
        },
        10.0);
    if (!ready) throw std::runtime_error("the test window did not come up: " + read_text(launch.output));
    // Skips the six characters of the prefix: "ready 4194307" gives 4194307.
    window_ = std::stoull(read_lines(log_).front().substr(6));
}

std::vector<std::string> StandIn::events() const {
    auto lines = read_lines(log_);
    // The startup line is no event; without it an untouched window gives an empty list.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ready ", 0) == 0; }),
                lines.end());
    return lines;
}

bool StandIn::wait_for(const std::string& line, double timeout) const {
    return testkit::wait_until([&] { return count(events(), line) > 0; }, timeout);
}

namespace {
StandIn::Options thin_window() {
    StandIn::Options o;
    o.width = 100;
    return o;
}
StandIn::Options unmapped_window() {
    StandIn::Options o;
    o.mapped = false;
    return o;
}
}  // namespace

// Both constructors wait for their window, so the two exist before a test launches anything.
Decoys::Decoys(const ScratchDir& scratch) : thin(scratch, thin_window()), unmapped(scratch, unmapped_window()) {}

Program::Program(const ScratchDir& scratch, const std::string& exe, const std::vector<std::string>& args) {
    static int serial = 0;
    output_ = scratch.path() / (std::filesystem::path(exe).filename().string() + "_" + std::to_string(++serial) + ".out");
    std::vector<std::string> argv = {exe};
    argv.insert(argv.end(), args.begin(), args.end());
    process_ = std::make_unique<testkit::ChildProcess>(argv, testkit::LaunchOptions{scratch.path(), {}, output_});
}

// Finds the text anywhere in the output, even within a line, unlike StandIn::wait_for, which needs
// a whole line to be equal.
bool Program::wait_for_output(const std::string& text, double timeout) const {
    return testkit::wait_until([&] { return read_text(output_).find(text) != std::string::npos; }, timeout);
}

std::vector<std::filesystem::path> run_logs(const ScratchDir& scratch) {
    std::vector<std::filesystem::path> out;
    const auto dir = scratch.path() / "logs";
    // No folder means no run has logged yet, and iterating over it would throw.
    if (!std::filesystem::is_directory(dir)) return out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("run_", 0) == 0 && entry.path().extension() == ".log") out.push_back(entry.path());
    }
    return out;
}

void OnDisplay::SetUp() {
    const char* env = std::getenv("DISPLAY");
    // Skipping in SetUp keeps the test body from running; an empty value counts as unset.
    if (!env || !*env) GTEST_SKIP() << "DISPLAY is not set: end-to-end tests need an X server (scripts/test starts Xvfb)";
    display = env;
}

}  // namespace brakken::e2e
