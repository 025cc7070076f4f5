// What the buttons, the hotkeys and the close box do, the poll of the worker's lines, and the
// worker thread's life.

#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <fmt/format.h>

#include "core/error_kind.hpp"
#include "core/interrupt.hpp"
#include "launcher/launcher.hpp"

namespace brakken::launcher {

namespace {
constexpr const char* RUNNING_STATUS = "Running - please don't touch the game window.";
constexpr const char* PAUSE_TEXT = "⏸  Pause";
constexpr const char* RESUME_TEXT = "▶  Resume";
}  // namespace

WorkerBody game_worker(platform::Platform& desktop) {
    return [&desktop](RunShared& shared) { run_worker(desktop, shared); };
}

Launcher::Launcher(platform::Platform& desktop, WorkerBody body) : desktop_(desktop), body_(std::move(body)) {
    build_ui();
    forward_run_status();
    bind_hotkeys();
}

Launcher::~Launcher() {
    shared_->stop_event.set();
    hook_.reset();
    // The worker sees the stop at its next check point and lets go of its keys on the way out;
    // ending the process under it could leave an arrow key held in the game.
    if (worker_) worker_->thread.join();
}

void Launcher::set_status(const char* text) { status->setText(QString::fromUtf8(text)); }

void Launcher::run() { QTimer::singleShot(POLL_MS, this, &Launcher::poll); }

void Launcher::poll() {
    const auto lines = shared_->q.drain();
    if (!lines.empty()) {
        for (const auto& line : lines) {
            log->moveCursor(QTextCursor::End);
            log->insertPlainText(QString::fromStdString(line) + QLatin1Char('\n'));
        }
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
    }
    if (worker_ && !worker_->alive->load()) {
        worker_->thread.join();
        worker_.reset();
        shared_->pause_event.clear();
        start_btn->setEnabled(true);
        pause_btn->setEnabled(false);
        pause_btn->setText(QString::fromUtf8(PAUSE_TEXT));
        stop_btn->setEnabled(false);
        set_status("Finished. Press [Start] to run again.");
    }
    // Ctrl+C in the console that started the launcher closes it like the close box.
    if (core::interrupt_requested() && !closed_) close();
    if (!closed_) QTimer::singleShot(POLL_MS, this, &Launcher::poll);
}

void Launcher::on_start() {
    if (worker_) return;
    stage = stage_value();
    shared_->stage.set(stage);
    shared_->stop_event.clear();
    shared_->pause_event.clear();
    start_btn->setEnabled(false);
    pause_btn->setEnabled(true);
    pause_btn->setText(QString::fromUtf8(PAUSE_TEXT));
    stop_btn->setEnabled(true);
    set_status(RUNNING_STATUS);
    log->clear();

    auto alive = std::make_shared<std::atomic<bool>>(true);
    std::thread thread([body = body_, shared = shared_, alive] {
        try {
            body(*shared);
        } catch (const std::exception& e) {
            shared->say(fmt::format("[Error] {}: {}", core::error_kind(e), e.what()));
        } catch (...) {
            shared->say("[Error] unknown error");
        }
        alive->store(false);
    });
    worker_ = WorkerThread{std::move(thread), std::move(alive)};
}

void Launcher::on_pause() {
    if (!worker_) return;
    if (shared_->pause_event.is_set()) {
        shared_->pause_event.clear();
        say("[Resume] Requested - continuing");
        pause_btn->setText(QString::fromUtf8(PAUSE_TEXT));
        set_status(RUNNING_STATUS);
    } else {
        shared_->pause_event.set();
        say("[Pause] Requested - will stop at the next check");
        pause_btn->setText(QString::fromUtf8(RESUME_TEXT));
        set_status("Paused. Press [Resume] or F9 to continue.");
    }
}

void Launcher::on_stop() {
    if (!worker_) return;
    say("[Stop] Requested - will stop at the next check");
    shared_->pause_event.clear();
    shared_->stop_event.set();
    pause_btn->setEnabled(false);
    stop_btn->setEnabled(false);
}

void Launcher::hotkey_f9() {
    if (!worker_)
        on_start();
    else
        on_pause();
}

void Launcher::bind_hotkeys() {
    try {
        hook_ = desktop_.open_keyboard_hook();
    } catch (const std::exception& e) {
        say(fmt::format("[Error] Hotkeys F9 and F10 are not available: {}", e.what()));
        return;
    }
    // The hook calls back on its own thread: only hand the work to the interface thread.
    const auto bind = [this](const char* key, const char* label, void (Launcher::*handler)()) {
        try {
            hook_->add_hotkey(key, [this, handler] {
                QMetaObject::invokeMethod(this, [this, handler] { (this->*handler)(); }, Qt::QueuedConnection);
            });
        } catch (const std::exception& e) {
            say(fmt::format("[Error] Hotkey {} is not available: {}", label, e.what()));
        }
    };
    bind("f9", "F9", &Launcher::hotkey_f9);
    bind("f10", "F10", &Launcher::on_stop);
}

void Launcher::on_close() {
    shared_->stop_event.set();
    if (hook_) {
        for (const char* key : {"f9", "f10"}) {
            try {
                hook_->remove_hotkey(key);
            } catch (...) {
                // Already gone: nothing to undo.
            }
        }
    }
    closed_ = true;
}

void Launcher::closeEvent(QCloseEvent* event) {
    on_close();
    event->accept();
}

}  // namespace brakken::launcher
