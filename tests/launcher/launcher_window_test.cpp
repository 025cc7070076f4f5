// The launcher window on Qt's offscreen platform, with the fake desktop behind it: what the
// first display shows, selection, the button states through the handlers and hotkeys, closing
// during a run, and what it adds to that: the run line (also over a whole run on the in-process
// simulator), keep on top and the way to the logs.

#include <QtTest/QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QMenuBar>
#include <QRegularExpression>
#include <QUrl>
#include <QBuffer>
#include <QTimer>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <opencv2/core.hpp>

#include "core/clock.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "launcher/icon_file.hpp"
#include "launcher/launcher.hpp"
#include "launcher/launcher_look.hpp"
#include "menus/menu_game_model.hpp"
#include "platform/fake/fake_platform.hpp"
#include "sim/inprocess/sim_platform.hpp"
#include "sim/sim.hpp"
#include "support/capture_stdout.hpp"

using namespace brakken;
using launcher::Launcher;
using launcher::RunShared;

namespace {

QColor pixel(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }

// A worker that does nothing but wait for the stop, so the window's states can be walked.
struct WaitingWorker {
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    launcher::WorkerBody body() {
        return [this](RunShared& shared) {
            shared.say("worker up");
            ++started;
            while (!shared.stop_event.is_set() && !release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    }
};

struct Buttons {
    bool start, pause, stop;
    QString pause_text, status;
};

Buttons buttons(const Launcher& l) {
    return {l.start_btn->isEnabled(), l.pause_btn->isEnabled(), l.stop_btn->isEnabled(), l.pause_btn->text(),
            l.status->text()};
}

const QString IDLE_AT_LAUNCH = QStringLiteral("Run the game windowed at 1600x900.");
const QString FINISHED = QStringLiteral("Finished. Press [Start] to run again.");
const QString RUNNING = QStringLiteral("Running - please don't touch the game window.");
const QString PAUSED = QStringLiteral("Paused. Press [Resume] or F9 to continue.");
const QString PAUSE = QStringLiteral("⏸  Pause");
const QString RESUME = QStringLiteral("▶  Resume");

void expect_buttons(const Launcher& l, bool start, bool pause, bool stop, const QString& pause_text, const QString& status) {
    const Buttons b = buttons(l);
    QCOMPARE(b.start, start);
    QCOMPARE(b.pause, pause);
    QCOMPARE(b.stop, stop);
    QCOMPARE(b.pause_text, pause_text);
    QCOMPARE(b.status, status);
}

// The entry of menu `menu` called `text`, as the menu bar shows it.
QAction* menu_action(Launcher& l, const QString& menu, const QString& text) {
    for (QAction* m : l.menuBar()->actions()) {
        if (m->text() != menu || !m->menu()) continue;
        for (QAction* a : m->menu()->actions())
            if (a->text() == text) return a;
    }
    return nullptr;
}

// Runs the test in an empty working folder of its own, where "logs" is made.
struct WorkingFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    WorkingFolder() { QDir::setCurrent(dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(previous); }
};

}  // namespace

// Takes the file addresses the window asks the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class LauncherWindowTest : public QObject {
    Q_OBJECT

private slots:
    void first_display_shows_poe_grand_library_and_idle_buttons() {
        platform::fake::FakePlatform fake;
        Launcher l(fake, launcher::WorkerBody{});
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));

        QCOMPARE(l.windowTitle(), QStringLiteral("Brakken - Vampire Survivors"));
        QVERIFY(!QApplication::windowIcon().availableSizes().isEmpty());
        QCOMPARE(QString::fromStdString(l.character), QStringLiteral("포"));
        QCOMPARE(QString::fromStdString(l.stage_value()), QStringLiteral("화려한 도서관"));
        QCOMPARE(l.stage_var->checkedButton()->text(), QStringLiteral("Grand Library"));
        expect_buttons(l, true, false, false, PAUSE, IDLE_AT_LAUNCH);
        QCOMPARE(l.start_btn->text(), QStringLiteral("▶  Start"));
        QCOMPARE(l.stop_btn->text(), QStringLiteral("⏹  Stop"));

