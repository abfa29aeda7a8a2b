#include <map>
#include <utility>

#include "core/common/CommonHelper.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

namespace {

// The toasts still on the key window, by text and top edge: a flood of one failure (every
// request of a burst timing out) shows one box, not one per request. `fade` counts the fades
// the box has begun; only the last one's end takes it away.
using ToastPlace = std::pair<std::string, double>;
struct ShownToast {
  std::weak_ptr<ui::View> box;
  unsigned long fade = 0;
};
std::map<ToastPlace, ShownToast>& shownToasts() {
  static std::map<ToastPlace, ShownToast> shown;
  return shown;
}

bool stillShown(const std::shared_ptr<ui::View>& box) {
  auto window = box ? box->window() : nullptr;
  return window && window == ui::Application::shared().keyWindow();
}

// Fades the box out over `seconds` from full opacity; a later fade of the same box supersedes it.
void fadeOut(const std::shared_ptr<ui::View>& box, const ToastPlace& place, double seconds) {
  auto& entry = shownToasts()[place];
  entry.box = box;
  const unsigned long fade = ++entry.fade;
  box->setAlpha(1);
  ui::View::animateWithDuration(seconds, [box] { box->setAlpha(0); }, [box, place, fade](bool) {
    auto& held = shownToasts();
    auto it = held.find(place);
    const bool current = it != held.end() && it->second.box.lock() == box;
    if (current && it->second.fade != fade) return;  // shown again meanwhile: the later fade ends it
    box->removeFromSuperview();
    if (current) held.erase(it);
  });
}

}  // namespace

void CommonHelper::showMessage(const std::optional<std::string>& message, double seconds) {
  showMessage(message, seconds, -1);
}

void CommonHelper::showMessage(const std::optional<std::string>& message, double seconds, double y) {
  if (!message) return;
  const ui::Rect screen = ui::Screen::mainBounds();
  const double top = y < 0 ? screen.height() - 100 : y;
  ToastPlace place{*message, top};
  auto& shown = shownToasts();
  if (auto it = shown.find(place); it != shown.end()) {
    // The same failure again as its box fades: that box starts over, so the shopper sees it.
    if (auto box = it->second.box.lock(); stillShown(box)) {
      fadeOut(box, place, seconds);
      return;
    }
    shown.erase(it);
  }
  // Measured at 17 points while drawn at 15 bold: the box is a little roomier than its text.
  const ui::Size size = ui::TextMeasure::boundingSize(*message, ui::Font::systemFont(17), {290, 9000});

  auto box = std::make_shared<ui::View>();
  box->setBackgroundColor(ui::Color::black());
  box->setAlpha(1);
  box->layer().cornerRadius = 5;
  box->setClipsToBounds(true);
  if (auto window = ui::Application::shared().keyWindow()) window->addSubview(box);

  auto label = std::make_shared<ui::Label>(ui::Rect(10, 5, size.width, size.height));
  label->setText(*message);
  label->setTextColor(ui::Color::white());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::boldSystemFont(15));
  box->addSubview(label);

  box->setFrame(ui::Rect((screen.width() - size.width - 20) / 2, top, size.width + 20, size.height + 10));

  // The fade starts at once; there is no time at full opacity.
  fadeOut(box, place, seconds);
}
