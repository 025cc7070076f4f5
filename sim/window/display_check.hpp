#pragma once
// Whether a window can be shown at all, asked before Qt is started: Qt ends the process with an
// abort and several lines when it finds no desktop, where one plain line does.

#include <optional>
#include <string>

namespace brakken::sim {

// The reason no window can be shown ("cannot open the X display ':9'"), or absent when one can
// (or when Qt is told to use a platform of its own choice through QT_QPA_PLATFORM).
std::optional<std::string> display_problem();

}  // namespace brakken::sim
