// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/bus_guard.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>

namespace {

// The jump point of this thread's guarded call, null outside one. The
// initial-exec model keeps its access in the handler free of any call.
[[gnu::tls_model("initial-exec")]] thread_local sigjmp_buf* jump_point = nullptr;

struct sigaction action_before;  // what SIGBUS did before ours, restored for a fault outside a guard

void OnBusError(int signal, siginfo_t* info, void*) {
  // Only a fault (a positive si_code) is a guarded call's failure: a
  // SIGBUS sent by kill or raise says nothing about the file being read,
  // and is left to its usual action wherever it lands.
  const bool fault = info->si_code > 0;
  if (sigjmp_buf* point = jump_point; point != nullptr && fault) {
    jump_point = nullptr;
    siglongjmp(*point, 1);
  }
  // Not a guarded call's fault: SIGBUS gets back the action it had. A
  // fault strikes again as its instruction is retried; a SIGBUS sent by
  // someone would not, so it is sent again.
  sigaction(SIGBUS, &action_before, nullptr);
  if (!fault) raise(signal);
}

bool Install() {
  struct sigaction ours {};
  ours.sa_sigaction = OnBusError;
  // SIGBUS is not blocked while the handler runs, so the jump out of it
  // leaves the thread's mask as it was: sigsetjmp need not save the mask,
  // which would cost a system call for every guarded call.
  ours.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&ours.sa_mask);
  return sigaction(SIGBUS, &ours, &action_before) == 0;
}

// A thread's signal mask is inherited from whoever started the process,
// who may have blocked SIGBUS; the kernel ends a process whose fault
// raises a blocked SIGBUS, whatever its handler. Each thread unblocks it
// once, before its first guarded call.
void UnblockOnThisThread() {
  [[gnu::tls_model("initial-exec")]] static thread_local bool unblocked = false;
  if (unblocked) return;
  sigset_t bus;
  sigemptyset(&bus);
  sigaddset(&bus, SIGBUS);
  pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
  unblocked = true;
}

}  // namespace

bool ArmBusGuard() noexcept {
  static const bool armed = Install();
  return armed;
}

bool RunGuarded(void (*work)(void* context), void* context) noexcept {
  UnblockOnThisThread();
  sigjmp_buf point;
  if (sigsetjmp(point, 0) != 0) return false;
  jump_point = &point;
  work(context);
  jump_point = nullptr;
  return true;
}
