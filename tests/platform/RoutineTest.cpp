// Timed routines and delayed calls: when they resume, and that they never outlive their owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"

using namespace engine;

namespace {

// Invoke finds a method by its string name, so the constructor has to register Ping first. Log
// entries carry the frame number, which lets a test check both the order and the frame.
struct Host : Component {
  std::vector<std::string> log;
  int calls = 0;
  Host() { RegisterMethod("Ping", &Host::Ping); }
  void Ping() {
    ++calls;
    log.push_back("Ping@" + std::to_string(Time::frameCount()));
  }
  void Update() override { log.push_back("Update@" + std::to_string(Time::frameCount())); }
};

// Passes through one kind of wait after another. The routine keeps a reference to the log, not a
// copy, so the log must outlive it.
Routine Steps(std::vector<std::string>& log) {
  log.push_back("first");
  co_await NextFrame{};
  log.push_back("second@" + std::to_string(Time::frameCount()));
  co_await WaitForEndOfFrame{};
  log.push_back("eof@" + std::to_string(Time::frameCount()));
  co_await WaitForSeconds{0};
  log.push_back("zero@" + std::to_string(Time::frameCount()));
}

// Counts completed waits and never returns, so it ends only when something stops it. The counter
// is held by reference and must outlive the routine.
Routine Count(int& counter, float seconds, bool realtime) {
  while (true) {
    if (realtime)
      co_await WaitForSecondsRealtime{seconds};
    else
      co_await WaitForSeconds{seconds};
    ++counter;
  }
}

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.RegisterScene("Game",
                        [this] { host = GameObject::Create("Host")->AddComponent<Host>(); });
    world.LoadSceneNow("Game");
    // Uses up frame 1 and its Start, so the first Step in a test is frame 2. Each step is 0.1 s
    // long.
    run.Step();  // frame 1: Start
    host->log.clear();
  }
  World world;
  HeadlessRunner run{world, 0.1f};
  Host* host = nullptr;
};

TEST_F(RoutineTest, StartingRunsToFirstWaitAndEachWaitResumesInItsPlaceInTheFrame) {
  std::vector<std::string>& log = host->log;
  host->StartCoroutine(Steps(log));
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  run.Step();  // frame 2
  run.Step();  // frame 3
  // Within frame 2 the order is Update, then NextFrame, then the end of the frame. The zero-second
  // wait begins after that, so it resumes in frame 3, again after Update.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "Update@2", "second@2", "eof@2", "Update@3",
                                           "zero@3"}));
}

