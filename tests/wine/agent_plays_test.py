#!/usr/bin/env python3
"""brakken-agent.exe plays the simulator's Win32 window under Wine, as a player runs it on Windows.

The agent and its template pack sit in a folder with a Korean name, and it runs in another (its
logs folder is made there). `brakken-agent.exe 90` (a session long enough for a short run, the
restart and part of a second run):
  - finds the game window and steers with held arrow keys;
  - answers level-up pop-ups (a plain click on an option);
  - after a run whose screen stood still (the game's own end screens hidden from it), goes back
    through the menus with the restart's Spaces and held clicks, and a new run starts;
  - on the console's Ctrl+C (Wine turns SIGINT into CTRL_C_EVENT) ends in order, and the game saw
    every arrow key that went down come up again;
  - wrote one log file holding what the console showed.
Everything the game received is read from its events file. The game, the agent and the cover
window are started here and ended by their process ids.

The still screen: the stage is short. Just before it ends the agent is stopped (SIGSTOP), so it
cannot see the stage-cleared screen, which it would leave by itself; once the game shows it, a
window that never takes the keyboard covers the game (brakken_test_window.exe --cover-game), and
the agent goes on. What it captures now stands still, as the real game's unrecognised end screen
does, while the game waits on its end screen: the run ends as a frozen screen, the console entry
restarts, and the cover goes when the restart begins, before the menu clicks. A pop-up or the
revive screen that comes up while the agent is stopped is left to the agent, which is let go on
until the game runs again.

    agent_plays_test.py STATE_DIR WINDOWS_BIN_DIR
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ARROWS = ("up", "down", "left", "right")
STAGE_SECONDS = 14
# Screens that wait for the player: the agent must see them.
WAITING_SCREENS = ("levelup", "treasure", "inrun_arcana", "revive", "pause")


def session_env(state_dir: Path) -> dict:
    """The Wine session's variables (wine_session.sh writes them as shell exports)."""
    env = dict(os.environ)
    for line in (state_dir / "env").read_text().splitlines():
        if line.startswith("export "):
            key, _, value = line[len("export "):].partition("=")
            env[key] = value.strip("'")
    env.pop("BRAKKEN_DATA_DIR", None)  # the agent finds its data beside itself
    return env


class Failure(Exception):
    pass


class Run:
    def __init__(self, state_dir: Path, bin_dir: Path):
        self.env = session_env(state_dir)
        self.work = Path(tempfile.mkdtemp(prefix="agent.", dir=self.env["BRAKKEN_WINE_TMP"]))
        self.tools = self.work / "브라켄 도구"
        self.runs = self.work / "실행 기록"
        self.tools.mkdir()
        self.runs.mkdir()
        shutil.copy2(bin_dir / "brakken-agent.exe", self.tools)
        shutil.copy2(bin_dir / "recipe_db.yaml", self.tools)
        shutil.copytree(bin_dir / "templates", self.tools / "templates")
        self.events_file = self.work / "events.jsonl"
        self.bin_dir = bin_dir
        self.game = None
        self.agent = None
        self.cover = None

    def start(self, argv, cwd: Path, output: Path) -> subprocess.Popen:
        out = open(output, "wb")
        return subprocess.Popen(["wine", *argv], cwd=cwd, env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT)

    def end(self):
        for proc in (self.cover, self.agent, self.game):
            if proc and proc.poll() is None:
                proc.send_signal(signal.SIGCONT)
                proc.kill()
                proc.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def events(self):
        out = []
        try:
            lines = self.events_file.read_text(encoding="utf-8").splitlines()
        except FileNotFoundError:
            return out
        for line in lines:
            try:
                out.append(json.loads(line))
            except json.JSONDecodeError:
                pass  # the game may be writing the last line right now
        return out

    def agent_output(self) -> str:
        return (self.work / "agent.out").read_bytes().decode("utf-8", "replace").replace("\r\n", "\n")

    def wait(self, what: str, check, timeout: float):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            result = check()
            if result:
                return result
            if self.agent and self.agent.poll() is not None and what.startswith("agent"):
                break
            time.sleep(0.1)
        raise Failure(f"timed out waiting for {what}")

    def agent_says(self, text: str, timeout: float):
        self.wait(f"agent line '{text}'", lambda: text in self.agent_output(), timeout)


def held_arrows(events) -> list:
    held = []
    for key in ARROWS:
        balance = 0
        for e in events:
            if e["kind"] == "input" and e.get("taken") == "yes":
                balance += e["input"] == f"key_down {key}"
                balance -= e["input"] == f"key_up {key}"
        if balance > 0:
            held.append(key)
    return held


def screen_now(events) -> str:
    screen = "running"
    for e in events:
        if e["kind"] == "screen":
            screen = e["to"]
    return screen


def run_time(events) -> float:
    return max((e.get("run_time", 0.0) for e in events), default=0.0)


def held_clicks(events) -> list:
    """The clicks the game took that were held at least 0.1 s: "click X,Y hold H"."""
    out = []
    for e in events:
        if e["kind"] == "input" and e["input"].startswith("click ") and e.get("taken") == "yes":
            if float(e["input"].rsplit(" ", 1)[1]) >= 0.1:
                out.append(e["input"])
    return out