        // The board: 16 cells in the game's 4 x 4 order, each with its 100-pixel picture.
        QCOMPARE(l.cells.size(), std::size_t{16});
        for (const auto& [name, cell] : l.cells) {
            QCOMPARE(cell.frame->size(), QSize(116, 118));
            QVERIFY2(!cell.icon->pixmap().isNull(), name.c_str());
            QCOMPARE(cell.icon->pixmap().size(), QSize(100, 100));
        }
        QCOMPARE(l.cells.at("안토니오").text->text(), QStringLiteral("Antonio"));
        QVERIFY(l.cells.at("안토니오").frame->x() < l.cells.at("이멜다").frame->x());
        QVERIFY(l.cells.at("안토니오").frame->y() < l.cells.at("아르카").frame->y());
        QCOMPARE(l.cells.at("콘체타").frame->x(), l.cells.at("포").frame->x());

        // Poe: 2-pixel accent border around the selection fill; the others: 1 pixel of line on white.
        QWidget* poe = l.cells.at("포").frame;
        QCOMPARE(pixel(poe, 0, 0), QColor("#0078d4"));
        QCOMPARE(pixel(poe, 1, 1), QColor("#0078d4"));
        QCOMPARE(pixel(poe, 3, 60), QColor("#e5f1fb"));
        QWidget* lama = l.cells.at("라마").frame;
        QCOMPARE(pixel(lama, 0, 0), QColor("#d3d3d3"));
        QCOMPARE(pixel(lama, 1, 1), QColor("#ffffff"));
        QCOMPARE(pixel(lama, 3, 60), QColor("#ffffff"));

