/*
 * Edits the nickname. addContent builds a save button in the title bar, one text field on a card,
 * and a repeating timer whose ticks enable or grey out the save button by the text's length.
 * viewWillAppear and viewDidDisappear resume and pause that timer by moving its fire date, and the
 * destructor invalidates it. Saving resigns the keyboard, checks the text and posts it as the new
 * nickname with empty avatar text, popping the screen on success.
 */
#include "account/UserNameViewController.h"

#include "account/ProfileRows.h"
#include "account/UserHandler.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kTickSeconds = 0.3;
constexpr std::size_t kMinLength = 2;
constexpr std::size_t kMaxLength = 10;
// Far enough either way that a paused timer never fires and a resumed one fires at once.
constexpr base::TimeInterval kDistantPast = -6.3e10;
constexpr base::TimeInterval kDistantFuture = 6.3e10;

// Full-width and ASCII punctuation a nickname may not hold; space, letters, digits and
// Chinese characters stay allowed.
const char* const kSpecialCharacters[] = {
    "｀", "！", "@", "＃", "¥", "％", "…", "&", "＊", "（", "）", "—", "＋", "｜", "“", "：", "《", "》",
    "？", "－", "＝", "［", "］", "、", "；", "‘", "，", "。", "／", "~", "!", "#", "$", "%", "^", "*",
    "(", ")", "_", "+", "-", "=", "{", "}", "[", "]", "|", ":", "'", "<", ">", "?"};

}  // namespace

UserNameViewController::~UserNameViewController() {
  // The queue keeps a valid timer alive; it must not outlive the editor.
  if (timer) timer->invalidate();
}

bool UserNameViewController::hasSpecialCharacter(const std::string& text) {
  // UTF-8 never matches a character inside another one, so a byte search is a character search.
  for (const char* special : kSpecialCharacters) {
    if (text.find(special) != std::string::npos) return true;
  }
  return false;
}

void UserNameViewController::addContent() {
  const double w = ui::Screen::mainBounds().width();
  auto me = self<UserNameViewController>();
  sureBtn = addTitleBarButton(*navBar, "保存", ui::Rect(w - 60, 24, 45, 40), 15);
  sureBtn->setTag(account::kTitleBarButtonTag);
  sureBtn->addTarget(me, &UserNameViewController::sureBtnClick, ui::kTouchUpInside);

  // The timer holds only a weak pointer, so it does not keep the editor alive, and a tick after
  // the editor is gone does nothing.
  std::weak_ptr<UserNameViewController> weak = me;
  timer = base::Timer::scheduled(kTickSeconds, true, [weak](base::Timer&) {
    if (auto screen = weak.lock()) screen->function();
  });

  auto card = account::addCard(*view(), ui::Rect(5, account::kTitleBarHeight, w - 10, 57), true);
  auto field = std::make_shared<ui::TextField>(ui::Rect(15, 7, w - 40, 50));
  field->becomeFirstResponder();
  field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  field->setTag(kNameFieldTag);
  // No old name leaves the field empty, so the first tick disables the save button.
  field->setText(oldName.value_or(""));
  field->setTextColor(account::kTextColor);
  field->setFont(ui::Font::systemFont(16));
  field->setPlaceholder("昵称长度为2-10个字符");
  field->setPlaceholderColor(account::kProfilePlaceholderColor);
  field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  card->addSubview(field);
}

void UserNameViewController::viewWillAppear(bool animated) {
  AccountFormViewController::viewWillAppear(animated);
  if (timer) timer->setFireDate(kDistantPast);
}

void UserNameViewController::viewDidDisappear(bool animated) {
  AccountFormViewController::viewDidDisappear(animated);
  if (timer) timer->setFireDate(kDistantFuture);
}

void UserNameViewController::function() {
  const std::size_t length = account::lengthOf(textOf(kNameFieldTag));
  // With lengthOf counting, "ab" enables the button and darkens its title, while "a" or an
  // eleven-unit text disables it and greys the title.
  if (length >= kMinLength && length <= kMaxLength) {
    sureBtn->setEnabled(true);
    exitChange();
  } else {
    sureBtn->setEnabled(false);
    changeColor();
  }
}

void UserNameViewController::exitChange() { sureBtn->setTitleColor(account::kTextColor, ui::kStateNormal); }

void UserNameViewController::changeColor() {
  sureBtn->setTitleColor(account::kSecondaryTextColor, ui::kStateNormal);
}

void UserNameViewController::sureBtnClick() {
  resignFirstR();
  const std::string name = textOf(kNameFieldTag);
  const std::size_t length = account::lengthOf(name);
  // Emptiness is checked first so that empty text gets its own message instead of the length one.
  // The special-character check runs only on text of a valid length.
  if (name.empty()) return account::toast("昵称不能为空");
  if (length < kMinLength || length > kMaxLength) return account::toast("昵称长度在2-10个字符之间哟");
  if (hasSpecialCharacter(name)) return account::toast("昵称不能含有特殊字符哟");
  auto me = self<UserNameViewController>();
  UserHandler::shared().postChangeUserInfoWithNickname(name, "", [me](bool success, const std::optional<std::string>&) {
    if (!success) return;
    // A failed save leaves the editor open with the text as typed.
    me->popSelf(true);
  });
}
