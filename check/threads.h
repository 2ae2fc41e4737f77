// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Threads with small stacks, started without exceptions: a thread that
// cannot be had is a reason to do the work on fewer, never a failure.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <cstddef>

// Each thread's stack: the threads hold a few frames and keep their buffers
// on the heap. Small stacks keep a tight address-space limit workable.
inline constexpr std::size_t kThreadStack = 256 * 1024;

// Starts `body()` on a new thread; false when no thread can be had. `body`
// must live until the thread is joined.
template <typename Body>
[[nodiscard]] bool StartThread(pthread_t& thread, Body& body) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, kThreadStack);
  auto run = [](void* arg) -> void* {
    (*static_cast<Body*>(arg))();
    return nullptr;
  };
  const int rc = pthread_create(&thread, &attr, run, &body);
  pthread_attr_destroy(&attr);
  return rc == 0;
}

// The cores this process may run on.
inline std::size_t UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}
