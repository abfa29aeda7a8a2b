#pragma once
// The two static help pages of "我的金元": "如何赚金元" (what a gold yuan is worth and the
// three ways to earn them) and "金元说明" (where they are spent, their rate). Fixed rows
// drawn in code; a row leads nowhere.

#include <memory>
#include <string>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// What both pages share: the table filling the page and the plain rows.
class GoldHelpPage : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::shared_ptr<ui::TableView> tableView;

  void viewDidLoad() override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

 protected:
  // Adds row `row`'s elements to the emptied content view.
  virtual void buildRow(ui::View& content, long row) = 0;
};

class HowGetGoldViewController : public GoldHelpPage {
 public:
  std::string className() const override { return "HowGetGoldViewController"; }
  long numberOfRowsInSection(ui::TableView&, long) override { return 3; }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

 protected:
  void buildRow(ui::View& content, long row) override;
};

class GoldExplanationViewController : public GoldHelpPage {
 public:
  std::string className() const override { return "GoldExplanationViewController"; }
  long numberOfRowsInSection(ui::TableView&, long) override { return 1; }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 208; }

 protected:
  void buildRow(ui::View& content, long row) override;
};
