// Routine steps that hop to a worker thread and back.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/HeadlessRunner.h"
#include "platform/WorkerPool.h"
#include "platform/World.h"

using namespace engine;

namespace {

struct Host : Component {};

class WorkerRoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.RegisterScene("S", [this] { host = GameObject::Create("Host")->AddComponent<Host>(); });
    world.LoadSceneNow("S");
    run.Step();
  }
  World world;
  HeadlessRunner run{world};
  Host* host = nullptr;
};

TEST_F(WorkerRoutineTest, AStepRunsOnAWorkerAndTheNextBackOnTheMainThread) {
  const std::thread::id mainId = std::this_thread::get_id();
  std::thread::id workerId, backId;
  long sum = 0;
  bool done = false;
  auto job = [&]() -> Routine {
    co_await SwitchToWorker{};
    workerId = std::this_thread::get_id();
    for (long i = 1; i <= 1000; ++i) sum += i;
    co_await SwitchToMainThread{};
    backId = std::this_thread::get_id();
    done = true;
  };
  host->StartCoroutine(job());
  run.Step();  // the worker's result is collected on the next frame
  EXPECT_TRUE(done);
  EXPECT_NE(workerId, mainId);
  EXPECT_EQ(backId, mainId);
  EXPECT_EQ(sum, 500500);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(WorkerRoutineTest, DestroyingTheOwnerWhileAStepIsOnAWorkerWaitsForThatStep) {
  std::atomic<bool> release{false}, started{false}, finishedWork{false};
  bool resumedOnMain = false;
  auto job = [&]() -> Routine {
    std::vector<int> data(1000, 7);  // the routine's own data, alive while the step runs
    co_await SwitchToWorker{};
    started = true;
    while (!release) std::this_thread::yield();
    long sum = 0;
    for (int v : data) sum += v;
    finishedWork = sum == 7000;
    co_await SwitchToMainThread{};
    resumedOnMain = true;
  };
  world.synchronousWorkers = false;  // real time: the frames go on while the worker is held
  RoutineHandle h = host->StartCoroutine(job());
  while (!started) std::this_thread::yield();
  Destroy(host->gameObject());
  run.Step(3);  // the owner is gone while the worker still runs
  EXPECT_TRUE(h.IsRunning());
  release = true;
  for (int i = 0; i < 2000 && h.IsRunning(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run.Step();
  }
  EXPECT_TRUE(finishedWork);
  EXPECT_FALSE(resumedOnMain);  // its owner is gone: the main-thread step never runs
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST(WorkerRoutineShutdownTest, AWorldEndingWithAStepOnAWorkerJoinsIt) {
  std::atomic<bool> started{false};
  std::atomic<int> finished{0};
  {
    World world;
    Host* host = nullptr;
    world.RegisterScene("S", [&] { host = GameObject::Create("Host")->AddComponent<Host>(); });
    world.LoadSceneNow("S");
    auto job = [&]() -> Routine {
      co_await SwitchToWorker{};
      started = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++finished;
      co_await SwitchToMainThread{};
    };
    host->StartCoroutine(job());
    while (!started) std::this_thread::yield();
  }
  EXPECT_EQ(finished, 1);
}

}  // namespace

// A pool without threads (a browser page without shared memory) keeps its jobs for the owner,
// who runs them on its own thread where it collects results; jobs posted by jobs run too.
TEST(WorkerPoolWithoutThreadsTest, JobsWaitForTheOwnerAndRunOnItsThread) {
  WorkerPool pool(0);
  const std::thread::id mainId = std::this_thread::get_id();
  std::vector<int> order;
  std::thread::id ranOn;
  pool.Post([&] {
    ranOn = std::this_thread::get_id();
    order.push_back(1);
    pool.Post([&] { order.push_back(2); });
  });
  EXPECT_TRUE(order.empty());  // nothing runs on its own
  pool.RunQueuedHere();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ranOn, mainId);
  pool.Stop();
  pool.Post([&] { order.push_back(3); });  // dropped after Stop, as with threads
  pool.RunQueuedHere();
  EXPECT_EQ(order.size(), 2u);
}
