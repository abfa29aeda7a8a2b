#pragma once
// The app shell under test: a fresh environment, the core's hooks back to their defaults,
// no screen registered by class name, the REST base at a loopback server, and a helper
// that launches the app as the process entry does.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/AppDelegate.h"
#include "core/app/AppKeys.h"
#include "core/app/AppServices.h"
#include "core/app/JMRootViewController.h"
#include "core/app/PlaceholderScreens.h"
#include "core/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/RestAnswers.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

class ShellTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    AppServices::reset();
    forgetScreens();
    // No newer version unless a test says otherwise.
    server_.answer("GET", "/v1/common/version/getNew", FakeAnswer(200, {}, R"({"versionNum":0})"));
    server_.answer("GET", "/v1/probe", FakeAnswer(200, {}, "{}"));
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
  }
  void TearDown() override {
    forgetScreens();
    AppServices::reset();
    AppTest::TearDown();
  }
  static void forgetScreens() {
    for (const auto& name : shellScreenNames()) ui::ControllerRegistry::unregisterClass(name);
  }

  // Launches the app (its delegate's didFinishLaunching) and lets the version answer in.
  void launch(const nlohmann::json& options = nlohmann::json::object()) {
    const std::size_t before = answerLines();
    registerPlaceholderScreens();  // the core's tests link no feature screens
    delegate_ = std::make_shared<AppDelegate>();
    ui::Application::shared().launch(delegate_, options);
    drainAnswers(before + 1);
  }

  // Runs the main queue until the first `answers` REST answers of the test have been delivered: once the
  // HTTP worker has taken them in, a probe sent afterwards completes after them.
  void drainAnswers(std::size_t answers) {
    ASSERT_TRUE(queue().runUntil([&] { return answerLines() >= answers; }, 5));
    ASSERT_TRUE(testsupport::probeAnswered(queue()));
  }
  std::size_t answerLines() const {
    return testsupport::deliveredRestAnswers(logLines());
  }
  std::shared_ptr<ui::NavigationController> outer() const {
    return std::dynamic_pointer_cast<ui::NavigationController>(delegate_->window->rootViewController());
  }
  std::shared_ptr<JMRootViewController> root() const {
    return std::dynamic_pointer_cast<JMRootViewController>(outer()->viewControllers().front());
  }
  std::shared_ptr<ui::NavigationController> tab(long i) const {
    return std::dynamic_pointer_cast<ui::NavigationController>(root()->viewControllers().at(static_cast<std::size_t>(i)));
  }

  FakeHttpServer server_;
  std::shared_ptr<AppDelegate> delegate_;
};

}  // namespace testsupport