def hide_the_stage_end(run: Run):
    """Stops the agent before the stage ends and covers the game once it shows its end screen."""
    while True:
        run.wait("the stage's last seconds", lambda: run_time(run.events()) >= STAGE_SECONDS - 4
                 or screen_now(run.events()) == "stage_cleared", STAGE_SECONDS + 60)
        run.agent.send_signal(signal.SIGSTOP)
        run.wait("the stage-cleared screen, or one that waits for the player",
                 lambda: screen_now(run.events()) in ("stage_cleared",) + WAITING_SCREENS, 30)
        if screen_now(run.events()) == "stage_cleared":
            break
        # The agent answers it; it is stopped again once the game runs.
        run.agent.send_signal(signal.SIGCONT)
        run.wait("agent leaving the waiting screen", lambda: screen_now(run.events()) == "running", 60)
    record = run.work / "cover.txt"
    run.cover = run.start([str(run.bin_dir / "brakken_test_window.exe"), f"Z:{record}", "--no-game", "--cover-game"],
                          run.work, run.work / "cover.out")
    run.wait("the cover window", lambda: record.exists() and record.read_text().startswith("ready"), 60)
    run.agent.send_signal(signal.SIGCONT)


def main() -> int:
    state_dir, bin_dir = Path(sys.argv[1]), Path(sys.argv[2])
    run = Run(state_dir, bin_dir)
    try:
        # The stage's first wave kills a level-1 character within seconds, and Wine's slow capture makes
        # each run's course differ: the revives carry the first run to its stage end, and a level-up's
        # experience at 0:03 makes sure a level-up pop-up comes for the agent to answer. Few revives, as
        # the Reaper takes one every two seconds once the stage has ended.
        run.game = run.start([str(bin_dir / "brakken-sim.exe"), "play", "--events", f"Z:{run.events_file}",
                              "--start", "running", "--seed", "5", "--stage-seconds", str(STAGE_SECONDS),
                              "--levelup-at", "3", "--revives", "3"],
                             run.work, run.work / "game.out")
        # The window is up and has the focus.
        run.wait("the game window", lambda: any(e["kind"] == "focus" for e in run.events()), 60)

        run.agent = run.start([str(run.tools / "brakken-agent.exe"), "90"], run.runs, run.work / "agent.out")
        run.agent_says("초 동안 주행합니다.", 60)
        run.wait("agent steering with a held arrow key", lambda: held_arrows(run.events()), 30)

        # The first run ends on a screen that stands still; the restart leads the game into a new run.
        hide_the_stage_end(run)
        run.agent_says("[종료] 화면이 멈춰 있음", 90)
        run.agent_says("[재시작 #1]", 20)
        run.cover.kill()
        run.cover.wait()
        run.agent_says("  [재시작] 게임 진입 확인됨", 60)
        events = run.events()
        cleared = max(i for i, e in enumerate(events) if e["kind"] == "screen" and e["to"] == "stage_cleared")
        after = events[cleared:]
        starts = [i for i, e in enumerate(after) if e["kind"] == "run_start"]
        if not starts:
            raise Failure("no run started after the stage-cleared screen")
        # The first screen event of `after` is the stage-cleared screen itself.
        path = [e["to"] for e in after[1:starts[0] + 1] if e["kind"] == "screen"]
        if path[:3] != ["results", "title", "character_select"]:
            raise Failure(f"the restart's Spaces did not lead from the end screen to the menus: {path}")
        clicks = held_clicks(after[:starts[0]])
        if len(clicks) < 2:
            raise Failure(f"the menus took {len(clicks)} held clicks before the new run: {clicks}")
        if any(e["kind"] == "focus" and e.get("focused") == "no" for e in events):
            raise Failure("the game lost the keyboard during the run")

        # The session goes on in the new run; Ctrl+C while the character walks.
        run.wait("agent's second run", lambda: run.agent_output().count("초 동안 주행합니다.") >= 2, 30)
        run.wait("agent steering with a held arrow key", lambda: held_arrows(run.events()), 30)
        run.agent.send_signal(signal.SIGINT)
        try:
            status = run.agent.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("the agent did not end within 20 s of Ctrl+C")
        time.sleep(0.5)
        out = run.agent_output()
        lines = [l for l in out.split("\n") if l.strip()]
        if status != 0:
            raise Failure(f"the agent ended with status {status}")
        if lines[-2:] != ["중단됨", "전체 세션 종료: 재시작 1회"]:
            raise Failure(f"the session did not end in order: {lines[-2:]}")

        events = run.events()
        picks = sum(e["kind"] == "pick" for e in events)
        if picks == 0:
            raise Failure("the agent answered no level-up")
        if held_arrows(events):
            raise Failure(f"arrow keys still down in the game: {held_arrows(events)}")
        downs = sum(e["kind"] == "input" and e["input"].startswith("key_down ") and e["input"][9:] in ARROWS
                    for e in events)
        ups = sum(e["kind"] == "input" and e["input"].startswith("key_up ") and e["input"][7:] in ARROWS
                  for e in events)
        if downs == 0 or downs != ups:
            raise Failure(f"arrow presses {downs}, releases {ups}")

        logs = sorted((run.runs / "logs").glob("run_*.log"))
        if len(logs) != 1:
            raise Failure(f"expected one log file in '{run.runs / 'logs'}', found {len(logs)}")
        if logs[0].read_bytes().decode("utf-8").replace("\r\n", "\n") != out:
            raise Failure("the log file does not hold what the console showed")

        ticks = [l for l in lines if l.startswith("주행 종료")]
        print(f"agent: {picks} level-up picks, menus {path}, held clicks {clicks}, {downs} arrow presses all "
              f"released, {ticks}, log {logs[0].name}")
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        print("--- agent output", file=sys.stderr)
        print(run.agent_output() if (run.work / "agent.out").exists() else "(none)", file=sys.stderr)
        print("--- game output", file=sys.stderr)
        print((run.work / "game.out").read_bytes().decode("utf-8", "replace"), file=sys.stderr)
        print("--- last game events", file=sys.stderr)
        for e in run.events()[-40:]:
            print(json.dumps(e, ensure_ascii=False), file=sys.stderr)
        return 1
    finally:
        run.end()


if __name__ == "__main__":
    sys.exit(main())
