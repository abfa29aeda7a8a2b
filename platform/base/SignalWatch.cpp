/*
 * Blocks the given signals in the calling thread, opens a signalfd on them and starts a detached
 * thread that reads each arrival and posts the handler, with the signal's number, to the main
 * queue.
 */
#include "platform/base/SignalWatch.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/base/MainQueue.h"

namespace base {

bool watchSignals(std::initializer_list<int> signals, std::function<void(int)> handler) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : signals) sigaddset(&set, signal);
  sigset_t before;
  if (::pthread_sigmask(SIG_BLOCK, &set, &before) != 0) return false;
  const int fd = ::signalfd(-1, &set, SFD_CLOEXEC);
  if (fd < 0) {
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return false;
  }
  // Lives as long as the process: the signals stay watched until it ends.
  std::thread([fd, handler = std::move(handler)] {
    for (;;) {
      signalfd_siginfo info{};
      const ssize_t n = ::read(fd, &info, sizeof info);
      if (n < 0 && errno == EINTR) continue;
      if (n != static_cast<ssize_t>(sizeof info)) return;
      const int signal = static_cast<int>(info.ssi_signo);
      MainQueue::shared().post([handler, signal] { handler(signal); });
    }
  }).detach();
  return true;
}

}  // namespace base
