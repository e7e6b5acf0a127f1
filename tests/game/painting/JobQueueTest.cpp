// JobQueue and JobItem: jobs run on the pool's workers and finish on the owner's thread in
// Update, aborted jobs never finish, and shutting down joins the workers and refuses new jobs.
#include "game/painting/JobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

using TintoryGame::Utilities::JobItem;
using TintoryGame::Utilities::JobQueue;
using TintoryGame::Utilities::kJobQueueShutdownMessage;

namespace {

// Work that holds its worker until released (or aborted), then records that it ended.
struct TestJob : JobItem {
  // A job that is not held starts out released, so its work ends at once.
  explicit TestJob(int id_, bool held = false) : id(id_), release(!held) {}
  void DoWork() override {
    // Stored before running is set: the atomic flag publishes this plain field to a thread that
    // has seen running turn true.
    workerId = std::this_thread::get_id();
    running = true;
    while (!release && !IsAborted()) std::this_thread::yield();
    // Reached after a release and after an abort alike, so it shows that the worker left the work,
    // not that the job succeeded.
    ended = true;
  }
  void OnFinished() override {
    // A plain int is enough, because this runs in the thread that calls Update, which is also the
    // one that reads it.
    ++finishedCalls;
    finishedOn = std::this_thread::get_id();
    if (finishedOrder) finishedOrder->push_back(id);
  }
  int id;
  std::atomic<bool> release;
  std::atomic<bool> running{false};
  std::atomic<bool> ended{false};
  std::thread::id workerId;
  int finishedCalls = 0;
  std::thread::id finishedOn;
  // Optional and owned by the test; it has to be set before the job is added and outlive the job's
  // finish.
  std::vector<int>* finishedOrder = nullptr;
};
using Job = std::shared_ptr<TestJob>;
using Queue = JobQueue<TestJob>;

// Polls for at least five seconds (10000 sleeps of 500 microseconds) before giving up, so a stuck
// worker fails the test instead of hanging it. The final call catches a condition that came true
// during the last sleep.
template <class Predicate>
bool Eventually(Predicate done) {
  for (int i = 0; i < 10000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return done();
}

// Updates the queue until every job has finished.
bool UpdateUntilFinished(Queue& queue, const std::vector<Job>& jobs) {
  // The queue is updated inside the poll because jobs finish only in Update; merely waiting would
  // never see finishedCalls change.
  return Eventually([&] {
    queue.Update();
    for (const Job& j : jobs)
      if (j->finishedCalls == 0) return false;
    return true;
  });
}

// Echo is off because the shutdown test logs errors on purpose; it is restored for the tests that
// follow.
class JobQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
  void TearDown() override { engine::Log::SetEcho(true); }
};

TEST_F(JobQueueTest, AQueueOfNoThreadsStillHasOneWorker) {
  Queue queue(0);
  Job first = std::make_shared<TestJob>(1, true), second = std::make_shared<TestJob>(2, true);
  queue.AddJob(first);
  queue.AddJob(second);
  // AddJob hands the job to a free worker straight away, so one job is active before any Update.
  EXPECT_EQ(queue.CountActiveJobs(), 1);
  ASSERT_TRUE(Eventually([&] { return first->running.load(); }));
  // The first job is still held, so the only worker cannot have reached the second.
  EXPECT_FALSE(second->IsStarted());
  first->release = true;
  second->release = true;
  ASSERT_TRUE(UpdateUntilFinished(queue, {first, second}));
  EXPECT_EQ(second->workerId, first->workerId);
  EXPECT_EQ(queue.CountActiveJobs(), 0);
}

TEST_F(JobQueueTest, JobsRunOnWorkersInTheOrderAddedAndFinishOnTheOwnersThread) {
  Queue queue(1);
  std::vector<int> order;
  std::vector<Job> raised;
  queue.OnJobFinished.Add([&](Job j) { raised.push_back(j); });
  std::vector<Job> jobs;
  for (int id = 1; id <= 5; ++id) {
    jobs.push_back(std::make_shared<TestJob>(id));
    jobs.back()->finishedOrder = &order;
    // Its finishedOrder was set above, since a worker may pick the job up inside this call.
    ASSERT_TRUE(queue.AddJob(jobs.back()));
  }
  ASSERT_TRUE(UpdateUntilFinished(queue, jobs));
  // This order is certain only with a single worker; with more, jobs could become ready in another
  // order.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(raised, jobs);
  for (const Job& j : jobs) {
    EXPECT_EQ(j->finishedCalls, 1);
    EXPECT_EQ(j->finishedOn, std::this_thread::get_id());
    EXPECT_NE(j->workerId, std::this_thread::get_id());
    EXPECT_TRUE(j->IsStarted());
    EXPECT_TRUE(j->IsDataReady());
  }
}

TEST_F(JobQueueTest, JobsBeyondTheThreadCountWaitForAFreeWorker) {
  Queue queue(3);
  std::vector<Job> jobs;
  for (int id = 0; id < 5; ++id) {
    jobs.push_back(std::make_shared<TestJob>(id, true));
    queue.AddJob(jobs.back());
  }
  EXPECT_EQ(queue.CountActiveJobs(), 3);
  ASSERT_TRUE(Eventually([&] { return jobs[0]->running && jobs[1]->running && jobs[2]->running; }));
  EXPECT_FALSE(jobs[3]->IsStarted());
  jobs[0]->release = true;
  ASSERT_TRUE(Eventually([&] {
    queue.Update();
    return jobs[0]->finishedCalls == 1;
  }));
  // Jobs 1, 2 and 3 are active now, and job 4 is the one left waiting.
  EXPECT_EQ(queue.CountActiveJobs(), 3);  // the freed worker took the next job
  // Job 4 may not have started yet; its release flag stays set, so it will run straight through.
  for (const Job& j : jobs) j->release = true;
  ASSERT_TRUE(UpdateUntilFinished(queue, jobs));
  EXPECT_EQ(queue.CountActiveJobs(), 0);
  for (const Job& j : jobs) EXPECT_EQ(j->finishedCalls, 1);
}

TEST_F(JobQueueTest, AbortedJobsNeverFinishAndGiveTheirWorkerBack) {
  Queue queue(1);
  int raised = 0;
  queue.OnJobFinished.Add([&](Job) { ++raised; });
  Job running = std::make_shared<TestJob>(1, true);
  Job pending = std::make_shared<TestJob>(2, true);
  Job next = std::make_shared<TestJob>(3);
  queue.AddJob(running);
  queue.AddJob(pending);
  // The first job must be inside its work before it is aborted, or this would test a second
  // pending job instead.
  ASSERT_TRUE(Eventually([&] { return running->running.load(); }));
  pending->AbortJob();  // dropped without taking the worker
  running->AbortJob();  // the worker is handed back at the next Update
  // Third in line behind two held jobs that are never released, so it can run only if both aborts
  // take effect.
  queue.AddJob(next);
  ASSERT_TRUE(UpdateUntilFinished(queue, {next}));
  EXPECT_EQ(running->finishedCalls, 0);
  EXPECT_EQ(pending->finishedCalls, 0);
  EXPECT_FALSE(pending->IsStarted());
  // Only the last job raised the event.
  EXPECT_EQ(raised, 1);
}

TEST_F(JobQueueTest, JobsFromOtherThreadsStartAtTheNextUpdate) {
  Queue queue(2);
  std::mutex made;
  std::vector<Job> jobs;
  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t) {
    // t is copied because the loop variable changes, and ends, while the producers still run.
    producers.emplace_back([&, t] {
      for (int k = 0; k < 10; ++k) {
        auto job = std::make_shared<TestJob>(t * 10 + k);
        {
          // Guards the test's own list; the queue is called outside the lock, so the producers
          // really do compete for it.
          std::lock_guard lock(made);
          jobs.push_back(job);
        }
        queue.AddJobFromOtherThreads(job);
      }
    });
  }
  // After the joins the list can be read without the lock.
  for (std::thread& p : producers) p.join();
  EXPECT_EQ(queue.CountActiveJobs(), 0);  // nothing starts before the owner's Update
  ASSERT_TRUE(UpdateUntilFinished(queue, jobs));
  for (const Job& j : jobs) EXPECT_EQ(j->finishedCalls, 1);
}

