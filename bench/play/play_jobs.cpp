#include "play/play_jobs.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "core/paths.hpp"

#ifdef _WIN32
#include <process.h>
#include <stdlib.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstdlib>
extern char** environ;
#endif

namespace brakken::play {

#ifdef _WIN32

namespace {

// One argument as the C runtime of the child splits its command line: quoted when it holds a
// space, a tab or a quote, with the backslashes before a quote (and before the closing one) doubled.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

}  // namespace

std::filesystem::path own_program() { return core::program_dir() / "brakken-play.exe"; }

int run_program(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::vector<std::wstring> words{quoted(program.wstring())};
    for (const std::string& a : args) words.push_back(quoted(core::utf8_path(a).wstring()));
    std::vector<const wchar_t*> argv;
    for (const std::wstring& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    const intptr_t status = _wspawnv(_P_WAIT, program.wstring().c_str(), argv.data());
    return status < 0 ? -1 : static_cast<int>(status);
}

void set_environment(const std::string& name, const std::string& value) {
    _wputenv_s(core::utf8_path(name).wstring().c_str(), core::utf8_path(value).wstring().c_str());
}

#else

std::filesystem::path own_program() { return core::program_dir() / "brakken-play"; }

int run_program(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

void set_environment(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }

#endif

void run_parallel(int count, int workers, const std::function<void(int)>& job) {
    std::atomic<int> next{0};
    std::exception_ptr first_error;
    std::mutex error_mutex;
    const auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            try {
                job(i);
            } catch (...) {
                std::lock_guard lock(error_mutex);
                if (!first_error) first_error = std::current_exception();
                next = count;  // no new job starts after an error
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < std::clamp(workers, 1, std::max(count, 1)); ++w) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    if (first_error) std::rethrow_exception(first_error);
}

}  // namespace brakken::play
