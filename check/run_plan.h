// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// How a worker carries out what it took from the queue: a batch of files
// one after another on the single stream, or lanes.
#pragma once

#include <span>

#include "check/worker_pool.h"

// The pool's runner (WorkerPool::Runner).
void RunPlan(WorkerPool& pool, WorkerPool::Taken& taken, std::span<char> block) noexcept;
