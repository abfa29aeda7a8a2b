#pragma once
// VKTTrendsDetailViewController: the web detail screen of an activity, an article, a video
// or the user agreement. The opener sets the page URL, the title and, for an activity, its
// id (and whether it was deleted) before the push; the page loads with the session token's
// cookie. On an activity a logged-in shopper gets a question bar at the bottom that follows
// the keyboard; an accepted question makes the page reload its question list.

#include <cstdint>
#include <memory>
#include <string>

#include "core/common/CommonHelper.h"
#include "core/web/VKTBaseWebViewController.h"
#include "core/web/WebDetailPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

class VKTTrendsDetailViewController : public VKTBaseWebViewController, public WebDetailPage {
 public:
  std::string className() const override { return "VKTTrendsDetailViewController"; }

  std::shared_ptr<ui::Label> titleLab;
  std::shared_ptr<ui::View> lineView;  // the card top behind the page's upper edge
  std::shared_ptr<ui::View> bottomView;  // the question bar; none until built
  std::shared_ptr<ui::TextField> textField;
  std::shared_ptr<ui::Button> sendBtn;
  double keyboardRectH = 0;  // the keyboard's height while it shows
  std::shared_ptr<CommonHelper> commonHelper;

  std::string pathUrl;
  std::string titleString;
  bool isActivitIn = false;  // an activity: questions may be asked
  std::int32_t dynamicId = 0;
  std::int32_t dynamicIsDel = 0;  // 1: the activity was deleted

  void setPathUrl(const std::string& url) override { pathUrl = url; }
  void setTitleString(const std::string& title) override { titleString = title; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void goBack();
  // The connection-error view's retry.
  void refreshBtnClick();
  void initBottomView();
  void sendQuestion();

 private:
  void loadPage();
  // Logged in, an activity, not deleted.
  bool mayAsk() const;
  void keyboardWillShow(double height);
  void keyboardWillHide();
  void questionAnswered(bool success, const std::optional<std::string>& message, double toastY);
};
