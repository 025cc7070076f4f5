#pragma once
// Runs brakken-inspect with arguments and collects its exit status and both output streams.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "core/paths.hpp"

namespace brakken::testing_inspect {

struct Run {
    int status = -1;
    std::string out;
    std::string err;
};

// One argument for the shell, whatever it holds (cmd.exe knows only double quotes, and no path or
// name on Windows holds one).
inline std::string quoted(const std::string& s) {
#if defined(_WIN32)
    return "\"" + s + "\"";
#else
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
#endif
}

// What the program wrote to one of its streams. On Windows a console program's streams are in text
// mode and end their lines with "\r\n": read in text mode, they come back as "\n" there too.
inline std::string slurp_text(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline Run run_inspect(const std::string& args, const std::filesystem::path& scratch) {
    const auto out = scratch / "stdout.txt";
    const auto err = scratch / "stderr.txt";
    const std::string cmd = quoted(BRAKKEN_INSPECT_EXE) + " " + args + " >" + quoted(core::path_utf8(out)) + " 2>" +
                            quoted(core::path_utf8(err));
#if defined(_WIN32)
    // cmd.exe /c drops the first and the last quote of a line that starts with one, hence the outer
    // pair; the wide call keeps Korean in the paths whatever the code page. It returns the
    // program's exit status itself.
    const int status = _wsystem(core::utf8_path("\"" + cmd + "\"").c_str());
#else
    const int raw = std::system(cmd.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    return {status, slurp_text(out), slurp_text(err)};
}

}  // namespace brakken::testing_inspect
