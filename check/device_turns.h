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
  // Ends the turn being served at `device`.
  void Next(dev_t device);
  // Ends every wait, now and later: the run is ending.
  void Close();

 private:
  struct Device {
    dev_t id;
    std::uint64_t issued = 0;
    std::uint64_t served = 0;
  };
  Device* Find(dev_t device);

  std::mutex mutex_;
  std::condition_variable turn_;
  std::vector<Device> devices_;
  bool closed_ = false;
};
