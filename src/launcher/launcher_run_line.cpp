// The run line: what the worker knows of the pass under way, one line below the log.

#include <QLabel>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "launcher/launcher.hpp"

namespace brakken::launcher {

std::string run_line_text(const RunStatus& status) {
    if (!status.progress) return fmt::format("Run {}  ·  working the game's menus", status.run_no);
    const RunProgress& p = *status.progress;
    const long seconds = std::lround(std::max(0.0, p.run_time));
    const std::string pick = p.picks == 0 ? "none yet" : p.last_pick ? *p.last_pick : "not recognised";
    return fmt::format("Run {}  ·  {:02}:{:02}  ·  level {}  ·  HP {}%  ·  last pick: {}", status.run_no, seconds / 60,
                       seconds % 60, p.level, std::lround(std::clamp(p.hp, 0.0, 1.0) * 100.0), pick);
}

void Launcher::forward_run_status() {
    // The agent reports after every tick; the window only hears of a change of text.
    shared_->on_status = [this](const RunStatus& report) {
        std::string text = run_line_text(report);
        if (text == last_run_line_) return;
        last_run_line_ = text;
        QMetaObject::invokeMethod(
            this, [this, line = QString::fromStdString(text)] { show_run_status(line); }, Qt::QueuedConnection);
    };
}

void Launcher::show_run_status(const QString& text) {
    run_line->setText(text);
    run_line->parentWidget()->show();
}

}  // namespace brakken::launcher
