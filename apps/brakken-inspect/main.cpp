// brakken-inspect: runs Brakken's own recognisers on saved pictures and prints what they see.
// It sends nothing to any window.

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/paths.hpp"
#include "inspect.hpp"
#include "platform/arguments.hpp"

namespace {

using brakken::inspect::InputError;

std::string usage() {
    std::string text = "usage: brakken-inspect [--data DIR] ";
    bool first = true;
    for (const auto& c : brakken::inspect::commands()) {
        text += (first ? "" : " | ") + c.usage;
        first = false;
    }
    return text;
}

// The same, a command a line, for -h and --help.
std::string help() {
    std::string text = "usage: brakken-inspect [--data DIR] COMMAND ...\n";
    for (const auto& c : brakken::inspect::commands()) text += "  brakken-inspect " + c.usage + "\n";
    text += "Runs Brakken's recognisers on saved pictures and prints what they see; sends nothing to any window.\n"
            "--data DIR reads the templates and recipe_db.yaml from DIR instead of beside the program.";
    return text;
}

bool asks_for_help(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "-h" || a == "--help"; });
}

// Takes the global "--data DIR" out of the arguments and makes DIR the data folder.
std::vector<std::string> take_data_option(std::vector<std::string> args) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--data") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) throw InputError("--data needs a folder");
        const std::filesystem::path dir = brakken::core::utf8_path(args[++i]);
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) throw InputError("--data " + args[i] + ": no such folder");
        brakken::core::set_data_dir_override(dir);
    }
    return rest;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> given = brakken::platform::program_arguments(argc, argv);
    if (asks_for_help(given)) {
        std::cout << help() << '\n';
        return 0;
    }
    try {
        std::vector<std::string> args = take_data_option(given);
        if (args.empty()) throw InputError(usage());
        for (const auto& c : brakken::inspect::commands()) {
            if (c.name == args.front()) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
        }
        throw InputError("unknown subcommand \"" + args.front() + "\"; " + usage());
    } catch (const InputError& e) {
        std::cerr << "brakken-inspect: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        // Whatever else goes wrong still ends as one line, never as an abort.
        std::cerr << "brakken-inspect: error: " << e.what() << '\n';
        return 1;
    }
}
