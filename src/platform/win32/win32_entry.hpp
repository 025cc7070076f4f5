#pragma once
// What Brakken's console programs do first on Windows (the launcher calls release_held_input on
// its way out too). No Windows header here: apps include this inside #ifdef _WIN32.

#include <string>
#include <vector>

namespace brakken::platform::win32 {

// The program's arguments without its own name, in UTF-8. The narrow argv of main arrives in
// the system's code page, which cannot hold Korean item and character names.
std::vector<std::string> utf8_arguments();
// The same split of a given command line, whose first word is the program.
std::vector<std::string> utf8_arguments_of(const std::wstring& command_line);

// The console shows UTF-8 (Korean log lines readable); Ctrl+C and Ctrl+Break raise the core
// interruption, so held keys are let go on the ordinary way out; closing the console window,
// logging off or shutting down let go of every held key and button at once, since the process
// ends a few seconds later whatever its threads are doing.
void prepare_console_entry();

// Lets go of every key and the left mouse button that this process holds down through its Input
// objects. Safe from any thread, the console handler's included.
void release_held_input() noexcept;

}  // namespace brakken::platform::win32
