#pragma once
// The per-run log: standard output and standard error go both to the console streams the
// process started with and to one UTF-8 file per run in "logs".

#include <filesystem>
#include <mutex>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace brakken::core {

// A text stream over several streams: every write goes to each in turn and is flushed at once,
// so the log file is complete up to the last line even if the process dies.
namespace detail {
class Tee final : public std::streambuf {
public:
    explicit Tee(std::vector<std::streambuf*> streams);
    void write(std::string_view data);
    void flush();

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    std::vector<std::streambuf*> streams_;
    std::mutex mutex_;
};
}  // namespace detail

// Remembers the current std::cout / std::cerr buffers as the console streams. Runs on first use
// of setup_logging; an entry calls it early so that nothing else is mistaken for the console.
void remember_console_streams();
// For a process without a console (or a test): either stream may be null, i.e. missing.
void set_console_streams(std::streambuf* out, std::streambuf* err);

// The folder of the per-run log files, in the working folder.
inline constexpr const char* LOGS_DIR = "logs";

// Creates logs/run_%Y%m%d_%H%M%S.log (with "_2", "_3", ... before ".log" when a run that
// started in the same second has that name), tees std::cout and std::cerr into it and writes
// "[로그] {path}". Returns the path.
std::filesystem::path setup_logging();

// Ends the per-run log: std::cout and std::cerr write to the console streams alone again and the
// log file is closed (Windows lets nobody move or remove a file while it is open).
void close_logging();

// The local time as "%Y%m%d_%H%M%S": the stamp in the names of log files and of folders
// made per run.
std::string local_stamp();

// Writes one line (plus line break) to standard output, i.e. through the tee.
void say(std::string_view line);

}  // namespace brakken::core
