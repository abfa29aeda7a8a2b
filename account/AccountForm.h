#pragma once
// The account screens' common pieces: the 64-point title bar with its back button, form
// rows drawn as rounded outlines, fields found again by tag, the input filter that limits
// each field by its kind, the password rule, the eye button and the get-code button with its
// 60-second countdown. Each form screen derives from AccountFormViewController and says only
// its title, its fields' kinds and its own content.
//
//   class BindPhoneViewController : public AccountFormViewController {
//     std::string screenTitle() const override { return "绑定手机号"; }
//     account::FieldKind kindOfField(long tag) const override { ... }
//     void addContent() override { ... }
//   };

#include <memory>
#include <string>
#include <vector>

#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace account {

inline const ui::Color kTextColor = ui::Color::rgb(83, 83, 83);
inline const ui::Color kAccent = ui::Color::rgb(239, 74, 117);
inline const ui::Color kPressedAccent = ui::Color::rgb(237, 39, 92);
inline const ui::Color kPlaceholderColor = ui::Color::rgb(240, 141, 159);
inline const ui::Color kOpaqueBarColor = ui::Color::rgb(238, 238, 238);

inline constexpr long kGetCodeTag = 501;
inline constexpr long kSubmitTag = 502;
inline constexpr int kCountdownSeconds = 60;
inline constexpr double kToastSeconds = 3.0;
// The rows of the fixed-layout forms: W - 66 by 50, pills of radius 25.
inline constexpr double kFixedRowHeight = 50;
inline constexpr double kFixedRowRadius = 25;

// What the input filter lets into a field.
enum class FieldKind { Phone, Code, Password, Any };
// The fields of the forms that ask for a phone, its code and a password, tagged 1001 to 1003.
inline FieldKind phoneCodePasswordField(long tag) {
  switch (tag) {
    case 1001:
      return FieldKind::Phone;
    case 1002:
      return FieldKind::Code;
    case 1003:
      return FieldKind::Password;
    default:
      return FieldKind::Any;
  }
}
inline constexpr std::size_t kPhoneLength = 11;
inline constexpr std::size_t kCodeLength = 6;
inline constexpr std::size_t kPasswordMaxLength = 16;
inline constexpr std::size_t kPasswordMinLength = 6;

// The first `units` UTF-16 units of the text; a pair the cut would split is left out.
std::string prefixUnits(const std::string& text, std::size_t units);
// Length in UTF-16 units, as the checks count.
std::size_t lengthOf(const std::string& text);
// Only A-Z, a-z and 0-9.
bool isPasswordText(const std::string& text);
// Holds a character that is no ASCII letter and one that is no ASCII digit: with the
// filter, at least one letter and one digit.
bool passesPasswordRule(const std::string& password);

void toast(const std::string& message);

}  // namespace account

class AccountFormViewController : public VKTBaseViewController, public ui::TextFieldDelegate {
 public:
  // The label laid over the get-code button.
  std::shared_ptr<ui::Label> numLabel;
  // Whether the first and the second password field hide their text.
  bool isSecure = true;
  bool isSecure2 = true;
  // The screen's own activity indicator.
  std::shared_ptr<CommonHelper> commonHelper;
  // The title bar.
  std::shared_ptr<ui::View> navBar;

  // Base loading, the password flags, the indicator, the title bar, then addContent().
  void viewDidLoad() override;

  // Every field of the screen gives up the keyboard.
  void resignFirstR();
  // A touch outside the controls ends editing.
  void touchesBegan() override { resignFirstR(); }
  // The input filter.
  bool shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                     const std::string& replacement) override;

  // The get-code button: checks the phone field, asks for a code, counts down.
  void sendMsg();
  // One countdown step with `seconds` still to count.
  void reflash(int seconds);
  // The eye buttons of the first and second password field.
  void secureBtnClick(ui::Button& eye);
  void secureBtn2Click(ui::Button& eye);
  // The title bar's back button: pops the screen.
  virtual void backBtnClick();

  // The text of the field with `tag`, "" when there is none.
  std::string textOf(long tag);
  std::shared_ptr<ui::TextField> fieldWithTag(long tag);

 protected:
  virtual std::string screenTitle() const = 0;
  virtual bool hasOpaqueTitleBar() const { return false; }
  virtual account::FieldKind kindOfField(long tag) const = 0;
  // The tags of the fields, for resignFirstR.
  virtual std::vector<long> fieldTags() const = 0;
  // Whether a lone line break closes the keyboard (step one of the filter).
  virtual bool returnKeyCloses() const { return true; }
  // The SMS code type asked by the get-code button.
  virtual int codeType() const { return 0; }
  // The fields shown and hidden by the two eye buttons.
  virtual long secureFieldTag() const { return 0; }
  virtual long secureField2Tag() const { return 0; }
  // The screen's own views, after the title bar.
  virtual void addContent() = 0;

  // The title bar, added to the view; returns it for a right-hand button.
  std::shared_ptr<ui::View> addNavBackView();
  // A plain button at the right of the title bar.
  std::shared_ptr<ui::Button> addTitleBarButton(ui::View& bar, const std::string& title, ui::Rect frame,
                                                double fontSize);

  // Row `index` of a fixed-layout form, W - 66 by 50 below the title bar, added to the view
  // (the screens make these in loadView and hold them weakly).
  std::shared_ptr<ui::View> addFixedRow(int index);
  // The row of the sending button: accent, clipping, a pill.
  static void styleSubmitRow(ui::View& row);
  // The sending button filling its fixed row: tag 502, a white title, `action` on tap.
  template <class T>
  std::shared_ptr<ui::Button> addSubmitButton(ui::View& row, const std::string& title, void (T::*action)()) {
    auto button = makeFilledButton(ui::Rect(0, 0, row.frame().width(), row.frame().height()));
    button->setTag(account::kSubmitTag);
    button->setTitle(title, ui::kStateNormal);
    button->setTitleColor(ui::Color::white(), ui::kStateNormal);
    button->addTarget(self<T>(), action, ui::kTouchUpInside);
    row.addSubview(button);
    return button;
  }
  // A clear, clipping row with a 1-point accent outline.
  static void styleFormRow(ui::View& row, double radius);
  // A field of the form: this screen as delegate, its tag, placeholder and colours.
  std::shared_ptr<ui::TextField> makeField(ui::Rect frame, long tag, const std::string& placeholder,
                                           ui::KeyboardType keyboard, bool secure);
  // A button filled with the accent, darker while pressed.
  static std::shared_ptr<ui::Button> makeFilledButton(ui::Rect frame);
  // A white centred label over a filled button; touches pass through it.
  static std::shared_ptr<ui::Label> makeButtonLabel(ui::Rect frame, const std::string& text, double fontSize);
  // The eye button calling `secureBtnClick` (or `secureBtn2Click` when `second`).
  std::shared_ptr<ui::Button> makeEyeButton(ui::Rect frame, bool second = false);
  // The fixed form table of the login and registration screens: clear, no separators, no
  // scrolling, this screen as data source and delegate.
  template <class T>
  std::shared_ptr<ui::TableView> makeFormTable(ui::Rect frame) {
    auto table = std::make_shared<ui::TableView>(frame);
    table->setBackgroundColor(ui::Color::clear());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setScrollEnabled(false);
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<T>()));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<T>()));
    return table;
  }
  // The get-code button 501 at `frame` in `holder`, with numLabel over it.
  void addGetCodeButton(ui::View& holder, ui::Rect frame);

  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 private:
  void loadSendCodeRequest(const std::string& phone);
  void flipSecure(bool& flag, long tag, ui::Button& eye);
};
