/*
 * Builds a screen for typing a membership card number and sends the confirmed number back to the
 * screen that asked for it. viewDidLoad builds the title, the back button, a white strip holding
 * the text field, and a confirm button that starts disabled; the later methods rely on those
 * views. Each edit goes through shouldChangeCharactersInRange, which rebuilds the whole text as
 * grouped letters and digits and places the caret itself. A text-change notification then enables
 * confirm while the field holds text. Confirm strips the spaces, checks the length, posts
 * kCodeCard addressed to cardOwner and pops back to it.
 */
#include "stores/detail/VKTInputViewController.h"

#include <algorithm>

#include "core/common/CommonHelper.h"
#include "core/common/CornerRadius.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Only ASCII letters and digits count; any other byte, including each byte of a multi-byte
// character, fails.
bool isCardCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string withoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace

// A space goes before every group of four, so the text always starts with one: "12345678" becomes
// " 1234 5678", and an empty number stays empty.
std::string VKTInputViewController::grouped(const std::string& number) {
  std::string out;
  for (std::size_t i = 0; i < number.size(); ++i) {
    if (i % 4 == 0) out += ' ';
    out += number[i];
  }
  return out;
}

VKTInputViewController::~VKTInputViewController() { base::NotificationCenter::defaultCenter().removeObserver(this); }

void VKTInputViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const ui::Rect s = ui::Screen::mainBounds();
  const double w = s.width();
  view()->setFrame(s);
  auto me = std::static_pointer_cast<VKTInputViewController>(shared_from_this());

  auto title = std::make_shared<ui::Label>(ui::Rect(100, 34, w - 200, 20));
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setText("手动输入");
  view()->addSubview(title);
  auto back = std::make_shared<ui::Button>(ui::Rect(5, 24, 45, 40));
  back->setImage(ui::Image::named("ico_back"), ui::kStateNormal);
  back->addTarget(me, &VKTInputViewController::goBack, ui::kTouchUpInside);
  view()->addSubview(back);

  lineView = std::make_shared<ui::View>(ui::Rect(12, 84, w - 24, 50));
  lineView->setBackgroundColor(ui::Color::white());
  cornerSideType(*lineView, 0, 8);
  view()->addSubview(lineView);
  textField = std::make_shared<ui::TextField>(ui::Rect(12, 0, w - 48, 50));
  textField->setPlaceholder("请输入会员卡号");
  textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  textField->setKeyboardType(ui::KeyboardType::ASCIICapable);
  // The delegate and the observer below both hold the screen weakly, so neither keeps it alive
  // once it is popped.
  textField->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(me));
  lineView->addSubview(textField);

  finishBtn = std::make_shared<ui::Button>(ui::Rect(12, 154, w - 24, 50));
  finishBtn->setTitle("确定", ui::kStateNormal);
  finishBtn->setBackgroundColor(ui::Color::white());
  finishBtn->addTarget(me, &VKTInputViewController::finishButtonClick, ui::kTouchUpInside);
  view()->addSubview(finishBtn);
  // Confirm stays disabled until the field holds text.
  setFinishEnabled(false);

  std::weak_ptr<VKTInputViewController> weak = me;
  base::NotificationCenter::defaultCenter().addObserver(
      me, ui::kTextFieldTextDidChangeNotification, [weak](const base::Notification& note) {
        auto screen = weak.lock();
        // Only changes to this screen's own field count.
        if (screen && note.sender == screen->textField.get()) screen->textFieldChange();
      });
}

void VKTInputViewController::viewDidAppear(bool animated) {
  VKTBaseViewController::viewDidAppear(animated);
  textField->becomeFirstResponder();
}

void VKTInputViewController::touchesEnded() { view()->endEditing(true); }

bool VKTInputViewController::shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                           const std::string& replacement) {
  // Edits to any other field go through unchanged.
  if (&field != textField.get()) return true;
  std::string typed;
  for (char c : replacement) {
    if (c == ' ') continue;  // spaces are ours to place
    // One bad character rejects the whole replacement, so pasting "12-34" changes nothing.
    if (!isCardCharacter(c)) return false;
    typed += c;
  }
  const std::string& old = field.text();
  // Both ends are clamped to the old text, so a range past its end cannot make substr throw.
  std::size_t start = std::min(range.location, old.size());
  std::size_t end = std::min(start + range.length, old.size());
  // A backspace on a group's space takes the character before it.
  if (replacement.empty() && end == start + 1 && old[start] == ' ' && start > 0) --start;
  // The number is rebuilt from the text before the range, the typed characters and the text after
  // it, each without spaces, so no old space carries over. That is why a deleted group space must
  // take its digit too: grouping alone would put the space straight back.
  const std::string before = withoutSpaces(old.substr(0, start));
  const std::string number = before + typed + withoutSpaces(old.substr(end));
  const std::size_t n = before.size() + typed.size();  // characters before the caret
  field.setText(grouped(number));
  // In grouped text the character at index i sits at i + i/4 + 1, so the caret after n characters
  // goes to n + (n-1)/4 + 1. n = 5 gives 7, just after the fifth character in " 1234 5". With n =
  // 0 the caret goes after the leading space, or to 0 when the field is empty.
  const std::size_t caret = n == 0 ? (number.empty() ? 0 : 1) : n + (n - 1) / 4 + 1;
  setSelectedRange(field, {caret, 0});
  // False, because the field already holds the rebuilt text.
  return false;
}

bool VKTInputViewController::textFieldShouldClear(ui::TextField&) {
  // Clearing empties the field, so confirm is disabled at once.
  setFinishEnabled(false);
  return true;
}

bool VKTInputViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void VKTInputViewController::textFieldChange() { setFinishEnabled(!textField->text().empty()); }

void VKTInputViewController::setFinishEnabled(bool enabled) {
  finishBtn->setEnabled(enabled);
  // The title is dark grey when enabled and a lighter grey when disabled.
  finishBtn->setTitleColor(enabled ? ui::Color::rgb(83, 83, 83) : ui::Color::rgb(144, 143, 143), ui::kStateNormal);
}

void VKTInputViewController::finishButtonClick() {
  view()->endEditing(true);
  const std::string number = withoutSpaces(textField->text());
  // The count is taken after the spaces are removed, so the grouped " 1234 56" counts as 6 and
  // passes. For the letters and digits the field accepts, bytes and characters are the same.
  if (number.size() < 6 || number.size() > 48) {
    CommonHelper::showMessage("请输入6-48位的卡号", 3.0);
    return;
  }
  auto owner = cardOwner.lock();
  auto nav = navigationController();
  if (!owner || !nav) return;  // the detail that asked is gone: nobody to bind for
  const auto& stack = nav->viewControllers();
  // The owner must still be on this navigation stack to be popped to; if it is not, nothing is
  // posted.
  if (std::find(stack.begin(), stack.end(), owner) == stack.end()) return;
  // Addressed to the one detail that sent for it; others ignore it.
  base::NotificationCenter::defaultCenter().post({kCodeCard, "", static_cast<const ui::ViewController*>(owner.get()), {{"card", number}}});
  // The number is posted before the pop begins.
  nav->popToViewController(owner, true);
}

void VKTInputViewController::goBack() {
  popSelf(true);
}
