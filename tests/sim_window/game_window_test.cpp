// The window's side of input, on Qt's offscreen platform: which key and mouse events reach the
// game, and that nothing does without the focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sim/window/play_driver.hpp"
#include "sim/window/qt_game_window.hpp"
#include "sim_window/window_inputs.hpp"
#include "support/process_id.hpp"

namespace brakken::sim {
namespace {

class GameWindowInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "game_window_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    void SetUp() override {
        events_ = std::filesystem::temp_directory_path() /
                  ("brakken-window-events-" + std::to_string(test_support::process_id()) + ".jsonl");
        PlayOptions options;
        options.start_running = true;
        options.events = events_;
        driver_ = std::make_unique<PlayDriver>(options);
        window_ = std::make_unique<GameWindow>(*driver_);
    }
    void TearDown() override {
        window_.reset();
        driver_.reset();
        std::filesystem::remove(events_);
    }

    void activate() {
        window_->show();
        window_->activateWindow();
        window_->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(window_->isActiveWindow());
    }

    std::vector<std::string> inputs() const { return window_inputs(events_); }

    void key(QEvent::Type type, int qt_key, bool repeat = false) {
        QKeyEvent event(type, qt_key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(window_.get(), &event);
    }
    void button(QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), QPointF(window_->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &event);
    }
    void wheel(int angle, QPoint at) {
        QWheelEvent event(QPointF(at), QPointF(window_->mapToGlobal(at)), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window_.get(), &event);
    }

    std::filesystem::path events_;
    std::unique_ptr<PlayDriver> driver_;
    std::unique_ptr<GameWindow> window_;
};

TEST_F(GameWindowInput, ClientAreaAndTitleAreTheGames) {
    EXPECT_EQ(window_->windowTitle().toStdString(), "Vampire Survivors");
    EXPECT_EQ(window_->size(), QSize(1600, 900));
    EXPECT_EQ(window_->minimumSize(), QSize(1600, 900));
    EXPECT_EQ(window_->maximumSize(), QSize(1600, 900));
}

TEST_F(GameWindowInput, ArrowHeldIsOnePressAndOneReleaseOtherKeysIgnored) {
    activate();
    key(QEvent::KeyPress, Qt::Key_Right);
    key(QEvent::KeyPress, Qt::Key_Right, true);  // the keyboard's own repeats
    key(QEvent::KeyRelease, Qt::Key_Right, true);
    key(QEvent::KeyPress, Qt::Key_Right, true);
    key(QEvent::KeyPress, Qt::Key_A);
    key(QEvent::KeyRelease, Qt::Key_A);
    key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(inputs(), (std::vector<std::string>{"key_down right taken", "key_up right taken"}));
}

// With detectable autorepeat the X server repeats a held key as bare presses, unmarked.
TEST_F(GameWindowInput, BarePressOfAKeyAlreadyDownIsNoNewPress) {
    activate();
    key(QEvent::KeyPress, Qt::Key_Space);
    key(QEvent::KeyPress, Qt::Key_Space);
    key(QEvent::KeyPress, Qt::Key_Space);
    key(QEvent::KeyRelease, Qt::Key_Space);
    ASSERT_EQ(inputs().size(), 1u);
    EXPECT_EQ(inputs()[0].rfind("key_down space ", 0), 0u);
    key(QEvent::KeyPress, Qt::Key_Space);  // pressed again after the release: a press
    EXPECT_EQ(inputs().size(), 2u);
}

TEST_F(GameWindowInput, KeypadEnterAndReturnAreBothEnter) {
    activate();
    key(QEvent::KeyPress, Qt::Key_Enter);
    key(QEvent::KeyRelease, Qt::Key_Enter);
    key(QEvent::KeyPress, Qt::Key_Return);
    key(QEvent::KeyRelease, Qt::Key_Return);
    const auto got = inputs();
    ASSERT_EQ(got.size(), 2u);  // the game notes a release only for the arrows it walks by
    EXPECT_EQ(got[0].rfind("key_down enter ", 0), 0u);
    EXPECT_EQ(got[1].rfind("key_down enter ", 0), 0u);
}

TEST_F(GameWindowInput, WheelCountsWholeNotchesOnly) {
    activate();
    wheel(60, {800, 450});   // half a notch: nothing yet
    EXPECT_TRUE(inputs().empty());
    wheel(60, {800, 450});   // now one
    wheel(-240, {800, 450});  // two down
    // Over the battle no list scrolls, but the game heard both turns.
    EXPECT_EQ(inputs(), (std::vector<std::string>{"wheel +1 no list under the cursor", "wheel -2 no list under the cursor"}));
}

// Qt hands a window the mouse whatever has the focus: the game must hear of it and refuse.
TEST_F(GameWindowInput, NothingIsTakenWhileAnotherWindowIsActive) {
    activate();
    key(QEvent::KeyPress, Qt::Key_Up);
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_FALSE(window_->isActiveWindow());
    button(QEvent::MouseButtonPress, {797, 585});
    button(QEvent::MouseButtonRelease, {797, 585});
    wheel(120, {800, 450});
    key(QEvent::KeyPress, Qt::Key_Space);
    const auto got = inputs();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "key_down up taken");
    EXPECT_EQ(got[1], "click 797,585 hold 0.000 no focus");
    EXPECT_EQ(got[2], "wheel +1 no focus");
    EXPECT_EQ(got[3], "key_down space no focus");
}

}  // namespace
}  // namespace brakken::sim
