// ThreadedJob and PaintedSurfaceJob: done only after the work, finished on the polling thread,
// and stopped cooperatively and joined when aborted or destroyed.
#include "game/painting/ThreadedJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "game/painting/PaintedSurfaceJob.h"
#include "platform/HeadlessRunner.h"
#include "platform/Log.h"
#include "platform/World.h"

using namespace engine;
using TintoryGame::Utilities::PaintedSurfaceJob;
using TintoryGame::Utilities::ThreadedJob;

namespace {

// Adds nothing of its own; the WaitFor test needs some component to start coroutines on.
struct Host : Component {};

// Work that waits to be released, or gives up once asked to stop.
class GatedJob final : public ThreadedJob {
 public:
  // Abort has to run here and not be left to the base class: once this destructor ends, the
  // atomics below and the ThreadFunction override are gone while the thread could still be using
  // them.
  ~GatedJob() override { Abort(); }
  std::atomic<bool> release{false};
  std::atomic<bool> workStarted{false};
  std::atomic<bool> workEnded{false};
  std::atomic<bool>* endedOut = nullptr;  // outlives the job
  // Plain fields, unlike the atomics above: OnFinished writes them on the thread that calls
  // Update, which is also the thread that reads them.
  int finishedCalls = 0;
  std::thread::id finishedOn;

