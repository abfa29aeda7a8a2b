/*
 * Builds the shared parts of the account form screens and runs their common behaviour. viewDidLoad
 * lays out the title bar and then calls the subclass's addContent, which builds its rows with the
 * row, field and button makers here. Every field made by makeField sends each edit through
 * shouldChangeCharactersInRange, which picks a limit from the subclass's kindOfField. Fields are
 * found again by tag through the view tree, so the tags a subclass gives makeField, fieldTags and
 * secureFieldTag must agree, and sendMsg always reads the phone from tag 1001. The get-code flow
 * runs sendMsg, then the request, then reflash once a second, sharing numLabel and the button
 * tagged 501.
 */
#include "account/AccountForm.h"

#include "account/AccountRequests.h"
#include "account/LoginHandler.h"
#include "core/common/FillColor.h"
#include "platform/base/Timer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Title bar geometry.
constexpr double kBarHeight = 64;
// The title label starts 100 points in from each side, so on a 375-point-wide screen it is 175
// points wide.
constexpr double kTitleX = 100;
constexpr double kTitleY = 34;
constexpr double kTitleHeight = 20;
const ui::Rect kBackFrame(5, 24, 45, 40);

// Where the fixed-layout forms stand: centred, the first row 30 points below the bar.
constexpr double kFixedRowSideMargin = 33;
// Row i stands at 94 + 70·i, so the 50-point rows leave 20 points between them; row 2 starts at
// 234.
constexpr double kFixedRowTop = 94;
constexpr double kFixedRowPitch = 70;

}  // namespace

namespace account {

// Walks the text by UTF-8 lead byte, counting a four-byte sequence as two UTF-16 units and any
// shorter one as one unit, and stops before the first character that would go past `units`. For
// "a😀b" and 2 units, 'a' uses 1 and the emoji would bring the total to 3, so the result is "a".
std::string prefixUnits(const std::string& text, std::size_t units) {
  std::size_t used = 0, bytes = 0;
  while (bytes < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[bytes]);
    const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t cost = width == 4 ? 2 : 1;
    if (used + cost > units) break;
    used += cost;
    bytes += width;
  }
  // The min keeps the cut inside the text when the last lead byte claims more bytes than remain.
  return text.substr(0, std::min(bytes, text.size()));
}

std::size_t lengthOf(const std::string& text) { return base::text::utf16Length(text); }

// An empty text passes, so a deletion, whose replacement is empty, is never refused by this check.
bool isPasswordText(const std::string& text) {
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

// Sets notLetter for any character outside A-Z and a-z, and notDigit for any outside 0-9. With
// input already limited to letters and digits, "abc123" passes, while "abcdef", "123456" and ""
// fail.
bool passesPasswordRule(const std::string& password) {
  bool notLetter = false, notDigit = false;
  for (char c : password) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    notLetter |= !letter;
    notDigit |= !base::text::isAsciiDigit(c);
  }
  return notLetter && notDigit;
}

void toast(const std::string& message) { CommonHelper::showMessage(message, kToastSeconds); }

}  // namespace account

using account::FieldKind;

void AccountFormViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  // The flags are set before addContent because the screens pass isSecure to makeField as a
  // field's first hidden state.
  isSecure = true;
  isSecure2 = true;
  // The helper must exist before any code request, because loadSendCodeRequest starts and stops
  // its indicator over this view.
  commonHelper = std::make_shared<CommonHelper>();
  commonHelper->setActivityIndicatorView(view());
  addNavBackView();
  // The bar is added first, so the screen's own views come after it among the view's subviews.
  addContent();
}

std::shared_ptr<ui::View> AccountFormViewController::addNavBackView() {
  const double width = ui::Screen::mainBounds().width();
  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, width, kBarHeight));
  // Without an opaque bar the background is white at zero alpha, so the screen shows through.
  bar->setBackgroundColor(hasOpaqueTitleBar() ? account::kOpaqueBarColor : ui::Color{1, 1, 1, 0});
  view()->addSubview(bar);
  navBar = bar;

  auto title = std::make_shared<ui::Label>(ui::Rect(kTitleX, kTitleY, width - 2 * kTitleX, kTitleHeight));
  title->setFont(ui::Font::systemFont(18));
  title->setTextColor(account::kTextColor);
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setText(screenTitle());
  bar->addSubview(title);

  auto back = std::make_shared<ui::Button>(kBackFrame, ui::ButtonType::Custom);
  back->setImage(ui::Image::named("ico_back"), ui::kStateNormal);
  back->addTarget(self<AccountFormViewController>(), &AccountFormViewController::backBtnClick, ui::kTouchUpInside);
  bar->addSubview(back);
  return bar;
}

