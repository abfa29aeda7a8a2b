#pragma once
// ActionSheet: the sheet of buttons that rises from the bottom of the screen over a dimmed
// window. Button indexes: the destructive button first (when there is one), then the others
// in order, the cancel button last. Tapping a button tells the delegate, then the sheet
// closes. The title and each button's title keep their first kMostShownText bytes.
//
//   auto sheet = std::make_shared<ui::ActionSheet>("选择头像来源", screen, "取消", std::nullopt,
//                                                  std::vector<std::string>{"相册", "相机"});
//   sheet->showInView(screen->view());   // "相册" 0, "相机" 1, "取消" 2

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void clickedButtonAtIndex(ActionSheet&, long index) {}
  virtual void didDismissWithButtonIndex(ActionSheet&, long index) {}
};

class ActionSheet : public View {
 public:
  ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
              std::vector<std::string> otherButtonTitles = {});
  std::string className() const override { return "ActionSheet"; }

  const std::optional<std::string>& title() const { return title_; }
  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }

  // Added before the cancel button, which stays last.
  long addButtonWithTitle(std::string title);
  long numberOfButtons() const { return static_cast<long>(titles_.size()); }
  std::string buttonTitleAtIndex(long index) const;
  long cancelButtonIndex() const { return cancelIndex_; }
  long destructiveButtonIndex() const { return destructiveIndex_; }
  long firstOtherButtonIndex() const;

  // Over the whole window of `view` (or over `view` when it is in none).
  void showInView(const std::shared_ptr<View>& view);
  bool isVisible() const { return visible_; }
  // A tap on the button: the delegate hears of it, then the sheet closes.
  void clickButtonAtIndex(long index);
  void dismissWithClickedButtonIndex(long index, bool animated);
  // The box with the title and the buttons.
  std::shared_ptr<View> sheetView() const { return box_; }

  std::string dumpDetails() const override;

 private:
  std::optional<std::string> title_;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  std::vector<std::string> titles_;
  long cancelIndex_ = -1, destructiveIndex_ = -1;
  bool visible_ = false;
  std::shared_ptr<View> box_;
};

}  // namespace ui
