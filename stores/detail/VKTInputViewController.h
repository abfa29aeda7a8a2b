#pragma once
// VKTInputViewController: typing a membership card's number when its barcode will not scan.
// The field keeps letters and digits only, grouped by four behind spaces; the confirmed number
// (spaces removed, 6 to 48 characters) goes to the store detail that sent for it, and the
// screen returns there.

#include <memory>
#include <string>

#include "core/app/VKTBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "stores/detail/CardScanLink.h"

class VKTInputViewController : public VKTBaseViewController, public ui::TextFieldDelegate, public CardScanTarget {
 public:
  ~VKTInputViewController() override;
  std::string className() const override { return "VKTInputViewController"; }

  void setScanLineCodeSuncessBlock(CodeBlock) override {}
  void setCardOwner(std::weak_ptr<ui::ViewController> owner) override { cardOwner = std::move(owner); }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void touchesEnded() override;

  bool shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                     const std::string& replacement) override;
  bool textFieldShouldClear(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldChange();
  void finishButtonClick();
  void goBack();

  // The text shown for a number: a space before every group of four.
  static std::string grouped(const std::string& number);

  std::shared_ptr<ui::TextField> textField;
  std::shared_ptr<ui::Button> finishBtn;
  std::shared_ptr<ui::View> lineView;
  std::weak_ptr<ui::ViewController> cardOwner;

 private:
  void setFinishEnabled(bool enabled);
};
