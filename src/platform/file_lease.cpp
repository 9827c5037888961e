/*
 * Takes read leases on open files and reports the ones being broken. The kernel signals a break,
 * the handler writes the descriptor to a pipe, and TakeBrokenLeases later drains it outside signal
 * context. BreakNotifier gives the pipe's read end to wait on.
 */
#include "platform/file_lease.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>

namespace {

int gBreakPipe[2] = {-1, -1};
int gBreakSignal = 0;

void OnLeaseBreak(int, siginfo_t* Info, void*) {
  // The write may alter errno under the interrupted code, so it is restored.
  const int saved = errno;
  const int handle = Info->si_fd;
  (void)!::write(gBreakPipe[1], &handle, sizeof handle);
  errno = saved;
}

// The pipe and the handler, made once; false when that failed.
bool InstallBreakHandler() {
  static std::once_flag once;
  static bool installed = false;
  std::call_once(once, [] {
    // Non-blocking, so a full pipe cannot stall the handler and an empty one ends the drain loop.
    if (::pipe2(gBreakPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // A real-time signal of its own, so that the handler learns which descriptor it is about.
    gBreakSignal = SIGRTMIN + 3;
    struct sigaction action {};
    action.sa_sigaction = OnLeaseBreak;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    installed = ::sigaction(gBreakSignal, &action, nullptr) == 0;
  });
  return installed;
}

}  // namespace

int TakeReadLease(int Handle) {
  if (!InstallBreakHandler()) return ENOSYS;
  // Set before the lease, so no break arrives as the default SIGIO.
  if (::fcntl(Handle, F_SETSIG, gBreakSignal) != 0) return errno;
  if (::fcntl(Handle, F_SETLEASE, F_RDLCK) != 0) return errno;
  return 0;
}

void ReleaseLease(int Handle) {
  (void)::fcntl(Handle, F_SETLEASE, F_UNLCK);
}

int BreakNotifier() {
  return InstallBreakHandler() ? gBreakPipe[0] : -1;
}

std::vector<int> TakeBrokenLeases() {
  std::vector<int> handles;
  if (gBreakPipe[0] < 0) return handles;
  int handle = -1;
  while (::read(gBreakPipe[0], &handle, sizeof handle) == static_cast<ssize_t>(sizeof handle)) {
    // Repeats are folded: 7, 9, 7 gives 7, 9.
    if (std::find(handles.begin(), handles.end(), handle) == handles.end()) handles.push_back(handle);
  }
  return handles;
}
