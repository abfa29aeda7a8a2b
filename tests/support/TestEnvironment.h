#pragma once
// A fresh world for each test: its own home folder, settings store, notification centre,
// manual clock, network status (Wi-Fi), process edges, an authorised camera and an empty
// pasteboard. Quiet log unless PELORIN_LOG=1. Only loopback hosts are reached (net/Loopback.h);
// a test whose code reaches for any other host fails.
//
//   class MyTest : public testsupport::AppTest {};
//   TEST_F(MyTest, Works) { queue().advance(3.0); ... }

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/MainQueue.h"
#include "platform/base/SettingsStore.h"

namespace testsupport {

class TestEnvironment {
 public:
  TestEnvironment();
  ~TestEnvironment();

  const std::filesystem::path& home() const { return home_; }
  base::MainQueue& queue() { return base::MainQueue::shared(); }
  base::SettingsStore& settings() { return *base::SettingsStore::standard(); }
  // Log lines written since the environment began (captured whether or not they print).
  std::vector<std::string> logLines() const;

 private:
  std::filesystem::path home_;
  struct Capture;
  std::shared_ptr<Capture> capture_;
};

class AppTest : public ::testing::Test {
 protected:
  base::MainQueue& queue() { return env_->queue(); }
  base::SettingsStore& settings() { return env_->settings(); }
  const std::filesystem::path& home() const { return env_->home(); }
  std::vector<std::string> logLines() const { return env_->logLines(); }
  // Runs the main queue until `done` holds, up to `seconds` of real time, in slices of 5 ms:
  // what only another thread or process sees (a request reaching the server, a file written,
  // the HTTP session's last step) posts nothing that would wake the queue.
  bool runInSlicesUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (queue().runUntil(done, 0.005)) return true;
    }
    return done();
  }

  void SetUp() override { env_ = std::make_unique<TestEnvironment>(); }
  void TearDown() override { env_.reset(); }

 private:
  std::unique_ptr<TestEnvironment> env_;
};

}  // namespace testsupport
