#pragma once
// The launcher window: pick a character and a stage, start, pause and stop run after run, and
// watch the log. Widgets live on the interface thread; the game is played by one worker thread
// that shares only RunShared with it.

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <QMainWindow>
#include <QPixmap>

#include "launcher/run_controller.hpp"
#include "platform/platform.hpp"

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brakken::launcher {

struct Cell {
    QFrame* frame = nullptr;
    QLabel* icon = nullptr;
    QLabel* text = nullptr;
};

// What Start runs on the worker thread.
using WorkerBody = std::function<void(RunShared&)>;

// The real worker: `run_worker` on this desktop.
WorkerBody game_worker(platform::Platform& desktop);

inline constexpr int POLL_MS = 120;

// The run line's text for a status from the worker.
std::string run_line_text(const RunStatus& status);
// Where the runs' log files go: the folder "logs" in the working folder, made absolute.
std::filesystem::path logs_folder();

class Launcher : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and registers F9 and F10 with the desktop's keyboard hook.
    Launcher(platform::Platform& desktop, WorkerBody body);
    // A worker still running has the stop request; it is waited for, so that it lets go of
    // every key before the process ends.
    ~Launcher() override;

    // --- the window ------------------------------------------------------------------------
    std::string character = "포";
    std::string stage = "화려한 도서관";
    std::map<std::string, std::optional<QPixmap>> icons;
    std::map<std::string, Cell> cells;
    QPushButton* start_btn = nullptr;
    QPushButton* pause_btn = nullptr;
    QPushButton* stop_btn = nullptr;
    QButtonGroup* stage_var = nullptr;  // each button's "value" property is the Korean name
    QPlainTextEdit* log = nullptr;
    QLabel* status = nullptr;

    void build_ui();
    void apply_theme();
    void build_menu();
    void show_about();
    Cell make_cell(QWidget* parent, const std::string& name, int row, int col);
    std::optional<QPixmap> icon_for(const std::string& name, int w = 100);
    void select_character(const std::string& name);
    // The Korean name of the checked stage button.
    std::string stage_value() const;

    // --- beyond the fixed window: the run line, keep on top, the logs folder ----------------
    // Below the log, hidden until the worker first reports a pass; it keeps the last report.
    QLabel* run_line = nullptr;
    QAction* keep_on_top_action = nullptr;
    // Interface thread; the worker's reports arrive through queued calls.
    void show_run_status(const QString& text);
    void keep_on_top(bool on);
    void open_logs_folder();

    // --- the run controller -----------------------------------------------------------------
    RunShared& shared() { return *shared_; }
    bool worker_exists() const { return worker_.has_value(); }

    void say(std::string_view line) { shared_->say(line); }
    void poll();
    void on_start();
    void on_pause();
    void on_stop();
    void bind_hotkeys();
    void hotkey_f9();
    void on_close();
    // Schedules the first poll; the caller then runs the event loop.
    void run();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct WorkerThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> alive;
    };
    void set_status(const char* text);
    // Hands the worker's statuses to the interface thread, only those that change the text.
    void forward_run_status();

    platform::Platform& desktop_;
    WorkerBody body_;
    // Shared with the worker, which may outlive a poll; never with the window's lifetime alone.
    std::shared_ptr<RunShared> shared_ = std::make_shared<RunShared>();
    std::optional<WorkerThread> worker_;
    std::string last_run_line_;  // worker thread only: the text last handed over
    std::unique_ptr<platform::KeyboardHook> hook_;
    bool closed_ = false;
};

}  // namespace brakken::launcher
