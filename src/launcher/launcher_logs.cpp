// The way from the window to the runs' log files.

#include <QDesktopServices>
#include <QUrl>

#include <system_error>

#include <fmt/format.h>

#include "core/paths.hpp"
#include "core/tee.hpp"
#include "launcher/launcher.hpp"

namespace brakken::launcher {

std::filesystem::path logs_folder() { return std::filesystem::absolute(core::LOGS_DIR); }

void Launcher::open_logs_folder() {
    const std::filesystem::path dir = logs_folder();
    // Before the first run there is no folder yet; an empty one is where the logs will be.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string text = core::path_utf8(dir);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(text))))
        say(fmt::format("[Error] Could not open the logs folder {}", text));
}

}  // namespace brakken::launcher
