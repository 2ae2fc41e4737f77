// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/device_turns.h"

// Each device has a ticket counter: Ticket numbers the jobs, Wait blocks until served reaches a
// job's number, and Next raises served. One mutex guards all of this state, so Find and Served
// need it held.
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
  // The first ticket is 0, which served already equals, so it never waits.
  return known->issued++;
}

bool DeviceTurns::Served(const Waiter& waiter) {
  const Device* known = Find(waiter.device);
  return closed_ || known == nullptr || known->served >= waiter.ticket;
}

void DeviceTurns::Wait(dev_t device, std::uint64_t ticket) {
  std::unique_lock lock(mutex_);
  Waiter waiter{device, ticket, {}, waiters_};
  if (Served(waiter)) return;
  waiters_ = &waiter;
  waiter.woken.wait(lock, [&] { return Served(waiter); });
  // Unlinked under the lock before this stack frame goes, or Next and Close would follow a
  // dangling pointer.
  for (Waiter** link = &waiters_; *link != nullptr; link = &(*link)->next) {
    if (*link == &waiter) {
      *link = waiter.next;
      break;
    }
  }
}

void DeviceTurns::Next(dev_t device) {
  std::lock_guard lock(mutex_);
  Device* known = Find(device);
  if (known == nullptr) return;
  ++known->served;
  for (Waiter* waiter = waiters_; waiter != nullptr; waiter = waiter->next) {
    // When turn 0 ends, served becomes 1 and ticket 1 wakes; if it is not waiting yet, its Wait
    // returns at once.
    if (waiter->device == device && waiter->ticket == known->served) waiter->woken.notify_one();
  }
}

void DeviceTurns::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (Waiter* waiter = waiters_; waiter != nullptr; waiter = waiter->next) waiter->woken.notify_one();
}
