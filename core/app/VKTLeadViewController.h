#pragma once
// VKTLeadViewController: the guide: a bundle video looping behind three captions that slide
// past in an endless carousel (a copy of the last caption before the first and of the first
// after the last), a page indicator and an enter button. The carousel advances every 4 s
// and pauses while the user drags it.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/media/MoviePlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

class VKTLeadViewController : public ui::ViewController, public ui::ScrollViewDelegate {
 public:
  ~VKTLeadViewController() override;
  std::string className() const override { return "VKTLeadViewController"; }

  std::shared_ptr<media::Player> player;
  std::shared_ptr<media::PlayerLayer> playerLayer;
  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::PageControl> pageControl;
  int pageCount = 0;
  int pageIndex = 0;
  std::vector<std::string> contentArray;

  void viewDidLoad() override;
  void loadAVPlayerVideo();
  void runLoopTheMovie(const base::Notification& notification);
  void loadScrollView();
  void updateIndexAndSpecialLocation();
  void changeLabel();
  // The 4 s advance timer, started when there is none.
  std::shared_ptr<base::Timer> timer();
  void loadEnterButton();
  void enterBtnClick();

  void scrollViewWillBeginDragging(ui::ScrollView&) override;
  void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView&) override;

 private:
  std::shared_ptr<base::Timer> timer_;
};
