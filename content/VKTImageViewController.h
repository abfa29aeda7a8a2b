#pragma once
// VKTImageViewController: the pictures of a scanned code's answer, side by side one screen
// width apart, with "current/total" near the bottom. An ordinary pushed page: the pictures
// do not zoom and a tap does not close it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/common/CommonHelper.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "stores/StoreLinks.h"

class VKTImageViewController : public ui::ViewController, public ImageUrlsReceiver, public ui::ScrollViewDelegate {
 public:
  std::string className() const override { return "VKTImageViewController"; }

  std::vector<std::string> imageUrlArr;  // set by the opener before the push
  std::shared_ptr<ui::ScrollView> scrollView;
  std::int64_t currentIndex = 0;
  std::shared_ptr<ui::Label> indicatorLabel;
  std::shared_ptr<CommonHelper> commonHelper;

  void setImageUrlArr(std::vector<std::string> urls) override { imageUrlArr = std::move(urls); }

  void loadView() override;
  void viewDidLoad() override;
  void goBack();
  void scrollViewDidEndDecelerating(ui::ScrollView&) override;

 private:
  void addUI();
  void addIndexLabel();
  void writeIndex();
};
