// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/verify_list.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/startup.h"
#include "check/job.h"
#include "check/lane_jobs.h"
#include "check/list_line.h"
#include "check/list_reader.h"
#include "check/physical_order.h"
#include "check/progress.h"
#include "check/run_plan.h"
#include "check/schedule.h"
#include "check/sidecar.h"
#include "check/storage.h"
#include "check/threads.h"
#include "check/verdicts.h"
#include "check/verify_file.h"
#include "check/worker_pool.h"

namespace {

// Lines read ahead of the one whose result is written next: enough that
// the other workers go on behind a large file, through thousands of small
// ones, while its result holds up the writing; few enough that memory stays
// bounded whatever the list's length. A job takes a few hundred bytes with
// its path and digest: 16 384 of them, a few MiB, and at most
// kWindowBytes of their lines' text.
constexpr std::size_t kWindowLines = 16384;
constexpr std::size_t kWindowBytes = 8 << 20;

// Lines handed to the workers at once while the window fills: they start
// on the first lines while the rest are read.
constexpr std::size_t kSubmitEvery = 256;

// Lines whose results the writer waits for together: measured on 20 000
// files of 4 KiB, a sixth fewer context switches than a wait for each
// head, and SHA-1 2.7 rather than 2.3 times as fast as sha1sum -c.
constexpr std::size_t kWriteTogether = 32;

// How often a progress line is redrawn while the head of the list waits.
constexpr std::chrono::milliseconds kProgressEvery{250};

// The workers for `cores`, and how many files each may hold open at once.
struct Staffing {
  std::size_t workers;  // 0: one file at a time, on the calling thread
  std::size_t files_each;
};

// The descriptors asked for per worker as the run starts, to be shared out
// as the files each worker may hold open: at least as many as its widest
// lanes take, which fewer descriptors would narrow.
constexpr std::size_t kDescriptorsAskedPerWorker = 64;
static_assert(kDescriptorsAskedPerWorker >= kMaxLanes);

// Each worker holds a file open, and in its lanes many: ask for as many
// descriptors as they could use now, then give them back, and share out
// what there was. With one spare, the run goes one file at a time. `jobs`
// (-j), where not 0, bounds the files open at once over all workers.
Staffing StaffFor(std::size_t cores, std::size_t jobs) {
  if (jobs != 0) cores = std::min(cores, jobs);
  if (cores <= 1) return {0, 1};
  std::vector<int> probes;
  for (std::size_t i = 0; i < cores * kDescriptorsAskedPerWorker; ++i) {
    const int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) break;
    probes.push_back(fd);
  }
  for (int fd : probes) close(fd);
  const std::size_t workers = std::min(cores, probes.size());
  if (workers <= 1) return {0, 1};
  return {workers, std::min(probes.size(), jobs == 0 ? probes.size() : jobs) / workers};
}

// Whether the first page of the open file `fd` is in the page cache, as
// mincore tells of a mapping of it, which reads nothing. A read that must
// not wait (RWF_NOWAIT) would tell it too, but starts the disk's
// read-ahead as it fails: on a spinning disk, a seek to each file's start
// while the files are being located, and another back to it when it is
// read.
bool StartsInPageCache(int fd) {
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t length = page > 0 ? static_cast<std::size_t>(page) : 4096;
  void* mapped = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) return false;
  unsigned char resident = 0;
  const bool cached = mincore(mapped, length, &resident) == 0 && (resident & 1) != 0;
  munmap(mapped, length);
  return cached;
}

// Where the regular file at `path`, of inode `inode`, lies on its disk
// (PlaceOf), unless its start is in the page cache, where the head need
// not move: nullopt then. The open cannot block or act: the file was just
// seen to be a regular one. On ext4 a file's first extents lie in its
// inode, which the look before has read: asking for them costs no seek.
std::optional<DiskPlace> PlaceUnlessCached(const std::string& path, ino_t inode) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return DiskPlace{DiskPlace::Kind::kInode, inode};
  const bool cached = StartsInPageCache(fd);
  const DiskPlace place = cached ? DiskPlace{} : PlaceOf(fd);
  close(fd);
  if (cached) return std::nullopt;
  return place;
}

