// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/device_turns.h"

// Each device has two counters under one mutex: a job draws its ticket from `issued`, waits until
// `served` reaches it, and Next then lets the following ticket through.
DeviceTurns::Device* DeviceTurns::Find(dev_t device) {
  for (Device& known : devices_) {
    if (known.id == device) return &known;
  }
  return nullptr;
}

std::uint64_t DeviceTurns::Ticket(dev_t device) {
  std::lock_guard lock(mutex_);
  Device* known = Find(device);
  if (known == nullptr) known = &devices_.emplace_back(Device{device});
  return known->issued++;
}

void DeviceTurns::Wait(dev_t device, std::uint64_t ticket) {
  std::unique_lock lock(mutex_);
  turn_.wait(lock, [&] {
    const Device* known = Find(device);
    // Ticket 0 passes at once, as `served` starts at 0; ticket 2 waits for two calls of Next.
    return closed_ || known == nullptr || known->served >= ticket;
  });
}

void DeviceTurns::Next(dev_t device) {
  {
    std::lock_guard lock(mutex_);
    if (Device* known = Find(device)) ++known->served;
  }
  // Waiters for all devices share one condition variable, so waking a single thread could pick one
  // whose turn has not come.
  turn_.notify_all();
}

void DeviceTurns::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  turn_.notify_all();
}