        // The log pane is dark; the window sits at (40, 20) no taller than the screen allows.
        QCOMPARE(pixel(l.log->viewport(), 2, 2), QColor("#11161c"));
        const int screen_height = l.screen()->geometry().height();
        QCOMPARE(l.minimumSize().height(), std::min(l.sizeHint().height(), screen_height - 90));
        QCOMPARE(l.minimumSize().width(), l.sizeHint().width());
    }

    void selecting_by_frame_picture_or_label_data() {
        QTest::addColumn<QString>("part");
        QTest::newRow("frame") << "frame";
        QTest::newRow("picture") << "icon";
        QTest::newRow("label") << "text";
    }
    void selecting_by_frame_picture_or_label() {
        QFETCH(QString, part);
        platform::fake::FakePlatform fake;
        Launcher l(fake, launcher::WorkerBody{});
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        const launcher::Cell& target = l.cells.at("크로치");
        QWidget* w = part == "frame" ? static_cast<QWidget*>(target.frame)
                     : part == "icon" ? static_cast<QWidget*>(target.icon)
                                      : static_cast<QWidget*>(target.text);
        const QPoint at = part == "frame" ? QPoint(3, 3) : w->rect().center();
        QTest::mouseClick(w, Qt::RightButton, {}, at);
        QCOMPARE(QString::fromStdString(l.character), QStringLiteral("포"));
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QCOMPARE(QString::fromStdString(l.character), QStringLiteral("크로치"));
        QCOMPARE(QString::fromStdString(l.shared().character.get()), QStringLiteral("크로치"));
        QCOMPARE(pixel(target.frame, 1, 1), QColor("#0078d4"));
        QCOMPARE(pixel(l.cells.at("포").frame, 0, 0), QColor("#d3d3d3"));
        QCOMPARE(pixel(l.cells.at("포").frame, 1, 1), QColor("#ffffff"));
    }

    // idle -> running -> paused -> running -> stopping -> idle, through the handlers; the
    // stage is read at Start only.
    void states_follow_the_handlers() {
        platform::fake::FakePlatform fake;
        WaitingWorker worker;
        Launcher l(fake, worker.body());
        l.run();
        // Handlers without a worker do nothing.
        l.on_pause();
        l.on_stop();
        expect_buttons(l, true, false, false, PAUSE, IDLE_AT_LAUNCH);
        QVERIFY(!l.shared().pause_event.is_set() && !l.shared().stop_event.is_set());

        l.stage_var->buttons().at(1)->click();  // Dairy Factory
        l.log->setPlainText("an old line");
        l.on_start();
        expect_buttons(l, false, true, true, PAUSE, RUNNING);
        QCOMPARE(QString::fromStdString(l.shared().stage.get()), QStringLiteral("유제품 공장"));
        QVERIFY(!l.log->toPlainText().contains("an old line"));
        l.on_start();  // ignored while the worker exists
        QTRY_COMPARE(worker.started.load(), 1);

        l.stage_var->buttons().at(2)->click();
        QCOMPARE(QString::fromStdString(l.shared().stage.get()), QStringLiteral("유제품 공장"));

        l.on_pause();
        expect_buttons(l, false, true, true, RESUME, PAUSED);
        QVERIFY(l.shared().pause_event.is_set());
        l.on_pause();
        expect_buttons(l, false, true, true, PAUSE, RUNNING);
        QVERIFY(!l.shared().pause_event.is_set());

        l.on_pause();
        l.on_stop();  // stopping: the pause request goes, texts stay until the worker has ended
        QVERIFY(l.shared().stop_event.is_set());
        QVERIFY(!l.shared().pause_event.is_set());
        expect_buttons(l, false, false, false, RESUME, PAUSED);

        QTRY_COMPARE_WITH_TIMEOUT(l.status->text(), FINISHED, 2000);
        expect_buttons(l, true, false, false, PAUSE, FINISHED);
        QVERIFY(!l.worker_exists());
        QCOMPARE(l.log->toPlainText(), QStringLiteral("worker up\n[Pause] Requested - will stop at the next check\n"
                                                      "[Resume] Requested - continuing\n"
                                                      "[Pause] Requested - will stop at the next check\n"
                                                      "[Stop] Requested - will stop at the next check\n"));
    }

    // The hook calls back on its own thread; the work is done on the interface thread.
    void f9_starts_pauses_and_resumes_and_f10_stops() {
        platform::fake::FakePlatform fake;
        WaitingWorker worker;
        Launcher l(fake, worker.body());
        l.run();
        const auto press = [&](const char* key) { std::thread([&fake, key] { fake.fire_hotkey(key); }).join(); };

        press("f9");
        QTRY_VERIFY(l.worker_exists());
        expect_buttons(l, false, true, true, PAUSE, RUNNING);
        press("f9");
        QTRY_COMPARE(l.status->text(), PAUSED);
        QVERIFY(l.shared().pause_event.is_set());
        press("f9");
        QTRY_COMPARE(l.status->text(), RUNNING);
        QVERIFY(!l.shared().pause_event.is_set());
        press("f10");
        QTRY_VERIFY(l.shared().stop_event.is_set());
        QTRY_COMPARE_WITH_TIMEOUT(l.status->text(), FINISHED, 2000);
        QCOMPARE(worker.started.load(), 1);

        // Between the worker's end and the next poll, F9 still toggles the pause; that poll
        // clears it again and returns to idle.
        press("f9");
        QTRY_VERIFY(l.worker_exists());
        worker.release = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        l.hotkey_f9();
        QVERIFY(l.shared().pause_event.is_set());
        QCOMPARE(l.status->text(), PAUSED);
        l.poll();
        QVERIFY(!l.worker_exists());
        QVERIFY(!l.shared().pause_event.is_set());
        expect_buttons(l, true, false, false, PAUSE, FINISHED);
    }

    void start_without_a_game_window_returns_to_idle_within_a_poll() {
        platform::fake::FakePlatform fake;
        Launcher l(fake, launcher::game_worker(fake));
        l.run();
        l.on_start();
        QTRY_COMPARE_WITH_TIMEOUT(l.status->text(), FINISHED, 1000);
        QCOMPARE(l.log->toPlainText(),
                 QStringLiteral("[Error] Could not find the game window. Make sure it's running windowed.\n"));
        expect_buttons(l, true, false, false, PAUSE, FINISHED);
    }

    // The real worker and agent on the fake desktop, on the real clock: closing asks for the
    // stop, lets go of the hotkeys, and the worker ends at its next check with no key down.
    void closing_during_a_run_stops_the_worker() {
        platform::fake::FakePlatform fake;
        const auto h = fake.add_window("Vampire Survivors", {200, 100, 1600, 900});
        fake.foreground_window = h;
        auto game = std::make_unique<menu_test::MenuGameModel>(fake, h, sim::Screen::Running);
        std::atomic<bool> agent_running{false}, worker_done{false};
        launcher::RunSteps steps = launcher::real_steps();
        steps.new_run_log = [&] { agent_running = true; };
        auto l = std::make_unique<Launcher>(fake, [&](RunShared& shared) {
            launcher::run_worker(fake, shared, steps);
            worker_done = true;
        });
        l->show();
        l->run();
        QCOMPARE(fake.hotkeys.size(), std::size_t{2});
        l->on_start();
        QTRY_VERIFY_WITH_TIMEOUT(agent_running.load(), 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        QVERIFY(l->close());
        QVERIFY(!l->isVisible());
        QVERIFY(l->shared().stop_event.is_set());
        QVERIFY(fake.hotkeys.empty());
        l.reset();  // returns once the worker has seen the stop
        QVERIFY(worker_done.load());
        QVERIFY(fake.keys_down.empty());
        QVERIFY(game->taken.empty());  // no way back to the title was tried
    }

    // The fixed text, and below it the version and the logs' place with a button that opens them.
    void about_box_names_the_hotkeys_the_version_and_the_logs() {
        const WorkingFolder here;
        const OpenedUrls opened;
        platform::fake::FakePlatform fake;
        Launcher l(fake, launcher::WorkerBody{});
        QString title, text, more;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            more = box->informativeText();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Open logs folder")) b->click();
        });
        l.show_about();
        QCOMPARE(title, QStringLiteral("Brakken - Vampire Survivors"));
        QCOMPARE(text, QStringLiteral("Vampire Survivors auto-play launcher\n\nF9: Toggle Start/Pause\nF10: Stop\n\n"
                                      "Runs continue automatically until game over (no revives left)."));
        const QString logs = QDir(here.dir.path()).absoluteFilePath(QStringLiteral("logs"));
        QCOMPARE(more, QStringLiteral("Version " BRAKKEN_VERSION "\nRun logs: ") + logs);
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(logs)});
    }

    // File -> Open logs folder hands the logs' folder to the desktop, made first when no run has
    // written it yet.
    void file_menu_opens_the_logs_folder() {
        const WorkingFolder here;
        const OpenedUrls opened;
        platform::fake::FakePlatform fake;
        Launcher l(fake, launcher::WorkerBody{});
        QAction* open = menu_action(l, QStringLiteral("File"), QStringLiteral("Open logs folder"));
        QVERIFY(open);
        QVERIFY(menu_action(l, QStringLiteral("File"), QStringLiteral("Exit")));
        open->trigger();
        const QString logs = QDir(here.dir.path()).absoluteFilePath(QStringLiteral("logs"));
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(logs)});
        QVERIFY(QDir(logs).exists());
    }

    void keep_on_top_follows_the_view_menu() {
        platform::fake::FakePlatform fake;
        Launcher l(fake, launcher::WorkerBody{});
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        QAction* on_top = menu_action(l, QStringLiteral("View"), QStringLiteral("Keep on top"));
        QVERIFY(on_top && on_top->isCheckable());
        QVERIFY(!on_top->isChecked());
        QVERIFY(!(l.windowFlags() & Qt::WindowStaysOnTopHint));
        on_top->trigger();
        QVERIFY(l.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(l.isVisible());  // a new window flag hides the window until it is shown again
        on_top->trigger();
        QVERIFY(!(l.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(l.isVisible());
    }

    void run_line_text_data() {
        QTest::addColumn<int>("run_no");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("run_time");
        QTest::addColumn<double>("hp");
        QTest::addColumn<int>("picks");
        QTest::addColumn<QString>("last_pick");
        QTest::addColumn<QString>("shown");
        QTest::newRow("menus") << 2 << false << 0.0 << 1.0 << 0 << "" << "Run 2  ·  working the game's menus";
        QTest::newRow("first ticks") << 1 << true << 0.4 << 1.0 << 0 << ""
                                     << "Run 1  ·  00:00  ·  level 1  ·  HP 100%  ·  last pick: none yet";
        QTest::newRow("a pick") << 3 << true << 754.6 << 0.456 << 4 << "마늘"
                                << "Run 3  ·  12:35  ·  level 5  ·  HP 46%  ·  last pick: 마늘";
        QTest::newRow("unnamed pick") << 1 << true << 3725.0 << 0.0 << 1 << ""
                                      << "Run 1  ·  62:05  ·  level 2  ·  HP 0%  ·  last pick: not recognised";
    }
    void run_line_text() {
        QFETCH(int, run_no);
        QFETCH(bool, playing);
        QFETCH(double, run_time);
        QFETCH(double, hp);
        QFETCH(int, picks);
        QFETCH(QString, last_pick);
        QFETCH(QString, shown);
        launcher::RunStatus status{run_no, std::nullopt};
        if (playing) {
            launcher::RunProgress p{.run_time = run_time, .level = 1 + picks, .hp = hp, .picks = picks, .last_pick = {}};
            if (!last_pick.isEmpty()) p.last_pick = last_pick.toStdString();
            status.progress = p;
        }
        QCOMPARE(QString::fromStdString(launcher::run_line_text(status)), shown);
    }

    // The worker's reports come from its own thread and reach the label through the event loop;
    // the line stays hidden until the first one and keeps the last after the worker has ended.
    void run_line_shows_what_the_worker_reports() {
        platform::fake::FakePlatform fake;
        std::atomic<bool> go_on{false};
        Launcher l(fake, [&](RunShared& shared) {
            shared.report({1, std::nullopt});
            while (!go_on) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            shared.report({1, launcher::RunProgress{.run_time = 65.0, .level = 3, .hp = 0.8, .picks = 2,
                                                    .last_pick = std::string("채찍")}});
        });
        l.show();
        l.run();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        QVERIFY(!l.run_line->isVisible());
        const int log_height = l.log->height();
        l.on_start();
        QTRY_VERIFY(l.run_line->isVisible());
        QCOMPARE(l.run_line->text(), QStringLiteral("Run 1  ·  working the game's menus"));
        QVERIFY(l.log->height() < log_height);  // the line takes its room from the log, not the window
        go_on = true;
        QTRY_COMPARE_WITH_TIMEOUT(l.status->text(), FINISHED, 2000);
        QCOMPARE(l.run_line->text(), QStringLiteral("Run 1  ·  01:05  ·  level 3  ·  HP 80%  ·  last pick: 채찍"));
        QVERIFY(l.run_line->isVisible());
    }

    // A whole run of the real worker and agent on the in-process simulator, at full speed on the
    // test clock: the run line follows the run, and a picture of the window is kept.
    void run_line_follows_a_real_run() {
        core::TestClock clock;
        core::ScopedClock use(clock);
        sim::SimPlatform desk(clock, {.seed = 3, .stage_seconds = 300});
        platform::fake::FakePlatform hotkeys;
        test_support::CaptureStdout agent_lines;
        launcher::RunSteps steps = launcher::real_steps();
        steps.new_run_log = [] {};
        Launcher l(hotkeys, [&](RunShared& shared) { launcher::run_worker(desk, shared, steps); });
        l.show();
        l.run();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        l.on_start();
        // A level-up in, with its pick named (the first wave is the game's: a run may end soon after).
        const QRegularExpression playing(
            QStringLiteral("^Run 1  ·  \\d\\d:\\d\\d  ·  level ([2-9]|\\d\\d)  ·  HP \\d+%  ·  last pick: \\S+$"));
        QTRY_VERIFY_WITH_TIMEOUT(playing.match(l.run_line->text()).hasMatch() &&
                                     !l.run_line->text().endsWith(QStringLiteral("none yet")),
                                 120000);
        const QImage shot = l.grab().toImage();
        l.on_stop();
        QTRY_COMPARE_WITH_TIMEOUT(l.status->text(), FINISHED, 60000);
        QVERIFY(desk.is_key_down("up") == false && desk.is_key_down("left") == false);
        std::filesystem::create_directories(BRAKKEN_ARTEFACT_DIR);
        QVERIFY(shot.save(QStringLiteral(BRAKKEN_ARTEFACT_DIR "/launcher_run_line.png")));
    }

    void pictures_scale_to_width_100_with_nearest_neighbours_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("40 x 60") << 40 << 60 << QSize(100, 150);
        QTest::newRow("64 x 63") << 64 << 63 << QSize(100, 98);
    }
    void pictures_scale_to_width_100_with_nearest_neighbours() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        const std::filesystem::path chars = core::utf8_path(dir.path().toStdString()) / "templates" / "chars";
        std::filesystem::create_directories(chars);
        // Left half red, right half blue: nearest neighbours keep the edge hard.
        cv::Mat picture(height, width, CV_8UC3, cv::Scalar(255, 0, 0));
        picture(cv::Rect(0, 0, width / 2, height)).setTo(cv::Scalar(0, 0, 255));
        core::write_png(chars / core::utf8_path("포.png"), picture);
        std::ofstream(chars / core::utf8_path("라마.png")) << "not a picture";
        core::set_data_dir_override(core::utf8_path(dir.path().toStdString()));
        platform::fake::FakePlatform fake;
        {
            Launcher l(fake, launcher::WorkerBody{});
            const QPixmap poe = l.cells.at("포").icon->pixmap();
            QCOMPARE(poe.size(), shown);
            const QImage image = poe.toImage();
            QCOMPARE(image.pixelColor(49, 0), QColor(255, 0, 0));
            QCOMPARE(image.pixelColor(50, 0), QColor(0, 0, 255));
            QVERIFY(!l.icons.at("안토니오").has_value());  // no file: the cell has only its label
            QVERIFY(l.cells.at("안토니오").icon->isHidden());
            QVERIFY(!l.icons.at("라마").has_value());
            const auto lines = l.shared().q.drain();
            QCOMPARE(lines.size(), std::size_t{1});
            QVERIFY(QString::fromStdString(lines[0]).startsWith("[Warning] Could not read the picture "));
        }
        core::set_data_dir_override({});
    }

    void window_height_is_cut_to_the_screen_data() {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<int>("screen_height");
        QTest::addColumn<QSize>("size");
        QTest::newRow("fits") << QSize(640, 900) << 1080 << QSize(640, 900);
        QTest::newRow("exactly") << QSize(640, 900) << 990 << QSize(640, 900);
        QTest::newRow("too tall") << QSize(640, 900) << 768 << QSize(640, 678);
    }
    void window_height_is_cut_to_the_screen() {
        QFETCH(QSize, requested);
        QFETCH(int, screen_height);
        QFETCH(QSize, size);
        const launcher::Placement p = launcher::place_window(requested, screen_height);
        QCOMPARE(p.size, size);
        QCOMPARE(p.minimum, size);
        QCOMPARE(QPoint(p.x, p.y), QPoint(40, 20));
    }

    // Our icon files read back in the toolkit pixel for pixel, and the window icon in the data
    // folder is one of them.
    void icon_files_read_back_in_the_toolkit() {
        cv::Mat small(16, 16, CV_8UC3, cv::Scalar(10, 20, 30));
        small.at<cv::Vec3b>(0, 15) = cv::Vec3b(200, 100, 50);
        cv::Mat large(32, 32, CV_8UC3, cv::Scalar(40, 50, 60));
        const auto bytes = launcher::encode_ico({small, large});
        QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        QImageReader reader(&buffer, "ico");
        QCOMPARE(reader.imageCount(), 2);
        const QImage first = reader.read();
        QCOMPARE(first.size(), QSize(16, 16));
        QCOMPARE(first.pixelColor(15, 0), QColor(50, 100, 200));
        QCOMPARE(first.pixelColor(0, 15), QColor(30, 20, 10));
        QVERIFY(reader.jumpToNextImage());
        const QImage second = reader.read();
        QCOMPARE(second.size(), QSize(32, 32));
        QCOMPARE(second.pixelColor(31, 31), QColor(60, 50, 40));

        const QIcon window_icon(QString::fromStdString(core::path_utf8(core::data_path("app_icon.ico"))));
        QVERIFY(window_icon.availableSizes().contains(QSize(32, 32)));
    }
};

QTEST_MAIN(LauncherWindowTest)
#include "launcher_window_test.moc"
