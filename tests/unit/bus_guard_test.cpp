// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The SIGBUS guard on pages of a file cut short under its mapping: a
// guarded touch of a lost page fails that call alone, on any thread and as
// often as it happens; outside a guard a SIGBUS still ends the process.
#include "check/bus_guard.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// A mapping of two pages of a file that has since been cut to none.
class CutMapping {
 public:
  CutMapping() {
    std::FILE* file = std::tmpfile();
    fd_ = fileno(file);
    file_ = file;
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(ftruncate(fd_, static_cast<off_t>(2 * page_)), 0);
    at_ = mmap(nullptr, 2 * page_, PROT_READ, MAP_PRIVATE, fd_, 0);
    EXPECT_NE(at_, MAP_FAILED);
    EXPECT_EQ(ftruncate(fd_, 0), 0);
  }
  ~CutMapping() {
    munmap(at_, 2 * page_);
    std::fclose(file_);
  }
  CutMapping(const CutMapping&) = delete;
  CutMapping& operator=(const CutMapping&) = delete;
  const volatile char* bytes() const { return static_cast<const volatile char*>(at_); }

 private:
  std::FILE* file_;
  int fd_;
  std::size_t page_ = 0;
  void* at_ = MAP_FAILED;
};

struct Touch {
  const volatile char* at;
  int seen = 0;
};

void TouchByte(void* context) {
  auto& touch = *static_cast<Touch*>(context);
  touch.seen += *touch.at;
}

void DoNothing(void*) {}

TEST(BusGuard, ALostPageFailsTheGuardedCallAloneOnEveryThread) {
  ASSERT_TRUE(ArmBusGuard());
  CutMapping mapping;
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < failures.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        Touch touch{mapping.bytes() + t};
        if (!RunGuarded(TouchByte, &touch)) ++failures[t];
        // The next call on the same thread starts clean.
        if (!RunGuarded(DoNothing, nullptr)) failures[t] += 100;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 3));
}

// A thread started with SIGBUS blocked, as a parent may have left the
// mask, still has a lost page fail the call, not end the process.
TEST(BusGuardDeathTest, ALostPageFailsTheCallWhereSigbusWasBlocked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sigset_t bus;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        pthread_sigmask(SIG_BLOCK, &bus, nullptr);
        ArmBusGuard();
        CutMapping mapping;
        Touch touch{mapping.bytes()};
        std::_Exit(RunGuarded(TouchByte, &touch) ? 1 : 7);
      },
      testing::ExitedWithCode(7), "");
}

void ExitWith42(int) { std::_Exit(42); }

// Sets SIGBUS's action to `handler`, then arms the guard over it, in the
// child of a death test: the guard is armed once per process.
void ArmOver(void (*handler)(int)) {
  struct sigaction before {};
  before.sa_handler = handler;
  sigemptyset(&before.sa_mask);
  sigaction(SIGBUS, &before, nullptr);
  ArmBusGuard();
}

void TouchCutPage() {
  CutMapping mapping;
  Touch touch{mapping.bytes()};
  TouchByte(&touch);
}

void RaiseBus() { raise(SIGBUS); }

void RaiseInGuard(void*) { raise(SIGBUS); }

// A SIGBUS sent while a guarded call runs is no fault of that call's.
void RaiseBusWhileGuarded() { RunGuarded(RaiseInGuard, nullptr); }

// A fault and a sent signal alike, over the default action and over a
// handler of someone else's (a sanitizer's, say); and a sent signal even
// within a guard.
TEST(BusGuardDeathTest, ASigbusOutsideAGuardKeepsTheActionItHad) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (void (*bus)() : {TouchCutPage, RaiseBus, RaiseBusWhileGuarded}) {
    EXPECT_EXIT(
        {
          ArmOver(SIG_DFL);
          bus();
          std::_Exit(0);
        },
        testing::KilledBySignal(SIGBUS), "");
    EXPECT_EXIT(
        {
          ArmOver(ExitWith42);
          bus();
          std::_Exit(0);
        },
        testing::ExitedWithCode(42), "");
  }
}

}  // namespace
