#pragma once
// VKTLabelViewController: the text page of a scanned code: the server's text in a read-only
// text view that still offers paste, which replaces the shown text.

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

// A read-only text view whose edit menu keeps paste.
class VKTScanTextView : public ui::TextView {
 public:
  using ui::TextView::TextView;
  std::string className() const override { return "VKTScanTextView"; }
  bool canPerformAction(ui::EditAction action) const override;
  bool canBecomeFirstResponder() const override { return true; }
  // The whole text becomes the pasteboard's text (none empties it); the menu then closes.
  void paste() override;
};

class VKTLabelViewController : public ui::ViewController {
 public:
  std::string className() const override { return "VKTLabelViewController"; }
  void viewDidLoad() override;
  void goBack();

  std::string contentStr;
  std::shared_ptr<ui::View> backView;
  std::shared_ptr<VKTScanTextView> textView;
};