std::shared_ptr<ui::Button> AccountFormViewController::addTitleBarButton(ui::View& bar, const std::string& title,
                                                                         ui::Rect frame, double fontSize) {
  auto button = std::make_shared<ui::Button>(frame, ui::ButtonType::Custom);
  button->setTitle(title, ui::kStateNormal);
  button->setTitleColor(account::kTextColor, ui::kStateNormal);
  button->titleLabel()->setFont(ui::Font::systemFont(fontSize));
  bar.addSubview(button);
  return button;
}

std::shared_ptr<ui::View> AccountFormViewController::addFixedRow(int index) {
  const double width = ui::Screen::mainBounds().width();
  // On a 375-point-wide screen each row is 309 by 50, with 33 points left free on each side.
  auto row = std::make_shared<ui::View>(ui::Rect(kFixedRowSideMargin, kFixedRowTop + index * kFixedRowPitch,
                                                 width - 2 * kFixedRowSideMargin, account::kFixedRowHeight));
  view()->addSubview(row);
  return row;
}

void AccountFormViewController::styleSubmitRow(ui::View& row) {
  row.setBackgroundColor(account::kAccent);
  // Clipping makes the filled button inside the row follow the pill's 25-point corners.
  row.setClipsToBounds(true);
  row.layer().cornerRadius = account::kFixedRowRadius;
}

void AccountFormViewController::styleFormRow(ui::View& row, double radius) {
  row.setBackgroundColor(ui::Color::clear());
  row.setClipsToBounds(true);
  row.layer().cornerRadius = radius;
  row.layer().borderWidth = 1;
  row.layer().borderColor = account::kAccent;
}

std::shared_ptr<ui::TextField> AccountFormViewController::makeField(ui::Rect frame, long tag,
                                                                    const std::string& placeholder,
                                                                    ui::KeyboardType keyboard, bool secure) {
  auto field = std::make_shared<ui::TextField>(frame);
  // With this screen as delegate, every edit to the field passes through
  // shouldChangeCharactersInRange.
  field->setDelegate(self<AccountFormViewController>());
  field->setTag(tag);
  field->setPlaceholder(placeholder);
  field->setPlaceholderColor(account::kPlaceholderColor);
  field->setTextColor(account::kAccent);
  field->setKeyboardType(keyboard);
  field->setSecureTextEntry(secure);
  return field;
}

std::shared_ptr<ui::Button> AccountFormViewController::makeFilledButton(ui::Rect frame) {
  auto button = std::make_shared<ui::Button>(frame, ui::ButtonType::Custom);
  setBackgroundColor(*button, account::kAccent, ui::kStateNormal);
  setBackgroundColor(*button, account::kPressedAccent, ui::kStateHighlighted);
  return button;
}

std::shared_ptr<ui::Label> AccountFormViewController::makeButtonLabel(ui::Rect frame, const std::string& text,
                                                                      double fontSize) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setTextColor(ui::Color::white());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFont(fontSize));
  return label;
}

std::shared_ptr<ui::Button> AccountFormViewController::makeEyeButton(ui::Rect frame, bool second) {
  auto eye = std::make_shared<ui::Button>(frame, ui::ButtonType::Custom);
  eye->setImage(ui::Image::named("ico_eye"), ui::kStateNormal);
  eye->addTarget(self<AccountFormViewController>(),
                 second ? &AccountFormViewController::secureBtn2Click : &AccountFormViewController::secureBtnClick,
                 ui::kTouchUpInside);
  return eye;
}

void AccountFormViewController::addGetCodeButton(ui::View& holder, ui::Rect frame) {
  auto button = makeFilledButton(frame);
  button->setTag(account::kGetCodeTag);
  button->addTarget(self<AccountFormViewController>(), &AccountFormViewController::sendMsg, ui::kTouchUpInside);
  holder.addSubview(button);
  // The label takes the button's frame and is added after it, so it is drawn on top; reflash later
  // rewrites its text.
  numLabel = makeButtonLabel(frame, "获取验证码", 14);
  holder.addSubview(numLabel);
}

std::shared_ptr<ui::TextField> AccountFormViewController::fieldWithTag(long tag) {
  // Gives null when no view has the tag or when that view is not a text field; textOf turns that
  // case into "".
  return std::dynamic_pointer_cast<ui::TextField>(view()->viewWithTag(tag));
}

