#pragma once
// Pasteboard: the system's general pasteboard for text, shared by the whole process (main
// thread only). Tests put text on it as another app would.
//
//   ui::Pasteboard::general().setString("扫码结果");
//   auto text = ui::Pasteboard::general().string();   // nullopt when it holds no text

#include <optional>
#include <string>

namespace ui {

class Pasteboard {
 public:
  static Pasteboard& general();

  const std::optional<std::string>& string() const { return text_; }
  void setString(std::string text) { text_ = std::move(text); }
  bool hasString() const { return text_.has_value(); }
  void clear() { text_.reset(); }

 private:
  std::optional<std::string> text_;
};

}  // namespace ui
