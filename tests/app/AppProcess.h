#pragma once
// The built pelorin binary run as a user runs it: its own environment (nothing inherited, so
// no proxy or home of the machine leaks in), stdout and stderr caught in files, and, when the
// tests run as root, optionally as another user. It reaches loopback hosts only
// (PELORIN_LOOPBACK_ONLY=1): a run that reached for any other host fails the test, unless the
// test says it expects that (and then checks the refusals in stderrText()).
//
//   AppProcess app({"--stay"}, {"PELORIN_HOME=" + home.string()}, scratch);
//   ... app.signal(SIGTERM); ...
//   EXPECT_EQ(app.wait(), 0);
//   app.stderrText();
//
// Between the fork and the exec the child runs only calls that are safe after a fork (dup2,
// setgid, setuid, execve): the test process runs threads.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Loopback.h"

namespace apptest {

class AppProcess {
 public:
  AppProcess(std::vector<std::string> args, std::vector<std::string> env, const std::filesystem::path& scratch,
             std::optional<uid_t> asUser = std::nullopt)
      : out_(scratch / ("out" + std::to_string(++count_))), err_(scratch / ("err" + std::to_string(count_))) {
    for (const auto& a : args) named_ += " " + a;
    args.insert(args.begin(), asUser ? reachableCopy(scratch) : std::string(PELORIN_BINARY));
    env.push_back("PELORIN_LOOPBACK_ONLY=1");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out, 1);
      ::dup2(err, 2);
      if (asUser && (::setgid(*asUser) != 0 || ::setuid(*asUser) != 0)) ::_exit(126);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out);
    ::close(err);
  }
  ~AppProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (!offLoopbackExpected_ && stderrText().find(net::kOffLoopbackLine) != std::string::npos) {
      ADD_FAILURE() << "the app reached off this machine:\n" << stderrText();
    }
  }
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The run is meant to reach for hosts off this machine, which the app refuses.
  void expectOffLoopbackRefusals() { offLoopbackExpected_ = true; }

  // The binary where another user can run it: the build tree may lie in a folder only its
  // owner enters (a clone under /root).
  static std::string reachableCopy(const std::filesystem::path& scratch) {
    namespace fs = std::filesystem;
    const fs::path copy = scratch / "pelorin";
    if (!fs::exists(copy)) {
      fs::copy_file(PELORIN_BINARY, copy);
      fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
      fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    return copy.string();
  }
  void signal(int number) const { ::kill(pid_, number); }

  // The exit status; -1 when the process ended by a signal, or was still running after
  // `seconds` (it is then killed, and a failure names it).
  int wait(double seconds = 30.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!status_) {
      int raw = 0;
      if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      } else if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        status_ = -1;
        ADD_FAILURE() << "pelorin" << named_ << " (process " << pid_ << ") still ran after " << seconds
                      << " s; killed. Its stderr:\n"
                      << stderrText();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    return *status_;
  }
  // Whether it still runs (without waiting).
  bool running() {
    if (status_) return false;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) != pid_) return true;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return false;
  }

  std::string stdoutText() const { return read(out_); }
  std::string stderrText() const { return read(err_); }

 private:
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static inline int count_ = 0;
  std::filesystem::path out_;
  std::filesystem::path err_;
  std::string named_;  // its arguments, for a failure that names it
  pid_t pid_ = -1;
  std::optional<int> status_;
  bool offLoopbackExpected_ = false;
};

}  // namespace apptest
