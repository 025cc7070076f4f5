#include "core/tee.hpp"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/paths.hpp"

namespace brakken::core {

detail::Tee::Tee(std::vector<std::streambuf*> streams) : streams_(std::move(streams)) {}

void detail::Tee::write(std::string_view data) {
    std::lock_guard lock(mutex_);
    for (auto* s : streams_) {
        s->sputn(data.data(), static_cast<std::streamsize>(data.size()));
        s->pubsync();
    }
}

void detail::Tee::flush() {
    std::lock_guard lock(mutex_);
    for (auto* s : streams_) s->pubsync();
}

detail::Tee::int_type detail::Tee::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    write(std::string_view(&c, 1));
    return ch;
}

std::streamsize detail::Tee::xsputn(const char* s, std::streamsize n) {
    write(std::string_view(s, static_cast<std::size_t>(n)));
    return n;
}

int detail::Tee::sync() {
    flush();
    return 0;
}

namespace {

struct LogState {
    bool remembered = false;
    std::streambuf* console_out = nullptr;
    std::streambuf* console_err = nullptr;
    std::unique_ptr<std::ofstream> file;
    std::unique_ptr<detail::Tee> out_tee;
    std::unique_ptr<detail::Tee> err_tee;

    // std::cout and std::cerr are flushed after static objects like this one are gone: give them
    // their console streams back first, or the exit flush writes through a destroyed tee.
    ~LogState() {
        if (out_tee && std::cout.rdbuf() == out_tee.get()) std::cout.rdbuf(console_out);
        if (err_tee && std::cerr.rdbuf() == err_tee.get()) std::cerr.rdbuf(console_err);
    }
};

LogState& state() {
    static LogState s;
    return s;
}

// Creates the file only if no file of that name exists, in one step of the file system, so
// that of two programs starting in the same second only one gets the name.
bool create_new_file(const std::filesystem::path& path) {
#ifdef _WIN32
    const int fd = _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return false;
    _close(fd);
#else
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
#endif
    return true;
}

// logs/run_STAMP.log, or run_STAMP_2.log, _3, ... when a run that started in the same second
// (in this program or another) has the name already: each run gets a file of its own.
std::filesystem::path new_log_file(const std::filesystem::path& dir) {
    const std::string stamp = local_stamp();
    for (int n = 1; n <= 1000; ++n) {
        const std::filesystem::path path = dir / ("run_" + stamp + (n == 1 ? "" : "_" + std::to_string(n)) + ".log");
        if (create_new_file(path)) return path;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) break;  // refused for another reason: named below
    }
    throw std::runtime_error("cannot create a log file in " + path_utf8(dir) + " for run_" + stamp);
}

}  // namespace

std::string local_stamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &tm);
    return buf;
}

void remember_console_streams() {
    auto& s = state();
    if (s.remembered) return;
    s.console_out = std::cout.rdbuf();
    s.console_err = std::cerr.rdbuf();
    s.remembered = true;
}

void set_console_streams(std::streambuf* out, std::streambuf* err) {
    auto& s = state();
    s.console_out = out;
    s.console_err = err;
    s.remembered = true;
}

std::filesystem::path setup_logging() {
    remember_console_streams();
    auto& s = state();

    const std::filesystem::path dir = LOGS_DIR;
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = new_log_file(dir);
    auto file = std::make_unique<std::ofstream>(path, std::ios::app | std::ios::binary);
    if (!*file) throw std::runtime_error("cannot open log file " + path_utf8(path));

    std::vector<std::streambuf*> outs, errs;
    if (s.console_out) outs.push_back(s.console_out);
    outs.push_back(file->rdbuf());
    if (s.console_err) errs.push_back(s.console_err);
    errs.push_back(file->rdbuf());
    auto out_tee = std::make_unique<detail::Tee>(outs);
    auto err_tee = std::make_unique<detail::Tee>(errs);

    std::cout.rdbuf(out_tee.get());
    std::cerr.rdbuf(err_tee.get());
    // The previous file receives nothing more once the new tees are in place.
    s.out_tee = std::move(out_tee);
    s.err_tee = std::move(err_tee);
    s.file = std::move(file);

    say("[로그] " + path_utf8(path));
    return path;
}

void close_logging() {
    auto& s = state();
    if (s.out_tee && std::cout.rdbuf() == s.out_tee.get()) std::cout.rdbuf(s.console_out);
    if (s.err_tee && std::cerr.rdbuf() == s.err_tee.get()) std::cerr.rdbuf(s.console_err);
    s.out_tee.reset();
    s.err_tee.reset();
    s.file.reset();
}

void say(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
}

}  // namespace brakken::core
