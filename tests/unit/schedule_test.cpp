// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The verifier's scheduling without real lists: its rules over jobs made
// in memory, the pool under stub runners, and the lanes' rule for a file
// left alone in them, seen by its effect on the lanes' steps.
#include "check/schedule.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "check/lane_jobs.h"
#include "check/verify_file.h"
#include "check/worker_pool.h"
#include "digest/blake3.h"
#include "digest/digest.h"

namespace {

using A = Algorithm;

// Jobs for lines of a list, as the writer makes them, with one memory of
// what matched.
struct Lines {
  ListHints hints;
  std::deque<Job> jobs;

  Job& Add(const std::string& line) {
    Job& job = jobs.emplace_back();
    job.entry = ParseListLine(line);
    job.candidates = Candidates(*job.entry, {}, {});
    job.hints = &hints;
    return job;
  }
  std::deque<Job*> Pending() {
    std::deque<Job*> pending;
    for (Job& job : jobs) pending.push_back(&job);
    return pending;
  }
};

std::string Untagged(std::size_t hex_digits, const std::string& path = "f") {
  return std::string(hex_digits, 'a') + "  " + path;
}

TEST(LeaveLanes, WhenReadingAgainAloneCostsLessThanTheLanesLeft) {
  struct Case {
    std::vector<LaneLoad> loads;
    double gain;
    bool leave;
  } cases[] = {
      // One large file left alone at its start: the single stream wins.
      {{{1 << 20, 1 << 30}}, 1.66, true},
      // Nearly done: finishing in the lanes costs less than starting over.
      {{{(1 << 30) - (1 << 24), 1 << 30}}, 1.66, false},
      // A lane holding the whole vector for a tenth of a file's rate...
      {{{900, 1000}}, 1.66, false},
      {{{800, 1000}}, 1.66, true},
      // ...and lanes that pay more keep their files longer.
      {{{500, 1000}}, 4.8, true},
      {{{800, 1000}}, 4.8, false},
      // Sixteen files half read: all of them again costs more than the rest.
      {std::vector<LaneLoad>(16, {8 << 20, 16 << 20}), 1.66, false},
      // A file of unknown size stays.
      {{{0, 0}}, 1.66, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeaveLanes(c.loads, 16, c.gain), c.leave) << c.loads[0].read << " of " << c.loads[0].size;
  }
}

// The first candidate is known where it is the only one, the only common
// one beside rare ones (MD5 beside XXH128 and BLAKE2b-128), or one an
// earlier line matched; the list's name alone is a guess.
TEST(FirstCandidateKnown, OnlyOneOnlyCommonOneOrLearned) {
  struct Case {
    const char* list_name;
    std::size_t hex_digits;
    std::optional<Algorithm> learned;
    bool known;
  } cases[] = {
      {"SUMS", 32, std::nullopt, true},        {"SUMS", 8, std::nullopt, true},
      {"SUMS", 64, std::nullopt, false},       {"SUMS", 16, std::nullopt, false},
      {"x.xxh128", 32, std::nullopt, false},   {"x.xxh128", 32, A::kXxh128, true},
      {"SHA256SUMS", 64, std::nullopt, false}, {"SUMS", 64, A::kSha256, true},
      {"B2SUMS", 50, std::nullopt, true},      {"SUMS", 40, std::nullopt, false},
  };
  for (const Case& c : cases) {
    Lines lines;
    lines.hints.named = AlgorithmsNamedBy(c.list_name);
    if (c.learned) lines.hints.matched.Learn(*c.learned);
    Job& job = lines.jobs.emplace_back();
    job.entry = ParseListLine(std::string(c.hex_digits, 'a') + "  f");
    job.candidates = Candidates(*job.entry, {}, lines.hints.named);
    job.hints = &lines.hints;
    OrderJob(job);
    EXPECT_EQ(FirstCandidateKnown(job), c.known) << c.list_name << " " << c.hex_digits;
  }
}

TEST(PlanNext, LanesOnlyForKnownAlgorithmsBatchesOtherwise) {
  const Staff two{2, 0, 64};
  {
    // A length many algorithms share, learned by no line yet: one alone.
    Lines lines;
    for (int i = 0; i < 40; ++i) lines.Add(Untagged(64));
    const Plan plan = PlanNext(lines.Pending(), two);
    EXPECT_EQ(plan.kind, Plan::Kind::kBatch);
    EXPECT_EQ(plan.count, 1U);
    // Once a line has matched, many wait for one algorithm.
    lines.hints.matched.Learn(A::kSha256);
    const Plan taught = PlanNext(lines.Pending(), two);
    if (LanesFor(A::kSha256).lanes > 0) {
      EXPECT_EQ(taught.kind, Plan::Kind::kLanes);
      EXPECT_EQ(taught.algorithm, A::kSha256);
    } else {
      EXPECT_EQ(taught.kind, Plan::Kind::kBatch);
      EXPECT_GT(taught.count, 1U);
    }
  }
  {
    // Too few waiting to fill half the lanes: a batch.
    Lines lines;
    for (int i = 0; i < 3; ++i) lines.Add(Untagged(32));
    const Plan plan = PlanNext(lines.Pending(), two);
    EXPECT_EQ(plan.kind, Plan::Kind::kBatch);
    EXPECT_EQ(plan.count, 1U);
    EXPECT_EQ(plan.lent, 0U);
  }
  {
    // A file that left the lanes, or is read again, never goes back in.
    Lines lines;
    for (int i = 0; i < 40; ++i) lines.Add(Untagged(32));
    lines.jobs.front().single_stream = true;
    EXPECT_EQ(PlanNext(lines.Pending(), two).kind, Plan::Kind::kBatch);
    EXPECT_FALSE(JoinsLanes(lines.jobs.front(), A::kMd5));
    EXPECT_EQ(JoinsLanes(lines.jobs.back(), A::kMd5), true);
  }
}

// A spinning disk's files go a batch at a time to one worker, as many as
// wait next to each other on that disk, whatever the staff: the disk
// reads one file at a time anyway, and a hand-off per file costs a wake-up.
TEST(PlanNext, ASpinningDisksNeighboursTogether) {
  DeviceTurns turns;
  struct Case {
    std::vector<dev_t> devices;  // the queue's disks, 0 for memory
    std::size_t count;
  } cases[] = {
      {{8, 8, 8, 9, 8}, 3},
      {{8, 0, 8}, 1},
      {std::vector<dev_t>(40, 8), kMaxDiskBatch},
  };
  for (const Case& c : cases) {
    Lines lines;
    lines.hints.matched.Learn(A::kMd5);
    for (dev_t device : c.devices) {
      Job& job = lines.Add(Untagged(32));
      if (device == 0) continue;
      job.turns = &turns;
      job.look = FileLook{device, 0, S_IFREG};
    }
    const Plan plan = PlanNext(lines.Pending(), Staff{15, 0, 64});
    EXPECT_EQ(plan.kind, Plan::Kind::kBatch);
    EXPECT_EQ(plan.count, c.count) << c.devices.size() << " files";
    EXPECT_EQ(plan.lent, 0U);
  }
}

TEST(PlanNext, IdleWorkersLentWherePaying) {
  const Staff three_idle{4, 0, 64};
  struct Case {
    std::string line;
    std::size_t tried;  // a read already made
    bool lent;
  } cases[] = {
      // Read again for BLAKE3 alone, after SHA-256: no SHA extensions
      // outrun a reader thread there.
      {Untagged(64), 1, true},
      // Then the common candidates left, SHA3-256 and BLAKE2b-256: a
      // thread each.
      {Untagged(64), 2, true},
      // SHA3-256 alone is slow beside the copy from the page cache.
      {"SHA3-256 (f) = " + std::string(64, 'a'), 0, true},
      // The SHA extensions' SHA-256 outruns a reader thread's hand-offs.
      {"SHA256 (f) = " + std::string(64, 'a'), 0, !HasShaExtensions()},
  };
  for (const Case& c : cases) {
    Lines lines;
    Job& job = lines.Add(c.line);
    job.file.rereadable = true;
    OrderJob(job);
    job.tried = c.tried;
    const Plan plan = PlanNext(lines.Pending(), three_idle);
    EXPECT_EQ(plan.kind, Plan::Kind::kBatch) << c.line;
    EXPECT_EQ(plan.lent, c.lent ? 3U : 0U) << c.line;
  }
  // Nothing is lent while other jobs wait.
  Lines lines;
  lines.Add("SHA3-256 (f) = " + std::string(64, 'a'));
  lines.Add("SHA3-256 (g) = " + std::string(64, 'a'));
  EXPECT_EQ(PlanNext(lines.Pending(), three_idle).lent, 0U);
}

// Lanes only where the waiting files are many enough over all the
// workers, busy or not, for a full vector to beat one file a worker; once
// lanes run, more may start. As the AVX-512 kernels' gains have it: MD5
// 4.8 times the single stream in 16 lanes, SHA-256 1.66, SHA-512 2.05 in 8.
TEST(PlanNext, LanesWhereTheFilesAreManyEnoughOverTheWorkers) {
  if (ChosenLanePath() != LanePath::kAvx512) GTEST_SKIP() << "the cases are the AVX-512 kernels'";
  struct Case {
    const char* what;
    Algorithm algorithm;
    int waiting;
    Staff staff;
    bool lanes;
  } cases[] = {
      {"SHA-256, 64 files, 15 workers", A::kSha256, 64, {15, 0, 64}, false},
      {"SHA-256, 64 files, 15 workers, most busy", A::kSha256, 64, {15, 13, 64}, false},
      {"SHA-256, 64 files, 15 workers, lanes running", A::kSha256, 64, {15, 1, 64, 1}, true},
      {"SHA-256, 64 files, 2 workers", A::kSha256, 64, {2, 0, 64}, true},
      {"SHA-256, 2000 files, 15 workers", A::kSha256, 2000, {15, 0, 64}, true},
      {"MD5, 64 files, 15 workers", A::kMd5, 64, {15, 0, 64}, true},
      {"MD5, 20 files, 15 workers", A::kMd5, 20, {15, 0, 64}, false},
      {"SHA-512, 64 files, 15 workers", A::kSha512, 64, {15, 0, 64}, true},
  };
  for (const Case& c : cases) {
    Lines lines;
    lines.hints.matched.Learn(c.algorithm);
    for (int i = 0; i < c.waiting; ++i) lines.Add(Untagged(2 * InfoOf(c.algorithm).digest_size));
    EXPECT_EQ(PlanNext(lines.Pending(), c.staff).kind, c.lanes ? Plan::Kind::kLanes : Plan::Kind::kBatch) << c.what;
  }
}

// A 64-digit line whose algorithm is still a guess races SHA-256 against
// BLAKE3 on the idle workers, with other files waiting too, once a list,
// and only where neither the list's name nor its earlier lines say which.
TEST(PlanNext, AGuessRacedAgainstBlake3BorrowsTheIdleOnce) {
  struct Case {
    const char* what;
    std::string line;
    std::function<void(ListHints&)> hints;
    Staff staff;
    std::size_t lent;
  } cases[] = {
      {"a plain list's guess", Untagged(64), {}, {4, 0, 64}, 3},
      {"beside a busy worker", Untagged(64), {}, {4, 1, 64}, 2},
      {"no worker idle", Untagged(64), {}, {4, 3, 64}, 0},
      {"raced once already", Untagged(64), [](ListHints& h) { h.raced = true; }, {4, 0, 64}, 0},
      {"SHA-256 learned", Untagged(64), [](ListHints& h) { h.matched.Learn(A::kSha256); }, {4, 0, 64}, 0},
      {"BLAKE3 learned: tried first", Untagged(64), [](ListHints& h) { h.matched.Learn(A::kBlake3); }, {4, 0, 64}, 0},
      {"named SHA256SUMS",
       Untagged(64),
       [](ListHints& h) { h.named = AlgorithmsNamedBy("SHA256SUMS"); },
       {4, 0, 64},
       0},
      {"named B3SUMS", Untagged(64), [](ListHints& h) { h.named = AlgorithmsNamedBy("B3SUMS"); }, {4, 0, 64}, 0},
      {"tagged SHA-256", "SHA256 (f) = " + std::string(64, 'a'), {}, {4, 0, 64}, 0},
      {"32 digits: no BLAKE3", Untagged(32), {}, {4, 0, 64}, 0},
  };
  for (const Case& c : cases) {
    Lines lines;
    if (c.hints) c.hints(lines.hints);
    lines.Add(c.line);
    lines.Add(c.line);
    EXPECT_EQ(PlanNext(lines.Pending(), c.staff).lent, c.lent) << c.what;
  }
}

// Files on spinning disks are queued by device and place, in the slots
// such files held, and take their turns in that order; other files keep
// their slots.
// The reads an untagged 64-digit line makes until every candidate is
// tried: the likeliest alone, then a tier at a time, BLAKE3 alone before
// the slow common digests, the rare ones last.
TEST(NextReadOf, TiersOfSecondReads) {
  using Reads = std::vector<std::vector<Algorithm>>;
  const Reads plain = {{A::kSha256}, {A::kBlake3}, {A::kSha3_256, A::kBlake2b_256}, {A::kSha512_256, A::kSm3}};
  struct Case {
    const char* list_name;
    std::vector<Algorithm> matched_before;
    bool rereadable;
    Reads reads;
  } cases[] = {
      {"SUMS", {}, true, plain},
      {"SHA256SUMS", {}, true, plain},
      {"B3SUMS", {}, true, {{A::kBlake3}, {A::kSha256, A::kSha3_256, A::kBlake2b_256}, {A::kSha512_256, A::kSm3}}},
      {"SUMS",
       {A::kSha3_256},
       true,
       {{A::kSha3_256}, {A::kSha256}, {A::kBlake3}, {A::kBlake2b_256}, {A::kSha512_256, A::kSm3}}},
      {"SUMS",
       {A::kBlake3, A::kBlake3, A::kSha256},
       true,
       {{A::kBlake3}, {A::kSha256}, {A::kSha3_256, A::kBlake2b_256}, {A::kSha512_256, A::kSm3}}},
      // A pipe is read once, for all of them.
      {"SUMS", {}, false, {{A::kSha256, A::kBlake3, A::kSha3_256, A::kBlake2b_256, A::kSha512_256, A::kSm3}}},
  };
  for (const Case& c : cases) {
    Lines lines;
    lines.hints.named = AlgorithmsNamedBy(c.list_name);
    for (Algorithm a : c.matched_before) lines.hints.matched.Learn(a);
    Job& job = lines.Add(Untagged(64));
    job.file.rereadable = c.rereadable;
    OrderJob(job);
    Reads reads;
    for (std::span<const Algorithm> next = NextReadOf(job); !next.empty(); next = NextReadOf(job)) {
      reads.emplace_back(next.begin(), next.end());
      job.tried += next.size();
    }
    EXPECT_EQ(reads, c.reads) << c.list_name << " after " << c.matched_before.size() << " matches";
  }
}

TEST(SortForDisks, DiskFilesInPlaceOrderOthersWhereTheyWere) {
  Lines lines;
  DeviceTurns turns;
  struct Spot {
    bool on_disk;
    dev_t device;
    std::uint64_t place;
  } spots[] = {{true, 8, 30}, {false, 0, 0}, {true, 9, 5}, {true, 8, 10}, {false, 0, 0}, {true, 8, 20}};
  std::vector<Job*> jobs;
  for (const Spot& spot : spots) {
    Job& job = lines.Add(Untagged(32));
    if (spot.on_disk) {
      job.turns = &turns;
      job.look = FileLook{spot.device, 0, S_IFREG};
      job.place = spot.place;
    }
    jobs.push_back(&job);
  }
  const std::vector<Job*> before = jobs;
  SortForDisks(jobs);
  const std::vector<Job*> expected = {before[3], before[1], before[5], before[0], before[4], before[2]};
  EXPECT_EQ(jobs, expected);
  EXPECT_EQ(before[3]->turn, 0U);
  EXPECT_EQ(before[5]->turn, 1U);
  EXPECT_EQ(before[0]->turn, 2U);
  EXPECT_EQ(before[2]->turn, 0U);  // another device: turns of its own
}

// Turns at a device are served in ticket order, whatever order the
// workers come in; closing the turns ends every wait.
TEST(DeviceTurns, ServedInTicketOrder) {
  DeviceTurns turns;
  std::vector<std::uint64_t> tickets;
  for (int i = 0; i < 4; ++i) tickets.push_back(turns.Ticket(7));
  std::vector<std::uint64_t> served;
  std::mutex mutex;
  std::vector<std::thread> threads;
  for (auto it = tickets.rbegin(); it != tickets.rend(); ++it) {
    threads.emplace_back([&, ticket = *it] {
      turns.Wait(7, ticket);
      {
        std::lock_guard lock(mutex);
        served.push_back(ticket);
      }
      turns.Next(7);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(served, tickets);
  turns.Ticket(7);
  const std::uint64_t late = turns.Ticket(7);
  turns.Close();
  turns.Wait(7, late);  // returns: closed
}

// The pool carries out its planner's plans with its runner's work, jobs
// returned to the queue included, and the writer's waits see every job done.
TEST(WorkerPool, RunsPlansAndReturnedJobsUntilEveryJobIsDone) {
  Lines lines;
  for (int i = 0; i < 200; ++i) lines.Add(Untagged(32));
  std::atomic<int> runs{0};
  auto planner = [](const std::deque<Job*>&, const Staff&) { return Plan{Plan::Kind::kBatch, 3, 0, {}}; };
  auto runner = [&runs](WorkerPool& pool, WorkerPool::Taken& taken, std::span<char>) {
    for (Job* job : std::span(taken.jobs).first(taken.plan.count)) {
      runs.fetch_add(1);
      // Every job goes back to the queue once, as one read again does.
      if (job->tried++ == 0 && pool.Return(*job)) continue;
      job->outcome.emplace(Match(A::kMd5));
      pool.Finished(*job);
    }
  };
  WorkerPool pool(2, 1, planner, runner);
  ASSERT_GT(pool.size(), 0U);
  std::vector<Job*> all;
  for (Job& job : lines.jobs) all.push_back(&job);
  pool.Submit(all);
  for (Job& job : lines.jobs) EXPECT_TRUE(pool.WaitFor(job, std::nullopt));
  pool.Shutdown();
  EXPECT_EQ(runs.load(), 400);
  for (const Job& job : lines.jobs) EXPECT_TRUE(job.outcome.has_value());
}

// A file in memory, by descriptor and path, for the lanes.
std::string MemoryFile(const std::string& dir, const std::string& name, std::size_t size, char fill) {
  const std::string path = dir + "/" + name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string bytes(size, fill);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return path;
}

std::string Md5Of(std::size_t size, char fill) {
  DigestState state = std::move(*NewDigest(A::kMd5));
  const std::string bytes(size, fill);
  AddBytes(*state, {bytes.data(), bytes.size()});
  return *FinishHex(*state);
}

// A large file among small ones: once the small ones are done, it leaves
// the lanes rather than run alone in them at a lane's rate, and it is
// then verified on the single stream from its start.
// Shares lent to a plan wake as many workers when they come back, at its
// end or before it (GiveBack): the jobs that waited meanwhile then run
// side by side, which each of them waits to see, for a while at most.
// (The lending plan sleeps a moment first only so that the other workers
// are asleep by then; nothing here waits on a speed.)
TEST(WorkerPool, LentSharesComingBackWakeAsManyWorkers) {
  for (bool given_back_early : {false, true}) {
    SCOPED_TRACE(given_back_early ? "given back before the plan ends" : "back as the plan ends");
    Lines lines;
    for (int i = 0; i < 4; ++i) lines.Add(Untagged(32));
    const std::size_t together = given_back_early ? 4 : 3;
    std::mutex mutex;
    std::condition_variable met;
    std::size_t arrived = 0;
    std::atomic<int> alone{0};
    auto meet = [&] {
      std::unique_lock lock(mutex);
      ++arrived;
      met.notify_all();
      if (!met.wait_for(lock, std::chrono::seconds(20), [&] { return arrived >= together; })) alone.fetch_add(1);
    };
    auto planner = [](const std::deque<Job*>& pending, const Staff&) {
      return Plan{Plan::Kind::kBatch, 1, pending.size() == 4 ? 3U : 0U, {}};
    };
    auto runner = [&](WorkerPool& pool, WorkerPool::Taken& taken, std::span<char>) {
      Job& job = *taken.jobs[0];
      if (taken.plan.lent == 0) {
        meet();
      } else {
        // The lending plan holds on long enough for the others to sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (given_back_early) {
          pool.GiveBack(taken);
          meet();
        }
      }
      job.outcome.emplace(Match(A::kMd5));
      pool.Finished(job);
    };
    WorkerPool pool(4, 1, planner, runner);
    ASSERT_EQ(pool.size(), 4U);
    std::vector<Job*> all;
    for (Job& job : lines.jobs) all.push_back(&job);
    pool.Submit(all);
    for (Job& job : lines.jobs) EXPECT_TRUE(pool.WaitFor(job, std::nullopt));
    pool.Shutdown();
    EXPECT_EQ(alone.load(), 0) << "workers left asleep while jobs waited";
  }
}

TEST(LaneJobs, FileLeftAloneLeavesTheLanes) {
  if (LanesFor(A::kMd5).lanes == 0) GTEST_SKIP() << "no lanes for MD5 here";
  char dir_template[] = "/tmp/ninesum-lanes-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  constexpr std::size_t kLarge = 16 << 20;
  Lines lines;
  lines.Add(Md5Of(kLarge, 'L') + "  " + MemoryFile(dir, "large", kLarge, 'L'));
  for (int i = 0; i < 64; ++i) {
    const char fill = static_cast<char>('a' + i % 26);
    lines.Add(Md5Of(4096, fill) + "  " + MemoryFile(dir, std::to_string(i), 4096, fill));
  }
  std::deque<Job*> queue = lines.Pending();
  std::vector<Job*> returned;
  const LaneFeed feed = {[&](A a) -> Job* {
                           if (queue.empty() || !JoinsLanes(*queue.front(), a)) return nullptr;
                           Job* job = queue.front();
                           queue.pop_front();
                           return job;
                         },
                         [&](Job& job) {
                           returned.push_back(&job);
                           return true;
                         },
                         [](Job& job) { MarkDone(job); }};
  auto block = std::make_unique<char[]>(kVerifyBlockSize);
  LaneStats stats;
  ASSERT_TRUE(RunJobsInLanes(A::kMd5, 64, feed, {block.get(), kVerifyBlockSize}, &stats));
  ASSERT_EQ(returned.size(), 1U);
  Job& large = *returned.front();
  EXPECT_TRUE(large.single_stream);
  // It ran alone for no more than a few of the lanes' reads.
  EXPECT_LT(stats.lonely_blocks, kLaneReadBytes / 64 * 4);
  RunJob(large, {block.get(), kVerifyBlockSize}, 0);
  ASSERT_TRUE(large.outcome && *large.outcome);
  EXPECT_EQ(**large.outcome, Match(A::kMd5));
  for (Job& job : lines.jobs) {
    if (&job == &large) continue;
    EXPECT_TRUE(IsDone(job));
    ASSERT_TRUE(job.outcome && *job.outcome) << job.entry->path;
    EXPECT_EQ(**job.outcome, Match(A::kMd5));
  }
  for (Job& job : lines.jobs) unlink(job.entry->path.c_str());
  rmdir(dir.c_str());
}

std::string Blake3HexOf(std::size_t size, char fill) {
  const std::string bytes(size, fill);
  return HexDigest(Blake3Of({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}));
}

// BLAKE3 files share the lanes, chunks of several in one step, sizes
// around one chunk (the one that is the root) and several; a changed file
// among them fails alone. A file too large for the lanes goes back
// for the single stream as soon as it is opened, unread.
TEST(LaneJobs, Blake3SmallFilesShareTheLanesLargeOnesGoBack) {
  if (LanesFor(A::kBlake3).lanes == 0) GTEST_SKIP() << "no lanes for BLAKE3 here";
  char dir_template[] = "/tmp/ninesum-lanes-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  // Those in the lanes are read whole at their first read: none is left
  // part-read, to leave the lanes, when no file is left to take.
  const std::size_t sizes[] = {0, 1, 1023, 1024, 1025, 2048, 4096, 5000, 16385, kLaneReadBytes, 65537, 1 << 20};
  constexpr std::size_t kChanged = 6;  // a file of 4096 bytes
  Lines lines;
  for (std::size_t i = 0; i < 4 * std::size(sizes); ++i) {
    const std::size_t size = sizes[i % std::size(sizes)];
    const char fill = static_cast<char>('a' + i % 26);
    const std::string path = MemoryFile(dir, std::to_string(i), size, i == kChanged ? '!' : fill);
    lines.Add("BLAKE3 (" + path + ") = " + Blake3HexOf(size, fill));
  }
  std::deque<Job*> queue = lines.Pending();
  std::vector<Job*> returned;
  const LaneFeed feed = {[&](A a) -> Job* {
                           while (!queue.empty() && !JoinsLanes(*queue.front(), a)) {
                             returned.push_back(queue.front());
                             queue.pop_front();
                           }
                           if (queue.empty()) return nullptr;
                           Job* job = queue.front();
                           queue.pop_front();
                           return job;
                         },
                         [&](Job& job) {
                           queue.push_front(&job);
                           return true;
                         },
                         [](Job& job) { MarkDone(job); }};
  auto block = std::make_unique<char[]>(kVerifyBlockSize);
  LaneStats stats;
  ASSERT_TRUE(RunJobsInLanes(A::kBlake3, 64, feed, {block.get(), kVerifyBlockSize}, &stats));
  EXPECT_GT(stats.blocks, 0U);
  for (std::size_t i = 0; i < lines.jobs.size(); ++i) {
    Job& job = lines.jobs[i];
    SCOPED_TRACE(job.entry->path);
    if (sizes[i % std::size(sizes)] > 65536) {
      EXPECT_TRUE(std::find(returned.begin(), returned.end(), &job) != returned.end());
      EXPECT_TRUE(job.single_stream);
      EXPECT_FALSE(job.outcome);
      EXPECT_EQ(job.progress.done.load(), 0U);
      continue;
    }
    EXPECT_TRUE(IsDone(job));
    ASSERT_TRUE(job.outcome && *job.outcome);
    EXPECT_EQ(**job.outcome, i == kChanged ? Match() : Match(A::kBlake3));
  }
  for (Job& job : lines.jobs) {
    if (job.file.fd >= 0) close(job.file.fd);
    unlink(job.entry->path.c_str());
  }
  rmdir(dir.c_str());
}

}  // namespace
