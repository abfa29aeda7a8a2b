#pragma once
// FeedbackViewController: the shopper writes up to 255 UTF-16 units of free text and sends
// it; a counter shows the length and a hint stands over the empty text.

#include <memory>
#include <string>

#include "account/AccountForm.h"
#include "platform/ui/TextView.h"

class FeedbackViewController : public AccountFormViewController, public ui::TextViewDelegate {
 public:
  std::string className() const override { return "FeedbackViewController"; }

  static constexpr int kMaxLength = 255;

  std::shared_ptr<ui::TextView> textView;
  std::shared_ptr<ui::Label> placeholderLab;
  std::shared_ptr<ui::Label> textNumberLab;
  int characterCount = 0;

  bool shouldChangeTextInRange(ui::TextView&, base::text::Range, const std::string&) override { return true; }
  void textViewDidChange(ui::TextView& view) override;
  void sureBtnClick();
  void touchesBegan() override;

 protected:
  std::string screenTitle() const override { return "用户反馈"; }
  account::FieldKind kindOfField(long) const override { return account::FieldKind::Any; }
  std::vector<long> fieldTags() const override { return {}; }
  void addContent() override;

 private:
  void showCount();
};