bool NamesStandardInput(const Job& job) { return job.entry && job.entry->path == kStandardInputName; }

// One list on its way through: the lines read ahead, the workers, and what
// has been written.
class ListRun {
 public:
  ListRun(const ListSource& list, const CheckSettings& settings, std::size_t cores, Staffing staff)
      : list_(list),
        settings_(settings),
        writer_(list.name, list.fd, settings, progress_),
        pool_(staff.workers, staff.files_each, PlanNext, RunPlan),
        spare_threads_alone_(cores - 1),
        reader_(list.fd) {
    hints_.named = AlgorithmsNamedBy(list.name);
    hints_.lacking = LackingNamedBy(list.name);
    hints_.sfv = IsSfvName(list.name);
  }
  ListRun(const ListRun&) = delete;
  ListRun& operator=(const ListRun&) = delete;
  // The workers hold pointers into the window: they stop before it goes.
  ~ListRun() {
    turns_.Close();
    pool_.Shutdown();
  }

  RunStatus Run() {
    for (;;) {
      ReadAhead();
      WriteFinished();
      if (window_.empty()) {
        if (at_end_) break;
        continue;
      }
      AdvanceHead();
    }
    pool_.Shutdown();
    writer_.Flush();
    progress_.Erase();
    RunStatus status = writer_.status();
    if (read_failure_) {
      Report(status, kCheckProgram, *read_failure_);
      return status;
    }
    WriteSummary(list_.name, settings_, writer_.counts(), reader_.clearsigned(), status);
    return status;
  }

 private:
  // A job for the next line of the list: malformed, done at once, or ready
  // for a worker.
  void Classify(Job& job, std::string_view text, bool overlong) {
    if (overlong) return;
    if (hints_.sfv) job.entry = ParseSfvLine(text);
    if (!job.entry) job.entry = ParseListLine(text);
    // A line of an algorithm we lack, by its tag or the list's name, is
    // never judged by another algorithm of its length.
    if (!job.entry) job.lacking = LackingTagOf(text);
    if (hints_.lacking != nullptr && (!job.entry || !job.entry->tagged)) {
      job.entry.reset();
      job.lacking = hints_.lacking;
    }
    if (!job.entry && job.lacking == nullptr && window_.size() == 1 && line_number_ == first_line_) {
      job.entry = SidecarEntry(text, list_.name);
      if (job.entry) sidecar_ = &job;
    }
    if (!job.entry) return;
    job.candidates = Candidates(*job.entry, settings_.forced, hints_.named);
    job.hints = &hints_;
    if (job.candidates.empty()) job.entry.reset();
    if (NamesStandardInput(job) && list_.is_standard_input) {
      job.outcome.emplace(Failure{"standard input is the list itself, not a file of it", std::nullopt});
    } else if (NamesStandardInput(job) && ClosedAtStart(STDIN_FILENO)) {
      job.outcome.emplace(ErrnoFailure(EBADF));
    }
  }

  // Reads lines until the window is full or the list ends, and hands the
  // well-formed ones to the workers together. A line naming standard input
  // is kept for this thread, to be read in list order.
  void ReadAhead() {
    fresh_.clear();
    ReadLines();
    PlaceOnDisks();
    SortForDisks(fresh_);
    pool_.Submit(fresh_);
  }

