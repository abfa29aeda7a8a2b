#pragma once
// CyclePhotoViewer: a black full-screen layer over the whole app showing a list of pictures,
// one a page, swiped sideways, each page zoomable, with "current/total" near the bottom.
// A tap on a picture fades the viewer out and removes it.
//
//   auto viewer = CyclePhotoViewer::initWithFrame(ui::Screen::mainBounds(), true, urls);
//   viewer->showIndex(2);   // onto the key window, at the third picture

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class CyclePhotoViewer : public ui::View, public ui::ScrollViewDelegate {
 public:
  // Every opener passes hideDeleteBtn true; the viewer has no delete control either way.
  static std::shared_ptr<CyclePhotoViewer> initWithFrame(ui::Rect frame, bool hideDeleteBtn,
                                                         std::vector<std::string> photoesURL);
  explicit CyclePhotoViewer(ui::Rect frame) : ui::View(frame) {}
  std::string className() const override { return "CyclePhotoViewer"; }

  std::vector<std::string> photoUrls;
  std::int64_t totalPages = 0;
  std::int64_t currentIndex = 0;
  bool isHideDeleteBtn = true;
  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::Label> indicatorLabel;

  // Shows the picture at `index` at once and lays the viewer over the app. An index outside
  // the list shows nothing.
  void showIndex(std::int64_t index);
  // The page stride: the width plus 10 points of black on each side.
  double pageStride() const;

  void respondsToDismissPhotoViewer();
  void scrollViewDidEndDecelerating(ui::ScrollView&) override;

 private:
  void initViews();
  void addIndexLabel();
  void writeIndex();
};
