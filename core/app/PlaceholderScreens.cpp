/*
 * Gives each class name the shell creates a screen, so a program linked without the feature
 * screens still finds a class to create. For every name that has no factory yet,
 * registerPlaceholderScreens registers one that makes a PlaceholderScreen. That screen reports the
 * name as its className and shows it centred on the page background it inherits.
 */
#include "core/app/PlaceholderScreens.h"

#include <memory>

#include "core/app/VKTBaseViewController.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

// A page that only names the screen that will stand there.
class PlaceholderScreen : public VKTBaseViewController {
 public:
  explicit PlaceholderScreen(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }
  void viewDidLoad() override {
    VKTBaseViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::mainBounds();
    // The label is 30 points high, spans the full width and is centred vertically: on a
    // 667-point-high screen its top sits at 333.5 − 15 = 318.5.
    auto label = std::make_shared<ui::Label>(ui::Rect(0, screen.height() / 2 - 15, screen.width(), 30));
    label->setText(name_);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb(144, 143, 143));
    label->setFont(ui::Font::systemFont(15));
    view()->addSubview(label);
  }

 private:
  std::string name_;
};

}  // namespace

const std::vector<std::string>& shellScreenNames() {
  static const std::vector<std::string> names = {"VKTStoreViewController", "VKTTrendsViewController",
                                                 "VKTMyViewController", "LoginViewController",
                                                 "MassageCViewController", "GoldDollarViewController",
                                                 "TradeRecordViewController", "MyQuestionViewController"};
  return names;
}

void registerPlaceholderScreens() {
  for (const auto& name : shellScreenNames()) {
    // Names already registered keep their factory, so a real screen registered before this call is
    // not replaced.
    if (ui::ControllerRegistry::isRegistered(name)) continue;
    ui::ControllerRegistry::registerClass(name, [name] { return std::make_shared<PlaceholderScreen>(name); });
  }
}
