/*
 * Builds the feedback screen and sends its text. addContent adds a "提交" title-bar button, then a
 * card that holds the text view, a hint label laid over it and a counter label below.
 * textViewDidChange keeps the text within kMaxLength units and refreshes the count, the counter
 * and the hint. sureBtnClick checks that there is text and posts it. The screen pops itself only
 * after a successful answer.
 */
#include "account/FeedbackViewController.h"

#include <nlohmann/json.hpp>

#include "account/AccountRequests.h"
#include "account/FeedbackHandler.h"
#include "account/ProfileRows.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kPanelHeight = 257;
constexpr double kEmptyNoticeSeconds = 1.3;

}  // namespace

void FeedbackViewController::addContent() {
  // Zeroed before showCount runs at the end, so the counter first reads "0/255字".
  characterCount = 0;
  const double w = ui::Screen::mainBounds().width();
  auto me = self<FeedbackViewController>();
  auto submit = addTitleBarButton(*navBar, "提交", ui::Rect(w - 60, 24, 45, 40), 15);
  submit->setTag(account::kTitleBarButtonTag);
  submit->addTarget(me, &FeedbackViewController::sureBtnClick, ui::kTouchUpInside);

  auto panel = account::addCard(*view(), ui::Rect(5, account::kTitleBarHeight, w - 10, kPanelHeight), true);

  textView = std::make_shared<ui::TextView>(ui::Rect(12, 10, w - 34, 230));
  textView->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(me));
  textView->setFont(ui::Font::systemFont(15));
  panel->addSubview(textView);

  placeholderLab = account::makeLabel(ui::Rect(16, 19.5, w - 40, 15), "请尽情吐槽吧!", ui::Font::systemFont(15),
                                      account::kSecondaryTextColor);
  placeholderLab->setNumberOfLines(0);
  panel->addSubview(placeholderLab);

  textNumberLab = account::makeLabel(ui::Rect(w - 126, 230, 100, 15), "", ui::Font::systemFont(15),
                                     account::kTextColor, ui::TextAlignment::Right);
  panel->addSubview(textNumberLab);
  showCount();
}

void FeedbackViewController::showCount() {
  textNumberLab->setText(std::to_string(characterCount) + "/" + std::to_string(kMaxLength) + "字");
}

void FeedbackViewController::textViewDidChange(ui::TextView& view) {
  // Lengths are counted in UTF-16 units, so pasting 300 units cuts the text back to about 255.
  if (account::lengthOf(view.text()) > static_cast<std::size_t>(kMaxLength)) {
    // A character of two units that the cut would split goes whole.
    view.setText(account::prefixUnits(view.text(), kMaxLength));
  }
  // Counted after the cut, so the counter shows the text that stays.
  characterCount = static_cast<int>(account::lengthOf(view.text()));
  showCount();
  // The hint shows only while the text is empty; a single space hides it.
  placeholderLab->setHidden(!view.text().empty());
}

void FeedbackViewController::touchesBegan() {
  if (textView) textView->resignFirstResponder();
}

void FeedbackViewController::sureBtnClick() {
  textView->resignFirstResponder();
  const std::string content = textView->text();
  // Only empty text is refused; text made only of spaces is still sent.
  if (content.empty()) return CommonHelper::showMessage("请输入反馈的内容！", kEmptyNoticeSeconds);
  auto me = self<FeedbackViewController>();
  FeedbackHandler::shared().postFeedbackWithUserId(1, account::kAppId, content,
                                                   [me](const nlohmann::json*, bool success, const std::string&) {
                                                     // A failed post leaves the screen and its text as
                                                     // they were, and nothing is shown here.
                                                     if (!success) return;
                                                     account::toast("感谢您的建议,我们会努力做得更好");
                                                     me->popSelf(true);
                                                   });
}