  void ReadLines() {
    while (!at_end_ && window_.size() < kWindowLines && window_text_ < kWindowBytes) {
      Result<bool> got = reader_.Next(line_);
      if (!got || !*got) {
        if (!got) {
          read_failure_ = About(got.failure(), list_.name);
          DropSidecar();
        }
        at_end_ = true;
        // The list ended after its one line: a sidecar after all.
        if (sidecar_ != nullptr && pool_.size() > 0) fresh_.push_back(sidecar_);
        sidecar_ = nullptr;
        return;
      }
      ++line_number_;
      // Comments, blank lines and a clearsigned list's armour are no
      // lines at all, as for coreutils.
      if (line_.place == LinePlace::kArmour || (!line_.overlong && IsCommentOrBlank(line_.text))) continue;
      // The tools that write SFV begin with a ';' comment: the list is
      // read as SFV from its first line on.
      if (!line_.overlong && IsSfvComment(line_.text) && (hints_.sfv || first_line_ == 0)) {
        hints_.sfv = true;
        continue;
      }
      if (first_line_ == 0) first_line_ = line_number_;
      DropSidecar();
      Job& job = window_.emplace_back();
      job.line_number = line_number_;
      job.progress.run_total = &total_read_;
      job.signed_part = line_.place == LinePlace::kSigned;
      Classify(job, line_.text, line_.overlong);
      window_text_ += TextOf(job);
      if (sidecar_ == &job) continue;
      if (!job.entry || job.outcome) {
        MarkDone(job);
      } else if (pool_.size() > 0 && !NamesStandardInput(job)) {
        LocateOnDisk(job);
        fresh_.push_back(&job);
        // Files on a spinning disk wait until the whole read-ahead can be
        // put in the disk's order.
        if (fresh_.size() >= kSubmitEvery && !on_disks_) {
          pool_.Submit(fresh_);
          fresh_.clear();
        }
      }
    }
  }

  static std::size_t TextOf(const Job& job) { return job.entry ? job.entry->path.size() + job.entry->hex.size() : 0; }

  // A line after a bare digest: that digest was no sidecar's but a
  // malformed line.
  void DropSidecar() {
    if (sidecar_ == nullptr) return;
    sidecar_->entry.reset();
    MarkDone(*sidecar_);
    sidecar_ = nullptr;
  }

  // Finds whether the job's file lies on a spinning disk, and where. The
  // look by name (stat) is made for the first file of each folder only,
  // while the files lie elsewhere: a list keeps to one device, or a few.
  // A folder whose first file is in the page cache reads as from memory,
  // whatever the disk: there the head does not move (and many virtual
  // machines' disks call themselves rotational whatever backs them). The
  // look goes with the job, for its worker to open the file without
  // another; a look that fails leaves the file to its worker, which says
  // why. A spinning folder's later files are placed afterwards, together
  // (PlaceOnDisks).
  void LocateOnDisk(Job& job) {
    const std::string_view path = job.entry->path;
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    const bool known_folder = folder == last_folder_;
    if (known_folder && !folder_spins_) return;
    if (!known_folder) {
      last_folder_.assign(folder);
      folder_spins_ = false;
    }
    struct stat looked;
    if (stat(job.entry->path.c_str(), &looked) != 0) return;
    job.look = FileLook{looked.st_dev, looked.st_ino, looked.st_mode};
    if (!S_ISREG(looked.st_mode) || !storage_.IsRotational(looked.st_dev)) return;
    job.turns = &turns_;
    job.place = PlaceKey({DiskPlace::Kind::kInode, looked.st_ino});
    if (known_folder) {
      to_place_.push_back(&job);
      return;
    }
    const std::optional<DiskPlace> place = PlaceUnlessCached(job.entry->path, looked.st_ino);
    folder_spins_ = place.has_value();
    // Once set, for the rest of the read-ahead: its jobs wait to be put in
    // their disks' order before any is handed over.
    on_disks_ = on_disks_ || folder_spins_;
    if (!place) job.turns = nullptr;
    if (place) job.place = PlaceKey(*place);
  }

  // Places the spinning folders' files read ahead after each one's first:
  // opened (for the page cache and FIEMAP) in the order of their inodes,
  // whatever the list's, since on a cold disk these look-ups read the
  // inodes and extents that lie in that order. A file whose start is in
  // the page cache is read as from memory after all.
  void PlaceOnDisks() {
    std::sort(to_place_.begin(), to_place_.end(), [](const Job* a, const Job* b) {
      return a->look->device != b->look->device ? a->look->device < b->look->device : a->look->inode < b->look->inode;
    });
    for (Job* job : to_place_) {
      const std::optional<DiskPlace> place = PlaceUnlessCached(job->entry->path, job->look->inode);
      if (!place) job->turns = nullptr;
      if (place) job->place = PlaceKey(*place);
    }
    to_place_.clear();
  }