TEST_F(RoutineTest, CallingARoutineFunctionDoesNothingUntilStarted) {
  std::vector<std::string> log;
  {
    // The function body has not begun at this point. Leaving the block drops the routine, and that
    // does not run it either.
    Routine r = Steps(log);
    EXPECT_TRUE(log.empty());
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
  int scaled = 0, real = 0;
  host->StartCoroutine(Count(scaled, 0.25f, false));
  host->StartCoroutine(Count(real, 0.25f, true));
  // Each wait starts from the frame that ended the one before, so the overshoot is not made up:
  // 0.3 + 0.25 is due at 0.55 and resumes at 0.6. Exact 0.25 s periods would give four ticks in
  // this second, not three.
  run.Step(10);          // 1 s
  EXPECT_EQ(scaled, 3);  // ticks at 0.3, 0.6, 0.9 s with 0.1 s frames
  EXPECT_EQ(real, 3);
  Time::SetTimeScale(0.0f);
  run.Step(10);
  EXPECT_EQ(scaled, 3);
  EXPECT_EQ(real, 6);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  Time::SetTimeScale(1.0f);
  run.Step(10);
  EXPECT_GE(scaled, 5);
}

TEST_F(RoutineTest, RoutinesStopWhenTheirComponentIsDisabledDeactivatedOrDestroyed) {
  int a = 0;
  // The counter keeps growing from case to case, so each case compares it with its own value from
  // just before the stop.
  auto restart = [&] { return host->StartCoroutine(Count(a, 0.0f, false)); };
  struct Case {
    const char* what;
    std::function<void()> stop;
    std::function<void()> undo;
  };
  std::vector<Case> cases = {
      {"disable", [&] { host->SetEnabled(false); }, [&] { host->SetEnabled(true); }},
      {"deactivate", [&] { host->gameObject()->SetActive(false); },
       [&] { host->gameObject()->SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoutineHandle h = restart();
    run.Step(2);
    const int before = a;
    EXPECT_GT(before, 0);
    c.stop();
    EXPECT_FALSE(h.IsRunning());
    run.Step(3);
    EXPECT_EQ(a, before);
    c.undo();
    EXPECT_EQ(world.routineCount(), 0u);  // re-enabling does not revive them
  }
  // Destruction cannot be undone, so it stands outside the table and comes last. After this step
  // host points at a destroyed component and must not be used.
  RoutineHandle h = restart();
  Destroy(host->gameObject());
  run.Step();
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, SceneReloadEndsRoutinesAndPendingInvokes) {
  int a = 0;
  host->StartCoroutine(Count(a, 0.0f, false));
  host->Invoke("Ping", 1.0f);
  // The scene builder runs again and points host at a new component. It starts no routine and no
  // invoke, so counts of zero mean that those of the old host are gone.
  world.ReloadActiveScene();
  run.Step();
  EXPECT_EQ(world.routineCount(), 0u);
  EXPECT_EQ(world.invokeCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatStopsItselfOrDisablesItsOwnerEndsAtItsNextWait) {
  std::vector<std::string> log;
  struct Ctx {
    Host* host;
    RoutineHandle self;
  } ctx{host, {}};
  // The lambda captures nothing and takes its data as parameters. Parameters are kept with the
  // coroutine, while captures stay in the lambda object, which would have to live as long as the
  // routine.
  auto body = [](Ctx& c, std::vector<std::string>& l) -> Routine {
    co_await NextFrame{};
    // The stop cannot interrupt code that is already running, so the next line is still logged and
    // the routine ends at the co_await after it.
    c.host->SetEnabled(false);  // stops all its routines, this one included
    l.push_back("after-disable");
    co_await NextFrame{};
    l.push_back("never");
  };
  ctx.self = host->StartCoroutine(body(ctx, log));
  run.Step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"after-disable"}));
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineNestsItAndStoppingTheOuterStopsTheInner) {
  std::vector<std::string> log;
  auto inner = [](std::vector<std::string>& l) -> Routine {
    l.push_back("inner-start");
    co_await WaitForSeconds{0.25f};
    l.push_back("inner-end");
  };
  // Uses its captured inner again after a wait, so the outer lambda object has to stay alive until
  // the routine ends.
  auto outer = [inner](std::vector<std::string>& l) -> Routine {
    co_await inner(l);
    l.push_back("outer-after");
    co_await inner(l);
    l.push_back("outer-end");
  };
  host->StartCoroutine(outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"inner-start"}));
  // The 0.25 s wait ends in the third step. The outer routine continues in that same frame and
  // goes straight into the second inner one.
  run.Step(3);
  EXPECT_EQ(log,
            (std::vector<std::string>{"inner-start", "inner-end", "outer-after", "inner-start"}));
  host->StopAllCoroutines();
  // Long enough for the second inner wait to end, so a log still at four entries shows that the
  // stop reached the nested routine.
  run.Step(5);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForAnIndependentRoutine) {
  std::vector<std::string> log;
  auto slow = [](std::vector<std::string>& l) -> Routine {
    co_await WaitForSeconds{0.35f};
    l.push_back("slow-done");
  };
  RoutineHandle h = host->StartCoroutine(slow(log));
  auto waiter = [](RoutineHandle other, std::vector<std::string>& l) -> Routine {
    co_await other;
    l.push_back("waiter-done");
  };
  host->StartCoroutine(waiter(h, log));
  // The slow routine is due at 0.35 s and so ends in the fourth step; the other two leave the
  // waiter time to follow.
  run.Step(6);
  EXPECT_EQ(log, (std::vector<std::string>{"slow-done", "waiter-done"}));
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesAfterEachPhysicsStep) {
  int steps = 0;
  auto physics = [](int& n) -> Routine {
    while (true) {
      // One frame can resume this wait several times, or not at all when no physics step runs.
      co_await WaitForFixedUpdate{};
      ++n;
    }
  };
  host->StartCoroutine(physics(steps));
  run.Step(1);  // 0.1 s of frame = five 0.02 s steps
  EXPECT_EQ(steps, 5);
  Time::SetTimeScale(0.0f);
  run.Step(3);
  EXPECT_EQ(steps, 5);  // time scale 0 stops physics steps
}

