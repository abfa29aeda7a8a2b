/*
 * Runs the environment switch screen. loadView makes a full-size table, and viewDidLoad asks the
 * server for its environment lists and makes the controller the table's delegate and data source.
 * loadRequest fills dataArray with one row list per kSections entry: the label first, then the
 * usable names. Sections stay collapsed until their header button toggles isExpand. A confirmed
 * row makes switchTo clear the settings and the message database, write the chosen URLs and exit
 * after 0.5 s.
 */
#include "core/app/VKTChangeEnvironmentViewController.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/app/ServerUrls.h"
#include "core/app/VKTChangeEnvironmentHandel.h"
#include "core/common/RowAt.h"
#include "core/net/LogMask.h"
#include "platform/base/AppHome.h"
#include "platform/base/AppInfo.h"
#include "platform/base/Log.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Timer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Server key, short label (row 0), header title; the server's "test" is our development.
struct Section {
  const char* key;
  const char* label;
  const char* title;
};
// This order fixes the section indices: 0 production, 1 development, 2 testing. switchTo, the
// header titles and isExpand all depend on it.
constexpr Section kSections[] = {{"prod", "线上", "线上环境"}, {"test", "开发", "开发环境"}, {"beta", "测试", "测试环境"}};

// A reused cell's label is found again under this tag.
constexpr long kLabelTag = 1853;
constexpr long kLineTag = 1854;
const ui::Color kLineColor = ui::Color::rgb(202, 202, 202);

// The names of one server list that may become host labels; the others are logged and left out.
std::vector<std::string> usableNames(const nlohmann::json& answer, const char* key) {
  std::vector<std::string> names;
  const auto it = answer.find(key);
  // A missing key or a non-array value gives no names, leaving that section with only its label
  // row.
  if (it == answer.end() || !it->is_array()) return names;
  for (const auto& entry : *it) {
    // Non-string entries and names that isUsableVariant rejects are dropped, because a kept name
    // becomes part of a host name.
    if (entry.is_string() && ServerUrls::isUsableVariant(entry.get<std::string>())) {
      names.push_back(entry.get<std::string>());
    } else {
      // The server's value, as the mask writes a parsed answer: it may be anything.
      base::log("environment name skipped: %s", logmask::parsed(entry).c_str());
    }
  }
  return names;
}

}  // namespace

void VKTChangeEnvironmentViewController::loadView() {
  ui::ViewController::loadView();
  // The screen's layout: one table over the whole view.
  auto table = std::make_shared<ui::TableView>(view()->bounds());
  table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(table);
  tableView = table;
}

void VKTChangeEnvironmentViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The list starts empty, so the table shows no sections until an answer arrives; a failed
  // request leaves it that way.
  dataArray.clear();
  loadRequest();
  if (auto table = tableView.lock()) {
    auto self = std::static_pointer_cast<VKTChangeEnvironmentViewController>(shared_from_this());
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  }
}

void VKTChangeEnvironmentViewController::loadRequest() {
  auto self = std::static_pointer_cast<VKTChangeEnvironmentViewController>(shared_from_this());
  VKTChangeEnvironmentHandel::shared().loadEnvironmentWithHandler(
      [self](const nlohmann::json* answer, bool success, const std::string&) {
        // Only a successful object answer rebuilds the list. Otherwise the old contents stay and
        // the table is just reloaded.
        if (success && answer && answer->is_object()) {
          self->dataArray.clear();
          for (const auto& section : kSections) {
            std::vector<std::string> rows{section.label};
            for (auto& name : usableNames(*answer, section.key)) rows.push_back(std::move(name));
            self->dataArray.push_back(std::move(rows));
          }
        }
        if (auto table = self->tableView.lock()) table->reloadData();
      });
}

long VKTChangeEnvironmentViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<long>(dataArray.size());
}

long VKTChangeEnvironmentViewController::numberOfRowsInSection(ui::TableView&, long section) {
  // isExpand has three entries, so sections past the third never show rows.
  if (section < 0 || section >= static_cast<long>(dataArray.size()) || section >= 3) return 0;
  return isExpand[static_cast<std::size_t>(section)] ? static_cast<long>(dataArray[section].size()) : 0;
}

