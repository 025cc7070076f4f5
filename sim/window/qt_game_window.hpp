#pragma once
// The game's window: a fixed 1600 x 900 client area titled "Vampire Survivors" that shows the
// game as it runs and hands it the keyboard and mouse, but only while it has the focus.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <set>
#include <string>

#include <opencv2/core.hpp>

namespace brakken::sim {

class PlayDriver;

class GameWindow : public QWidget {
public:
    explicit GameWindow(PlayDriver& driver);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Brings the game up to the wall clock, so an input lands at the moment it came.
    void catch_up();
    void sync_focus();
    // Runs `work` on the driver; a failure (the events file cannot be written) ends the program.
    template <typename Work>
    void guarded(Work&& work);

    PlayDriver& driver_;
    QElapsedTimer clock_;
    QBasicTimer tick_;
    cv::Mat frame_;                    // the rendered picture, blue-green-red, shown as it is
    std::uint64_t shown_version_ = 0;  // the game's version that frame_ shows
    int wheel_rest_ = 0;               // angle units not yet a whole notch
    std::set<std::string> held_;       // game keys down in this window, for telling repeats
    bool failed_ = false;              // the driver failed once; the program is ending
};

}  // namespace brakken::sim