  // Writes the results at the front of the window that are done, in order.
  void WriteFinished() {
    while (!window_.empty() && IsDone(window_.front())) {
      writer_.Write(window_.front());
      window_text_ -= TextOf(window_.front());
      window_.pop_front();
    }
  }

  // Gets the head of the window on: digests its file here when no worker
  // has it, else waits for it, redrawing the progress line meanwhile.
  void AdvanceHead() {
    Job& head = window_.front();
    // What is written so far shows before this thread reads or waits.
    writer_.Flush();
    if (pool_.size() == 0 || NamesStandardInput(head)) {
      if (!own_block_) own_block_ = std::make_unique<char[]>(kVerifyBlockSize);
      head.progress.after_block = [this, &head] { ShowProgress(head); };
      RunJob(head, {own_block_.get(), kVerifyBlockSize}, pool_.size() == 0 ? spare_threads_alone_ : 0);
      MarkDone(head);
      return;
    }
    pool_.WaitFor(WaitTarget(), progress_.enabled() ? std::optional(kProgressEvery) : std::nullopt);
    if (progress_.enabled() && !IsDone(head)) ShowProgress(head);
  }

  // The job to wait for: not the head alone but a few lines further, so
  // that the results of small files are written many at a time rather
  // than each after a wake-up of its own; never past a line naming
  // standard input, which this thread itself reads when it comes to it.
  // Where that line is done already and the head is not (a large file
  // ahead of small ones), the head itself: a wait that returned at once
  // would spin on the core the head's file needs.
  const Job& WaitTarget() const {
    const Job* target = &window_.front();
    for (std::size_t i = 1; i < std::min(window_.size(), kWriteTogether); ++i) {
      const Job& job = window_[i];
      if (NamesStandardInput(job) && !IsDone(job)) break;
      target = &job;
    }
    return IsDone(*target) ? window_.front() : *target;
  }

  // The file the output waits for, and the rate of the whole list; for a
  // file read again, which algorithm did not match, since its share done
  // starts again from nothing.
  void ShowProgress(const Job& head) {
    writer_.Flush();
    // Acquire: the candidates were put in order before the count went up.
    const bool again = head.progress.reads.load(std::memory_order_acquire) > 0;
    progress_.Show(head.entry->path, head.progress.done.load(std::memory_order_relaxed),
                   head.progress.size.load(std::memory_order_relaxed), total_read_.load(std::memory_order_relaxed),
                   again ? RereadNote(head.candidates.front()) : std::string());
  }

  const ListSource& list_;
  const CheckSettings& settings_;
  ListHints hints_;
  ProgressLine progress_;
  ResultWriter writer_;
  std::deque<Job> window_;
  DeviceTurns turns_;
  RotationalCache storage_;
  std::string last_folder_ = "\n";  // no folder's name: the first file is looked at
  bool folder_spins_ = false;
  bool on_disks_ = false;        // some file lies on a spinning disk
  std::vector<Job*> fresh_;      // jobs read ahead, not yet handed to the pool
  std::vector<Job*> to_place_;   // of those, files on spinning disks still to place
  std::size_t window_text_ = 0;  // bytes of the window's paths and digests
  std::atomic<std::uint64_t> total_read_{0};
  WorkerPool pool_;
  std::unique_ptr<char[]> own_block_;
  // Read one at a time for want of descriptors, a file may still spread
  // over cores: its threads share its one descriptor.
  std::size_t spare_threads_alone_;
  ListReader reader_;
  ListLine line_;
  std::size_t line_number_ = 0;
  std::size_t first_line_ = 0;  // the number of the list's first line that is a line at all
  // The list's first line, a bare digest, held back until the list ends
  // after it: only then is the list a sidecar (SidecarEntry).
  Job* sidecar_ = nullptr;
  bool at_end_ = false;
  std::optional<Failure> read_failure_;
};

}  // namespace

RunStatus VerifyList(const ListSource& list, const CheckSettings& settings) {
  const std::size_t cores = UsableCores();
  return ListRun(list, settings, cores, StaffFor(cores, settings.jobs)).Run();
}