 protected:
  void ThreadFunction() override {
    workStarted = true;
    while (!release && !IsAbortRequested()) std::this_thread::yield();
    // Reached by both ways out of the loop, so workEnded means that the thread has left the wait,
    // not that it was released.
    workEnded = true;
    if (endedOut) *endedOut = true;
  }
  void OnFinished() override {
    ++finishedCalls;
    finishedOn = std::this_thread::get_id();
  }
};

// Polls up to 10000 times with a 500 microsecond sleep between tries, so it gives up after five
// seconds or a little more. It stops at the first true, so a predicate with side effects, such as
// Update, is not called again after it succeeds.
template <class Predicate>
bool Eventually(Predicate done) {
  for (int i = 0; i < 10000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return done();
}

TEST(ThreadedJobTest, UpdateReportsDoneOnlyAfterTheWorkAndFinishesOnTheCallingThread) {
  GatedJob job;
  EXPECT_FALSE(job.IsDone());
  EXPECT_FALSE(job.Update());  // never started
  job.Start();
  ASSERT_TRUE(Eventually([&] { return job.workStarted.load(); }));
  EXPECT_FALSE(job.Update());
  EXPECT_EQ(job.finishedCalls, 0);
  job.release = true;
  // Waits on IsDone and not on Update, so that the Update below is the first to see the finished
  // work and the count of one belongs to it.
  ASSERT_TRUE(Eventually([&] { return job.IsDone(); }));
  EXPECT_TRUE(job.Update());
  EXPECT_EQ(job.finishedCalls, 1);
  EXPECT_EQ(job.finishedOn, std::this_thread::get_id());
}

TEST(ThreadedJobTest, AbortStopsTheWorkJoinsAndNeverReportsDone) {
  GatedJob job;
  job.Start();
  ASSERT_TRUE(Eventually([&] { return job.workStarted.load(); }));
  // The gate was never released, so only the abort request can end the loop.
  job.Abort();
  EXPECT_TRUE(job.workEnded);  // joined: the thread has left the work
  EXPECT_FALSE(job.IsDone());
  EXPECT_FALSE(job.Update());
  EXPECT_EQ(job.finishedCalls, 0);
  job.Abort();  // nothing left to stop
}

TEST(ThreadedJobTest, DestroyingARunningJobStopsAndJoinsIt) {
  // Lives outside the block because the job's own flags are destroyed with it.
  std::atomic<bool> ended{false};
  {
    GatedJob job;
    job.endedOut = &ended;
    job.Start();
    ASSERT_TRUE(Eventually([&] { return job.workStarted.load(); }));
  }
  EXPECT_TRUE(ended);  // the thread had left the work before the job was gone
}

TEST(ThreadedJobTest, ARunningJobIsNotStartedTwiceAndAFinishedOneRestarts) {
  // The second Start logs an error on purpose, so echo is off until the end of the test.
  Log::SetEcho(false);
  GatedJob job;
  job.Start();
  ASSERT_TRUE(Eventually([&] { return job.workStarted.load(); }));
  Log::ResetCounts();
  job.Start();
  EXPECT_EQ(Log::ErrorCount(), 1);
  EXPECT_NE(Log::LastLine().find("still running"), std::string::npos) << Log::LastLine();
  job.release = true;
  ASSERT_TRUE(Eventually([&] { return job.IsDone(); }));
  ASSERT_TRUE(job.Update());

  // Both flags go back before the restart. With release still true the new run could end at once,
  // and with workStarted still true the wait below would be met by the first run.
  job.release = false;
  job.workStarted = false;
  job.Start();
  EXPECT_FALSE(job.IsDone());  // a new run starts from not done
  ASSERT_TRUE(Eventually([&] { return job.workStarted.load(); }));
  job.release = true;
  ASSERT_TRUE(Eventually([&] { return job.IsDone(); }));
  EXPECT_TRUE(job.Update());
  EXPECT_EQ(job.finishedCalls, 2);
  Log::SetEcho(true);
}

TEST(ThreadedJobTest, WaitForPollsOncePerFrameAndEndsWithTheFirstDoneUpdate) {
  World world;
  HeadlessRunner run{world};
  Host* host = nullptr;
  world.RegisterScene("S", [&] { host = GameObject::Create("Host")->AddComponent<Host>(); });
  world.LoadSceneNow("S");
  run.Step();

  GatedJob job;
  job.Start();
  RoutineHandle waiting = host->StartCoroutine(job.WaitFor());
  run.Step(3);
  EXPECT_TRUE(waiting.IsRunning());
  EXPECT_EQ(job.finishedCalls, 0);
  job.release = true;
  // The worker runs in real time, not in frames, so the test waits for it first; after that a
  // single frame must be enough to end the routine.
  ASSERT_TRUE(Eventually([&] { return job.IsDone(); }));
  run.Step();
  EXPECT_FALSE(waiting.IsRunning());
  EXPECT_EQ(job.finishedCalls, 1);
  run.Step(3);
  EXPECT_EQ(job.finishedCalls, 1);  // the routine has stopped polling

  // Already done: the routine finishes inside StartCoroutine.
  host->StartCoroutine(job.WaitFor());
  // There was no new Start: polling a job that is already done runs OnFinished again, which takes
  // the count from 1 to 2.
  EXPECT_EQ(job.finishedCalls, 2);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST(PaintedSurfaceJobTest, StoresTheShareOfTexelsThatDifferFromTheBase) {
  struct Case {
    const char* name;
    std::vector<Color> pixels;
    Color base;
    float expected;
  };
  const Color white = Color::White(), red{1, 0, 0, 1};
  // Two differing texels of four give 0.5, an alpha that is off by a millionth counts as equal,
  // and an empty list gives 0 where a plain division would give NaN.
  for (const Case& c : {Case{"two of four", {white, red, white, Color{0, 0, 1, 1}}, white, 0.5f},
                        Case{"within the tolerance", {Color{1, 1, 1, 1 - 1e-6f}}, white, 0.0f},
                        Case{"all differ", std::vector<Color>(70000, red), white, 1.0f},
                        Case{"no texels", {}, white, 0.0f}}) {
    SCOPED_TRACE(c.name);
    PaintedSurfaceJob job;
    job.pixels = c.pixels;
    job.baseColor = c.base;
    job.Start();
    // Update is the predicate here, so the job has been finished on this thread before
    // paintedSurface is read.
    ASSERT_TRUE(Eventually([&] { return job.Update(); }));
    EXPECT_FLOAT_EQ(job.paintedSurface, c.expected);
  }
}

}  // namespace
