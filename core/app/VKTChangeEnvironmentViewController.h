#pragma once
// VKTChangeEnvironmentViewController: a developer's screen that points the app at another
// server environment. It lists the server's environments in three collapsible sections
// (production, development, testing); a confirmed choice wipes the settings and the message
// database, writes the environment's four base URLs and ends the process 0.5 s later.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class VKTChangeEnvironmentViewController : public ui::ViewController,
                                           public ui::TableViewDelegate,
                                           public ui::TableViewDataSource {
 public:
  std::string className() const override { return "VKTChangeEnvironmentViewController"; }

  std::weak_ptr<ui::TableView> tableView;
  // One array per section, each starting with the section's short label.
  std::vector<std::vector<std::string>> dataArray;
  std::array<bool, 3> isExpand{false, false, false};

  void loadView() override;
  void viewDidLoad() override;
  void loadRequest();
  void sectionButtonClick(ui::Button& button);
  void goBack();

  long numberOfSectionsInTableView(ui::TableView&) override;
  long numberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
  double heightForHeaderInSection(ui::TableView&, long) override { return 51; }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void scrollViewDidScroll(ui::ScrollView&) override;

 private:
  void switchTo(long section, long row);
};