std::shared_ptr<ui::TableViewCell> VKTChangeEnvironmentViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  const double width = ui::Screen::mainBounds().width();
  // Subviews are added only when a cell is first created; a dequeued cell already carries its
  // label, which is found again by tag.
  auto cell = table.dequeueReusableCellWithIdentifier("cell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
  auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kLabelTag));
  if (!label) {
    label = std::make_shared<ui::Label>(ui::Rect(0, 0, width, 49));
    label->setTag(kLabelTag);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(15));
    cell->contentView()->addSubview(label);
    auto line = std::make_shared<ui::View>(ui::Rect(0, 49, width, 1));
    line->setTag(kLineTag);
    line->setBackgroundColor(kLineColor);
    cell->contentView()->addSubview(line);
  }
  // rowAt yields null when out of range, so a missing section or row shows an empty label.
  const auto* section = rowAt(dataArray, path.section);
  const auto* name = section ? rowAt(*section, path.row) : nullptr;
  label->setText(name ? *name : "");
  return cell;
}

std::shared_ptr<ui::View> VKTChangeEnvironmentViewController::viewForHeaderInSection(ui::TableView&, long section) {
  const double width = ui::Screen::mainBounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 51));
  header->setBackgroundColor(ui::Color{1, 1, 0, 1});
  // The button starts at y 1, so the header's top point shows the header's own background colour.
  auto button = std::make_shared<ui::Button>(ui::Rect(0, 1, width, 50));
  // Any section other than 0 or 1 gets the testing title.
  button->setTitle(section == 0 ? kSections[0].title : section == 1 ? kSections[1].title : kSections[2].title,
                   ui::kStateNormal);
  button->setTitleColor(ui::Color::black(), ui::kStateNormal);
  button->titleLabel()->setFont(ui::Font::systemFont(18));
  // The tag carries the section to sectionButtonClick, which subtracts 1000 from it.
  button->setTag(1000 + section);
  auto self = std::static_pointer_cast<VKTChangeEnvironmentViewController>(shared_from_this());
  button->addTarget(self, &VKTChangeEnvironmentViewController::sectionButtonClick, ui::kTouchUpInside);
  header->addSubview(button);
  auto line = std::make_shared<ui::View>(ui::Rect(0, 50, width, 1));
  line->setBackgroundColor(kLineColor);
  header->addSubview(line);
  return header;
}

void VKTChangeEnvironmentViewController::sectionButtonClick(ui::Button& button) {
  const long section = button.tag() - 1000;
  if (section < 0 || section >= 3) return;
  isExpand[static_cast<std::size_t>(section)] = !isExpand[static_cast<std::size_t>(section)];
  // Only the toggled section is reloaded; numberOfRowsInSection then returns either its full row
  // count or zero.
  if (auto table = tableView.lock()) table->reloadSections({section}, ui::TableViewRowAnimation::Fade);
}

void VKTChangeEnvironmentViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  // The headers scroll away instead of sticking at the top.
  const double h = ui::Screen::mainBounds().width() / 3;
  const double y = scroll.contentOffset().y;
  if (y < 0) return;
  ui::EdgeInsets inset = scroll.contentInset();
  inset.top = y <= h ? -y : -h;
  if (inset == scroll.contentInset()) return;
  scroll.setContentInset(inset);
}

void VKTChangeEnvironmentViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  auto alert = ui::AlertController::make("是否切换环境", "切换环境，程序将在0.5秒后退出，如需操作请重新打开程序!",
                                         ui::AlertControllerStyle::Alert);
  auto self = std::static_pointer_cast<VKTChangeEnvironmentViewController>(shared_from_this());
  alert->addAction(ui::AlertAction::make("是", ui::AlertActionStyle::Default,
                                         [self, path](ui::AlertAction&) { self->switchTo(path.section, path.row); }));
  alert->addAction(ui::AlertAction::make("否", ui::AlertActionStyle::Cancel, nullptr));
  presentViewController(alert, true);
}

void VKTChangeEnvironmentViewController::switchTo(long section, long row) {
  auto settings = base::SettingsStore::standard();
  // The settings are wiped first so that the URLs written below are not removed with them. A
  // failed removal of the message database is ignored.
  settings->removeDomain();
  std::error_code ignored;
  std::filesystem::remove(base::AppHome::documents() / "message.db", ignored);

  // Row 0 is the section label and selects the environment with no variant; any later row names
  // the variant.
  const std::string name = row >= 1 ? dataArray.at(section).at(row) : std::string();
  const ServerUrls urls = section == 0   ? ServerUrls::production()
                          : section == 1 ? ServerUrls::development(name)
                                         : ServerUrls::testing(name);
  urls.writeTo(*settings);
  settings->synchronize();
  // The process ends 0.5 s later with status 0, so the new environment takes effect on the next
  // launch.
  base::performAfter(0.5, [] { base::AppInfo::exit(0); });
}

void VKTChangeEnvironmentViewController::goBack() {
  popSelf(true);
}