TEST_F(RoutineTest, StartingOnADisabledComponentFailsWithALogLine) {
  host->SetEnabled(false);
  Log::SetEcho(false);
  // The error count is shared by the whole program, so only the difference counts. Turning off the
  // echo hides the expected message but does not stop the counting.
  const int errors = Log::ErrorCount();
  int a = 0;
  RoutineHandle h = host->StartCoroutine(Count(a, 0.0f, false));
  Log::SetEcho(true);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
}

TEST_F(RoutineTest, InvokeRunsOnTheGameClockAndCanBeCancelled) {
  host->Invoke("Ping", 0.25f);
  EXPECT_TRUE(host->IsInvoking("Ping"));
  // 0.2 s have passed, short of the 0.25 s delay. The third step reaches 0.3 s and makes the call.
  run.Step(2);
  EXPECT_EQ(host->calls, 0);
  run.Step(1);
  EXPECT_EQ(host->calls, 1);
  EXPECT_FALSE(host->IsInvoking("Ping"));

  host->Invoke("Ping", 0.1f);
  Time::SetTimeScale(0.0f);
  run.Step(5);
  EXPECT_EQ(host->calls, 1);  // game clock stopped
  // Cancelled before the clock runs again. The next five steps cover 0.5 s and would otherwise
  // make the call.
  host->CancelInvoke("Ping");
  Time::SetTimeScale(1.0f);
  run.Step(5);
  EXPECT_EQ(host->calls, 1);
}

TEST_F(RoutineTest, InvokeWithZeroDelayWaitsForTheNextFrameAndRepeats) {
  host->Invoke("Ping", 0.0f);
  EXPECT_EQ(host->calls, 0);
  run.Step();
  EXPECT_EQ(host->calls, 1);
  host->InvokeRepeating("Ping", 0.0f, 0.2f);
  run.Step(5);
  // One earlier call, then one each in steps 1, 3 and 5: a 0.2 s period is two frames.
  EXPECT_EQ(host->calls, 1 + 3);
}

TEST_F(RoutineTest, InvokeOfUnknownMethodIsLoggedNotFatal) {
  Log::SetEcho(false);
  const int errors = Log::ErrorCount();
  host->Invoke("NoSuchMethod", 0.0f);
  run.Step();
  Log::SetEcho(true);
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_NE(Log::LastLine().find("NoSuchMethod"), std::string::npos);
}

TEST_F(RoutineTest, PendingInvokesDieWithTheirComponentButSurviveDisabling) {
  host->Invoke("Ping", 0.1f);
  // Unlike routines, which end when their component is disabled, a pending invoke stays and still
  // calls the method.
  host->SetEnabled(false);
  run.Step(2);
  EXPECT_EQ(host->calls, 1);
  host->Invoke("Ping", 0.1f);
  Destroy(host);
  run.Step(3);
  EXPECT_EQ(world.invokeCount(), 0u);
}

TEST_F(RoutineTest, DelayedDestroyUsesTheGameClock) {
  // Held through a Ref, which can still be tested after the object is gone. With a 0.35 s delay it
  // is alive at 0.3 s and gone at 0.4 s.
  Ref<GameObject> go = host->gameObject();
  Destroy(go.Get(), 0.35f);
  run.Step(3);
  EXPECT_TRUE(go);
  run.Step(1);
  EXPECT_FALSE(go);
}

}  // namespace
