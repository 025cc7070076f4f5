// The window's side of input, on Qt's offscreen platform: which key and mouse events reach the
// game, and that nothing does without the focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

#include "sim/window/play_driver.hpp"
#include "sim/window/qt_game_window.hpp"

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
        PlayOptions options;
        options.start_running = true;
        driver_ = std::make_unique<PlayDriver>(options);
        window_ = std::make_unique<GameWindow>(*driver_);
    }

    void activate() {
        window_->show();
        window_->activateWindow();
        window_->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(window_->isActiveWindow());
    }

    // What the game received so far, as "key_down right taken yes".
    std::vector<std::string> inputs() {
        std::vector<std::string> out;
        for (const GameEvent& e : driver_->game().events())
            if (e.kind == "input") out.push_back(e.field("input") + " taken " + e.field("taken"));
        return out;
    }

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
    EXPECT_EQ(inputs(), (std::vector<std::string>{"key_down right taken yes", "key_up right taken yes"}));
}

TEST_F(GameWindowInput, KeypadEnterAndReturnAreBothEnter) {
    activate();
    key(QEvent::KeyPress, Qt::Key_Enter);
    key(QEvent::KeyRelease, Qt::Key_Enter);
    key(QEvent::KeyPress, Qt::Key_Return);
    key(QEvent::KeyRelease, Qt::Key_Return);
    const auto got = inputs();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].rfind("key_down enter", 0), 0u);
    EXPECT_EQ(got[2].rfind("key_down enter", 0), 0u);
}

TEST_F(GameWindowInput, WheelCountsWholeNotchesOnly) {
    activate();
    wheel(60, {800, 450});   // half a notch: nothing yet
    EXPECT_TRUE(inputs().empty());
    wheel(60, {800, 450});   // now one
    wheel(-240, {800, 450});  // two down
    EXPECT_EQ(inputs(), (std::vector<std::string>{"wheel +1 taken yes", "wheel -2 taken yes"}));
}

TEST_F(GameWindowInput, MouseWithoutTheFocusIsNotTaken) {
    window_->show();
    QApplication::processEvents();
    if (window_->isActiveWindow()) GTEST_SKIP() << "the offscreen platform activated the window by itself";
    wheel(120, {800, 450});
    for (const std::string& got : inputs()) EXPECT_NE(got.find("taken no"), std::string::npos) << got;
}

}  // namespace
}  // namespace brakken::sim
