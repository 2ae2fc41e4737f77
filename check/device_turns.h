// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Turns at a spinning disk: its files are read one at a time, each whole,
// in the order their jobs were queued, so that the head sweeps across them
// instead of jumping between files read side by side. Files on different
// devices take their turns side by side.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class DeviceTurns {
 public:
  // The next turn at `device`, for a job about to be queued: turns are
  // served in the order they are given.
  std::uint64_t Ticket(dev_t device);
  // Waits until `ticket` is served at `device`, or the turns are closed.
  // Allocates nothing.
  void Wait(dev_t device, std::uint64_t ticket);
  // Ends the turn being served at `device`, and wakes the one waiting for
  // the next turn there, if any: only that one. Waking every waiter at
  // each turn would cost each of them a wake-up per file, and small files
  // on a disk that calls itself rotational came out slower than coreutils'.
  void Next(dev_t device);
  // Ends every wait, now and later: the run is ending.
  void Close();

 private:
  struct Device {
    dev_t id;
    std::uint64_t issued = 0;
    std::uint64_t served = 0;
  };
  // A thread waiting for its turn, on its own stack while it waits.
  struct Waiter {
    dev_t device;
    std::uint64_t ticket;
    std::condition_variable woken;
    Waiter* next = nullptr;
  };
  Device* Find(dev_t device);
  bool Served(const Waiter& waiter);

  std::mutex mutex_;
  std::vector<Device> devices_;
  Waiter* waiters_ = nullptr;
  bool closed_ = false;
};

// A turn at a device, held for as long as this lives: waited for when it
// is made, ended when it goes, so that a turn ends however its reading
// does. With no turns (a file on no spinning disk), it holds nothing.
class DeviceTurn {
 public:
  DeviceTurn(DeviceTurns* turns, dev_t device, std::uint64_t ticket) : turns_(turns), device_(device) {
    if (turns_ != nullptr) turns_->Wait(device_, ticket);
  }
  DeviceTurn(const DeviceTurn&) = delete;
  DeviceTurn& operator=(const DeviceTurn&) = delete;
  ~DeviceTurn() {
    if (turns_ != nullptr) turns_->Next(device_);
  }

  bool held() const { return turns_ != nullptr; }

 private:
  DeviceTurns* turns_;
  dev_t device_;
};
