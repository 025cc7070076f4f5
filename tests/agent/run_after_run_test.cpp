// The run-after-run loop's own rules, with a front end that only writes down what it was asked.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "agent/run_after_run.hpp"
#include "core/interrupt.hpp"

using namespace brakken;
using agent::PassEnd;
using agent::RunResult;
using agent::RunStart;

namespace {

using Texts = std::vector<std::string>;

// Answers each pass from its scripts (the last answer repeats) and writes each call down.
struct ScriptedPasses : agent::RunPasses {
    std::vector<RunStart> starts{RunStart::Play};
    std::vector<PassEnd> ends{PassEnd::Again};
    int throw_in_play_of = 0;  // this pass's run throws
    bool interrupt = false;    // ... Ctrl+C instead of an ordinary error
    std::vector<PassEnd> on_errors;  // empty: the default, which passes the error on
    core::Event* stop_after_run = nullptr;
    Texts calls;

    template <class T>
    static T pick(const std::vector<T>& script, int run_no) {
        return script[std::min<std::size_t>(static_cast<std::size_t>(run_no - 1), script.size() - 1)];
    }
    RunStart before_run(int run_no) override {
        calls.push_back("before " + std::to_string(run_no));
        return pick(starts, run_no);
    }
    RunResult play(int run_no) override {
        calls.push_back("play " + std::to_string(run_no));
        if (run_no == throw_in_play_of) {
            if (interrupt) throw core::Interrupted();
            throw std::runtime_error("vanished");
        }
        return {agent::RunEnd::Menu, run_no, 0, {}};
    }
    PassEnd after_run(int run_no, const RunResult& result) override {
        calls.push_back("after " + std::to_string(run_no) + " popups " + std::to_string(result.popups));
        if (stop_after_run) stop_after_run->set();
        return pick(ends, run_no);
    }
    PassEnd on_error(std::exception_ptr error) override {
        if (on_errors.empty()) return RunPasses::on_error(error);
        calls.push_back("error");
        return on_errors.front();
    }
};

}  // namespace

TEST(RunAfterRun, EachAnswerOfTheFrontEndEndsOrGoesOnWithTheNextPass) {
    ScriptedPasses p;
    p.starts = {RunStart::Play, RunStart::Skip, RunStart::Play, RunStart::End};
    EXPECT_EQ(agent::run_after_run({}, p), 4);
    EXPECT_EQ(p.calls, (Texts{"before 1", "play 1", "after 1 popups 1", "before 2", "before 3", "play 3",
                              "after 3 popups 3", "before 4"}));

    ScriptedPasses q;
    q.ends = {PassEnd::Again, PassEnd::End};
    EXPECT_EQ(agent::run_after_run({}, q), 2);
    EXPECT_EQ(q.calls, (Texts{"before 1", "play 1", "after 1 popups 1", "before 2", "play 2", "after 2 popups 2"}));
}

TEST(RunAfterRun, AStopEndsTheSessionBeforeTheNextPass) {
    core::Event stop, pause;
    ScriptedPasses p;
    p.stop_after_run = &stop;
    EXPECT_EQ(agent::run_after_run({stop, pause}, p), 1);
    EXPECT_EQ(p.calls, (Texts{"before 1", "play 1", "after 1 popups 1"}));

    ScriptedPasses none;
    EXPECT_EQ(agent::run_after_run({stop, pause}, none), 0);  // already set: no pass begins
    EXPECT_TRUE(none.calls.empty());
}

TEST(RunAfterRun, AnErrorGoesToTheFrontEndButCtrlCPassesOutAtOnce) {
    ScriptedPasses judged;  // the launcher's way: count it and go on
    judged.throw_in_play_of = 1;
    judged.on_errors = {PassEnd::Again};
    judged.starts = {RunStart::Play, RunStart::End};
    EXPECT_EQ(agent::run_after_run({}, judged), 2);
    EXPECT_EQ(judged.calls, (Texts{"before 1", "play 1", "error", "before 2"}));

    ScriptedPasses passed_on;  // the console's way: the error ends the session and reaches its caller
    passed_on.throw_in_play_of = 1;
    EXPECT_THROW(agent::run_after_run({}, passed_on), std::runtime_error);

    ScriptedPasses interrupted;
    interrupted.throw_in_play_of = 1;
    interrupted.interrupt = true;
    interrupted.on_errors = {PassEnd::Again};  // never asked
    EXPECT_THROW(agent::run_after_run({}, interrupted), core::Interrupted);
    EXPECT_EQ(interrupted.calls, (Texts{"before 1", "play 1"}));
}
