// The store tab with 100 cards scrolled one step at a time through the whole list: each step
// runs the tilt of the visible cards, brings new cells into view and lays them out. Against a
// 60 Hz frame (16.7 ms) one step should stay under 1 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/base/AppHome.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "stores/list/VKTStoreViewController.h"

namespace {

struct Home {
  Home() {
    char pattern[] = "/tmp/pelorin-bench-XXXXXX";
    path = ::mkdtemp(pattern);
    base::AppHome::setPath(path);
    base::Log::setQuiet(true);
    base::MainQueue::shared().bindToCurrentThread();
    base::MainQueue::shared().useManualClock();
  }
  ~Home() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

void BM_StoreTabScrollStep(benchmark::State& state) {
  static Home home;
  auto window = std::make_shared<ui::Window>(ui::Screen::mainBounds());
  auto tab = std::make_shared<VKTStoreViewController>();
  auto nav = ui::NavigationController::withRoot(tab);
  nav->setNavigationBarHidden(true);
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  base::MainQueue::shared().advance(0.5);  // logged out: nothing is asked for

  // 100 loaded cards, as ten pages would leave them.
  auto& rows = tab->list()->mutableRows();
  for (int i = 0; i < 100; ++i) {
    rows.push_back(std::make_shared<StoreListModel>(nlohmann::json{
        {"shopId", i + 1}, {"shopName", "店" + std::to_string(i + 1)}, {"shopHours", "09:00-21:00"},
        {"mainList", {"咖啡", "甜点"}}, {"pointRate", "0.05"}, {"paymentType", 3}, {"isDynamic", i % 2}}));
  }
  auto& table = *tab->tableView;
  table.setHidden(false);
  table.reloadData();
  window->layoutIfNeeded();

  constexpr double kStep = 8;  // points per frame of a steady scroll
  const double top = table.minimumContentOffset().y, bottom = table.maximumContentOffset().y;
  double y = top;
  table.beginDragging();
  for (auto _ : state) {
    y += kStep;
    if (y > bottom) {
      // Back to the top between two passes, outside the measured step.
      state.PauseTiming();
      table.endDragging();
      table.setContentOffset({0, top});
      table.beginDragging();
      y = top + kStep;
      state.ResumeTiming();
    }
    table.dragTo({0, y});
    window->layoutIfNeeded();
    benchmark::DoNotOptimize(tab->angle);
  }
  table.endDragging();
  state.counters["cards"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_StoreTabScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
