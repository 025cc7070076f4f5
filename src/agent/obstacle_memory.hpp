#pragma once
// Walls and furniture are not recognised in the picture (the threat map cannot tell them from
// enemies) but measured: a direction held while the background stayed put is blocked, for a
// time that doubles with every repeated failure, and the character slides along instead.

#include <map>
#include <optional>
#include <set>

#include "core/frame.hpp"
#include "steering/direction_choice.hpp"
#include "steering/directions.hpp"

namespace brakken::agent {

class ObstacleMemory {
public:
    // A direction steered during the current measurement window.
    void note_steered(steering::Dir direction) { window_dirs_.insert(direction); }

    // Ends the measurement window when it has run its length: when only one direction was steered
    // in it, the background shift since the previous window judges that direction. Returns the
    // direction found blocked by this measurement, if any.
    std::optional<steering::Dir> measure(const BgrFrame& frame, double now);

    // One judgement of `tried` after a window in which the background moved `shift` pixels.
    // True when it was found blocked.
    bool judge(steering::Dir tried, double shift, double now);

    // Directions whose exclusion has not run out at `now`.
    std::set<steering::Dir> active(double now) const;

    // The way along the wall met in direction `blocked`: the less threatened free
    // perpendicular, else the safest free direction towards `pursuing`.
    steering::Dir slide_along_wall(steering::Dir blocked, const steering::CellMap& threat,
                                   std::optional<steering::Vec2> pursuing, double now) const;

    // What is remembered, for the status of a run and for tests.
    const std::map<steering::Dir, double>& blocked_until() const { return blocked_until_; }
    int strikes(steering::Dir direction) const;
    double moved_since_block() const { return moved_since_block_; }
    const std::set<steering::Dir>& window_dirs() const { return window_dirs_; }

private:
    std::map<steering::Dir, double> blocked_until_;
    std::map<steering::Dir, int> strikes_;
    double moved_since_block_ = 0.0;
    std::set<steering::Dir> window_dirs_;
    double check_last_ = 0.0;
    std::optional<BgrFrame> check_frame_;
    BgrFrame spare_frame_;  // buffer reused for the next stored measurement frame
};

// The background shift between two frames, measured on a quiet patch in the lower-left
// corner; absent when no reliable measurement is possible.
std::optional<double> background_shift(const BgrFrame& prev_frame, const BgrFrame& cur_frame);
// The part of a frame of `frame` size that background_shift reads of the previous frame; empty
// when the frame is too small to hold it.
cv::Rect background_patch(cv::Size frame);

}  // namespace brakken::agent