TEST_F(JobQueueTest, AFinishedHandlerMayAddJobsWithoutLosingAWorker) {
  Queue queue(2);
  std::vector<Job> followUps;
  queue.OnJobFinished.Add([&](Job j) {
    // Follow-up ids start at 101, so this stops a follow-up from adding another one without end.
    if (j->id >= 100) return;
    followUps.push_back(std::make_shared<TestJob>(100 + j->id));
    queue.AddJob(followUps.back());
  });
  std::vector<Job> jobs = {std::make_shared<TestJob>(1), std::make_shared<TestJob>(2)};
  for (const Job& j : jobs) queue.AddJob(j);
  // Waits without calling Update, so both jobs are ready but unfinished when the single Update
  // below runs.
  ASSERT_TRUE(Eventually([&] { return jobs[0]->IsDataReady() && jobs[1]->IsDataReady(); }));
  queue.Update();  // both finish in one walk; each handler adds a job
  ASSERT_EQ(followUps.size(), 2u);
  EXPECT_EQ(queue.CountActiveJobs(), 2);
  ASSERT_TRUE(UpdateUntilFinished(queue, followUps));
  EXPECT_EQ(queue.CountActiveJobs(), 0);
  // Both workers are still in the pool.
  std::vector<Job> held = {std::make_shared<TestJob>(200, true),
                           std::make_shared<TestJob>(201, true)};
  for (const Job& j : held) queue.AddJob(j);
  // A worker lost in the nested adds would leave only one of these two jobs active.
  EXPECT_EQ(queue.CountActiveJobs(), 2);
  for (const Job& j : held) j->release = true;
  ASSERT_TRUE(UpdateUntilFinished(queue, held));
}

