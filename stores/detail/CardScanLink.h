#pragma once
// What the store detail hands the card barcode scanner ("VKTScanBindViewController"): the
// block that binds a read or typed number, and itself as the one screen a typed number is
// addressed to.

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

class CardScanTarget {
 public:
  using CodeBlock = std::function<void(ui::ViewController& scanner, const std::string& code)>;
  virtual ~CardScanTarget() = default;
  virtual void setScanLineCodeSuncessBlock(CodeBlock block) = 0;
  // The store detail that opened the scanner: the manual entry pops back to it.
  virtual void setCardOwner(std::weak_ptr<ui::ViewController> owner) = 0;
};

// The notification that carries a typed card number ("card") to the detail that sent for it.
inline constexpr const char* kCodeCard = "codeCard";