std::string AccountFormViewController::textOf(long tag) {
  auto field = fieldWithTag(tag);
  return field ? field->text() : std::string();
}

void AccountFormViewController::resignFirstR() {
  // Only the tags the subclass lists give up the keyboard; a field left out of fieldTags keeps it.
  for (long tag : fieldTags()) {
    if (auto field = fieldWithTag(tag)) field->resignFirstResponder();
  }
}

void AccountFormViewController::backBtnClick() {
  popSelf(true);
}

bool AccountFormViewController::shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                              const std::string& replacement) {
  // A lone line break only closes the keyboard and is accepted without the length checks below.
  if (returnKeyCloses() && replacement == "\n") {
    field.resignFirstResponder();
    return true;
  }
  // Limits are judged on the text the edit would produce, not on the replacement alone.
  const std::string wouldBe = base::text::replacing(field.text(), range, replacement);
  // A text past the field's length is cut and put in by the filter itself.
  const auto cutTo = [&](std::size_t max) {
    // For example, a phone field holding 10 digits plus a pasted "123" makes 13 units, so the
    // field is set to the first 11 and the paste itself is refused.
    if (account::lengthOf(wouldBe) <= max) return true;
    field.setText(account::prefixUnits(wouldBe, max));
    return false;
  };
  switch (kindOfField(field.tag())) {
    case FieldKind::Phone:
      return cutTo(account::kPhoneLength);
    case FieldKind::Code:
      return cutTo(account::kCodeLength);
    case FieldKind::Password:
      // A change holding anything but letters and digits is refused whole.
      if (!account::isPasswordText(replacement)) return false;
      return cutTo(account::kPasswordMaxLength);
    // Fields of this kind take any edit with no limit.
    case FieldKind::Any:
      break;
  }
  return true;
}

void AccountFormViewController::sendMsg() {
  resignFirstR();
  const std::string phone = textOf(1001);
  CommonHelper checker;
  // An invalid number shows a toast and sends no request.
  if (!checker.verificationPhoneNumber(phone)) {
    account::toast("手机号格式有误");
    return;
  }
  loadSendCodeRequest(phone);
}

void AccountFormViewController::loadSendCodeRequest(const std::string& phone) {
  commonHelper->startActivityIndicator();
  auto me = self<AccountFormViewController>();
  LoginHandler::shared().loadSendCodeRequestWithMobile(
      phone, account::kAppId, codeType(), [me](bool success, const std::optional<std::string>&) {
        // The indicator stops whatever the result; on failure nothing more happens, and the button
        // stays enabled for another try.
        me->commonHelper->stopActivityIndicator();
        if (!success) return;
        // The countdown starts only after a success, run later through performAfter rather than
        // inside the callback.
        base::performAfter(0, [me] { me->reflash(account::kCountdownSeconds); });
      });
}

void AccountFormViewController::reflash(int seconds) {
  // The button and the label are looked up at each step, and either one is skipped when it is
  // missing.
  auto button = std::dynamic_pointer_cast<ui::Button>(view()->viewWithTag(account::kGetCodeTag));
  // Starting from 60, each step shows "60s", "59s" and so on, and schedules the next step a second
  // later. The step with 0 re-enables the button and shows the retry text, about 60 seconds after
  // the first step.
  if (seconds != 0) {
    if (button) button->setEnabled(false);
    if (numLabel) numLabel->setText(std::to_string(seconds) + "s");
    // The pending step keeps the screen alive until the count has run out.
    auto me = self<AccountFormViewController>();
    base::performAfter(1.0, [me, seconds] { me->reflash(seconds - 1); });
  } else {
    if (button) button->setEnabled(true);
    if (numLabel) numLabel->setText("重新获取");
  }
}

void AccountFormViewController::flipSecure(bool& flag, long tag, ui::Button& eye) {
  // The flag, the field's hidden state and the icon change together; "ico_eye" is shown while the
  // text is hidden.
  flag = !flag;
  if (auto field = fieldWithTag(tag)) field->setSecureTextEntry(flag);
  eye.setImage(ui::Image::named(flag ? "ico_eye" : "ico_eye_zhenkai"), ui::kStateNormal);
}

// The first eye pairs isSecure with secureFieldTag, and the second pairs isSecure2 with
// secureField2Tag.
void AccountFormViewController::secureBtnClick(ui::Button& eye) { flipSecure(isSecure, secureFieldTag(), eye); }

void AccountFormViewController::secureBtn2Click(ui::Button& eye) { flipSecure(isSecure2, secureField2Tag(), eye); }