TEST_F(JobQueueTest, ShutdownAbortsEveryJobJoinsTheWorkersAndRefusesNewJobs) {
  Queue queue(2);
  int raised = 0;
  queue.OnJobFinished.Add([&](Job) { ++raised; });
  std::vector<Job> running = {std::make_shared<TestJob>(1, true),
                              std::make_shared<TestJob>(2, true)};
  Job pending = std::make_shared<TestJob>(3, true);
  Job fromOtherThread = std::make_shared<TestJob>(4, true);
  for (const Job& j : running) queue.AddJob(j);
  queue.AddJob(pending);
  // No Update follows before the shutdown, so this job is still in the hand-over list and has to
  // be aborted from there.
  queue.AddJobFromOtherThreads(fromOtherThread);
  // Both workers must be in the middle of a job, so the shutdown has something to interrupt.
  ASSERT_TRUE(Eventually([&] { return running[0]->running && running[1]->running; }));

  // The running jobs are never released, so their loops end only through the abort; joining
  // without aborting first would wait forever.
  queue.ShutdownQueue();
  for (const Job& j : running) {
    EXPECT_TRUE(j->IsAborted());
    EXPECT_TRUE(j->ended);  // joined: the worker left the work before Shutdown returned
  }
  EXPECT_TRUE(pending->IsAborted());
  EXPECT_TRUE(fromOtherThread->IsAborted());
  // The shutdown must not start a waiting job on a worker it has just freed.
  EXPECT_FALSE(pending->IsStarted());

  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way ? "from another thread" : "from the owner");
    // Reset on each round, so that each refusal has to log exactly one error of its own.
    engine::Log::ResetCounts();
    Job late = std::make_shared<TestJob>(5);
    EXPECT_FALSE(way ? queue.AddJobFromOtherThreads(late) : queue.AddJob(late));
    EXPECT_EQ(engine::Log::ErrorCount(), 1);
    EXPECT_NE(engine::Log::LastLine().find(kJobQueueShutdownMessage), std::string::npos)
        << engine::Log::LastLine();
  }
  EXPECT_EQ(std::string(kJobQueueShutdownMessage),
            "AddJob not allowed. JobQueue has already been shutdown");
  queue.Update();  // harmless once shut down
  queue.Dispose();
  EXPECT_EQ(queue.CountActiveJobs(), 0);
  // Aborted jobs raise no event, neither during the shutdown nor in the Update after it.
  EXPECT_EQ(raised, 0);
}

TEST_F(JobQueueTest, DestroyingTheQueueJoinsAWorkerInTheMiddleOfAJob) {
  // Declared outside the inner block, so the test can still read the job once the queue is gone.
  Job job = std::make_shared<TestJob>(1, true);
  {
    Queue queue(1);
    queue.AddJob(job);
    ASSERT_TRUE(Eventually([&] { return job->running.load(); }));
  }
  EXPECT_TRUE(job->ended);
  // The work ended through the abort, and no Update ran to finish the job.
  EXPECT_EQ(job->finishedCalls, 0);
}

TEST_F(JobQueueTest, AMissingJobIsIgnored) {
  Queue queue(1);
  // A null job is refused by the return value alone and takes up no worker.
  EXPECT_FALSE(queue.AddJob(nullptr));
  EXPECT_FALSE(queue.AddJobFromOtherThreads(nullptr));
  queue.Update();
  EXPECT_EQ(queue.CountActiveJobs(), 0);
}

}  // namespace
