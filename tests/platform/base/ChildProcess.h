#pragma once
// A test's child process that only execs: this test program again, running one role that a
// test file registers with registerChildRole(). A child forked from a test process that runs
// threads and then running code of its own can wait for ever on a lock another thread held at
// the fork (the sanitizer allocator's); posix_spawn runs nothing between the fork and the exec.
// The child's output goes to a file, shown when it fails; every wait is bounded and names the
// child it waited for.
//
//   // At namespace scope: registered only in a child started for it.
//   const bool writerRole = testsupport::registerChildRole("SettingsWriter", [] { ... });
//
//   testsupport::ChildProcess writer("the settings writer", "SettingsWriter",
//                                    {{"PELORIN_CHILD_FILE", path}}, home() / "writer.out");
//   EXPECT_TRUE(writer.finish(30.0));

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

// Set in a child to the role it runs; its test exists only there.
inline constexpr const char* kChildRoleVariable = "PELORIN_TEST_CHILD";
inline constexpr const char* kChildSuite = "ChildRole";

namespace detail {
class ChildRoleTest : public ::testing::Test {
 public:
  explicit ChildRoleTest(std::function<void()> body) : body_(std::move(body)) {}
  void TestBody() override { body_(); }

 private:
  std::function<void()> body_;
};
}  // namespace detail

// Registers `body` as the test ChildRole.<role>, in a child started for that role only: in a
// run of the suite it does not exist. Call it at namespace scope, before the tests run.
inline bool registerChildRole(const char* role, std::function<void()> body) {
  const char* running = std::getenv(kChildRoleVariable);
  if (!running || std::strcmp(running, role) != 0) return false;
  ::testing::RegisterTest(kChildSuite, role, nullptr, nullptr, __FILE__, __LINE__,
                          [body]() -> ::testing::Test* { return new detail::ChildRoleTest(body); });
  return true;
}

// The value of a child's variable ("" when unset).
inline std::string childVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class ChildProcess {
 public:
  // Starts the role `role` with the variables `env` added to this process's own, its output
  // in `output`. `passed` are descriptors of this process that the child gets as 3, 4, ...
  ChildProcess(std::string name, const std::string& role, const std::vector<std::pair<std::string, std::string>>& env,
               std::filesystem::path output, const std::vector<int>& passed = {})
      : name_(std::move(name)), test_(std::string(kChildSuite) + "." + role), output_(std::move(output)) {
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=" + test_};
    std::vector<std::string> vars;
    for (char** var = environ; *var; ++var) {
      const std::string_view text(*var);
      // Sharding or an output file of the parent's run would filter or overwrite the child's.
      if (text.starts_with("GTEST_") || text.starts_with(std::string(kChildRoleVariable) + "=")) continue;
      vars.emplace_back(text);
    }
    vars.push_back(std::string(kChildRoleVariable) + "=" + role);
    for (const auto& [key, value] : env) vars.push_back(key + "=" + value);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Through copies above any target, so that no target is a descriptor still to be passed.
    std::vector<int> high;
    for (std::size_t i = 0; i < passed.size(); ++i) {
      high.push_back(::fcntl(passed[i], F_DUPFD_CLOEXEC, 100));
      posix_spawn_file_actions_adddup2(&actions, high.back(), 3 + static_cast<int>(i));
    }
    const int error = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : high) ::close(fd);
    if (error != 0) {
      pid_ = -1;
      ADD_FAILURE() << "cannot start " << name_ << ": " << std::strerror(error);
    }
  }
  ~ChildProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Whether it still runs (without waiting).
  bool running() {
    if (pid_ <= 0 || status_) return false;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) != pid_) return true;
    status_ = raw;
    return false;
  }

  // Waits up to `seconds` for the child to end. True when it ended with status 0; otherwise a
  // failure names it and shows its output (one still running then is killed).
  bool finish(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (pid_ <= 0) return false;
    if (!status_) {
      ::kill(pid_, SIGKILL);
      int raw = 0;
      ::waitpid(pid_, &raw, 0);
      status_ = raw;
      ADD_FAILURE() << name_ << " (process " << pid_ << ") still ran after " << seconds << " s; killed. Its output:\n"
                    << output();
      return false;
    }
    if (WIFEXITED(*status_) && WEXITSTATUS(*status_) == 0) {
      // A role no test file registered runs no test, and that too ends with 0.
      if (output().find("[       OK ] " + test_) != std::string::npos) return true;
      ADD_FAILURE() << name_ << " (process " << pid_ << ") ran no role " << test_ << ". Its output:\n" << output();
      return false;
    }
    ADD_FAILURE() << name_ << " (process " << pid_ << ") "
                  << (WIFEXITED(*status_) ? "ended with status " + std::to_string(WEXITSTATUS(*status_))
                                          : "ended by signal " + std::to_string(WTERMSIG(*status_)))
                  << ". Its output:\n"
                  << output();
    return false;
  }

  std::string output() const {
    std::ifstream in(output_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string name_;
  std::string test_;
  std::filesystem::path output_;
  pid_t pid_ = -1;
  std::optional<int> status_;  // the raw wait status, once reaped
};

}  // namespace testsupport
