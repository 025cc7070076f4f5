// The launcher window on Qt's offscreen platform, with the fake desktop behind it: what the
// first display shows, selection, the button states through the handlers and hotkeys, and
// closing during a run.

#include <QtTest/QtTest>

#include <QAbstractButton>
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

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "launcher/icon_file.hpp"
#include "launcher/launcher.hpp"
#include "launcher/launcher_look.hpp"
#include "menus/menu_game_model.hpp"
#include "platform/fake/fake_platform.hpp"
#include "sim/sim.hpp"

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

}  // namespace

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
        l._hotkey_f9();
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
            launcher::_run(fake, shared, steps);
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

    void about_box_names_the_hotkeys() {
        platform::fake::FakePlatform fake;
        Launcher l(fake, launcher::WorkerBody{});
        QString title, text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        l._show_about();
        QCOMPARE(title, QStringLiteral("Brakken - Vampire Survivors"));
        QCOMPARE(text, QStringLiteral("Vampire Survivors auto-play launcher\n\nF9: Toggle Start/Pause\nF10: Stop\n\n"
                                      "Runs continue automatically until game over (no revives left)."));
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
