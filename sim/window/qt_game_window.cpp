#include "sim/window/qt_game_window.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdio>
#include <exception>

#include "sim/sim.hpp"
#include "sim/window/play_driver.hpp"
#include "sim/window/qt_keys.hpp"

namespace brakken::sim {

namespace {

// About sixty pictures a second when rendering keeps up; the game's clock follows the wall
// clock whatever the picture rate.
constexpr int FRAME_INTERVAL_MS = 16;
constexpr int WHEEL_NOTCH = 120;  // Qt's angle units per wheel notch

}  // namespace

GameWindow::GameWindow(PlayDriver& driver) : driver_(driver) {
    setWindowTitle(QStringLiteral("Vampire Survivors"));
    setFixedSize(WIDTH, HEIGHT);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every pixel is painted each time: nothing behind the widget needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    clock_.start();
    tick_.start(FRAME_INTERVAL_MS, Qt::PreciseTimer, this);
}

// After a failure the game hears nothing more: the loop ends with status 1 and one line.
template <typename Work>
void GameWindow::guarded(Work&& work) {
    if (failed_) return;
    try {
        work();
    } catch (const std::exception& e) {
        failed_ = true;
        std::fprintf(stderr, "brakken-sim play: %s\n", e.what());
        tick_.stop();
        QApplication::exit(1);
    }
}

void GameWindow::catch_up() {
    guarded([&] { driver_.advance_to(static_cast<double>(clock_.nsecsElapsed()) * 1e-9); });
}

// The game is told of the focus before every input, so it never acts on input that came while
// another window had it.
void GameWindow::sync_focus() {
    const bool focused = isActiveWindow() && hasFocus();
    guarded([&] { driver_.set_focus(focused); });
}

void GameWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() != tick_.timerId()) return QWidget::timerEvent(event);
    catch_up();
    // A picture that has not changed is neither drawn again nor shown again.
    if (driver_.game().version() != shown_version_) update();
}

void GameWindow::paintEvent(QPaintEvent*) {
    if (frame_.empty() || driver_.game().version() != shown_version_) {
        render_into(driver_.game().state(), frame_);
        shown_version_ = driver_.game().version();
    }
    // The picture's own bytes, no copy: Qt converts straight into its backing store.
    const QImage image(frame_.data, frame_.cols, frame_.rows, static_cast<qsizetype>(frame_.step),
                       QImage::Format_BGR888);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

// A held key is one press for the game: the keyboard's repeats are not presses, whether Qt
// marks them as repeats or (a press of a key already down) the server sends them bare.
void GameWindow::keyPressEvent(QKeyEvent* event) {
    const auto name = game_key_name(event->key());
    if (!name || event->isAutoRepeat()) return QWidget::keyPressEvent(event);
    if (!held_.insert(std::string(*name)).second) return;
    catch_up();
    sync_focus();
    guarded([&] { driver_.key(*name, true); });
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    const auto name = game_key_name(event->key());
    if (!name || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
    held_.erase(std::string(*name));
    catch_up();
    sync_focus();
    guarded([&] { driver_.key(*name, false); });
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    catch_up();
    sync_focus();
    const QPoint p = event->position().toPoint();
    guarded([&] {
        driver_.mouse_move(p.x(), p.y());
        driver_.mouse_button(true);
    });
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    catch_up();
    sync_focus();
    const QPoint p = event->position().toPoint();
    guarded([&] {
        driver_.mouse_move(p.x(), p.y());
        driver_.mouse_button(false);
    });
}

void GameWindow::mouseMoveEvent(QMouseEvent* event) {
    catch_up();
    sync_focus();
    const QPoint p = event->position().toPoint();
    guarded([&] { driver_.mouse_move(p.x(), p.y()); });
}

void GameWindow::wheelEvent(QWheelEvent* event) {
    // Fine-grained wheels send parts of a notch; the game only knows whole notches.
    wheel_rest_ += event->angleDelta().y();
    const int notches = wheel_rest_ / WHEEL_NOTCH;
    wheel_rest_ -= notches * WHEEL_NOTCH;
    if (notches == 0) return;
    catch_up();
    sync_focus();
    const QPoint p = event->position().toPoint();
    guarded([&] {
        driver_.mouse_move(p.x(), p.y());
        driver_.wheel(notches);
    });
}

void GameWindow::focusInEvent(QFocusEvent* event) {
    catch_up();
    sync_focus();
    QWidget::focusInEvent(event);
}

// Keys let go of while another window has the focus are never heard here: forgotten now, as the
// game forgets them.
void GameWindow::focusOutEvent(QFocusEvent* event) {
    held_.clear();
    catch_up();
    sync_focus();
    QWidget::focusOutEvent(event);
}

void GameWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (!isActiveWindow()) held_.clear();
        catch_up();
        sync_focus();
    }
    QWidget::changeEvent(event);
}

}  // namespace brakken::sim
