/*
 * Lays out the box shared by alerts and action sheets: centred labels for the title and message,
 * stacked down from y = 20, then the buttons, with the box's height derived from what was added
 * and placed against the main screen. indexedAlertButtons turns a list of titles into buttons that
 * report their index. describeAlert formats a title and message for view dumps.
 */
#include "platform/ui/AlertLayout.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

namespace ui {

namespace {

constexpr double kBoxWidth = 270;
constexpr double kPadding = 16;
constexpr double kButtonHeight = 44;

double addText(View& box, const std::string& text, Font font, double y) {
  // Labels are inset by the padding on both sides: 270 - 2 × 16 = 238 wide.
  const double width = kBoxWidth - 2 * kPadding;
  const Size size = TextMeasure::boundingSize(text, font, {width, 0});
  auto label = std::make_shared<Label>(Rect(kPadding, y, width, size.height));
  label->setText(text);
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setTextAlignment(TextAlignment::Center);
  box.addSubview(label);
  return y + size.height;
}

}  // namespace

void layoutAlertBox(View& box, const std::optional<std::string>& title, const std::optional<std::string>& message,
                    const std::vector<std::pair<std::string, std::function<void()>>>& buttons, bool sheet) {
  box.setBackgroundColor(Color::white());
  box.layer().cornerRadius = sheet ? 0 : 13;
  double y = 20;
  // An empty title adds no label and no gap; a shown title is followed by a 4-point gap.
  if (title && !title->empty()) y = addText(box, *title, Font::boldSystemFont(17), y) + 4;
  if (message && !message->empty()) y = addText(box, *message, Font::systemFont(13), y);
  y += 20;
  // Exactly two buttons in an alert sit side by side, 135 wide each; otherwise every button takes
  // a full-width row.
  const bool row = buttons.size() == 2 && !sheet;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Rect frame = row ? Rect(i * kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight)
                     : Rect(0, y + i * kButtonHeight, kBoxWidth, kButtonHeight);
    auto button = std::make_shared<Button>(frame, ButtonType::System);
    button->setTitle(buttons[i].first, kStateNormal);
    auto run = buttons[i].second;
    button->addAction(kTouchUpInside, [run](Control&) { run(); });
    box.addSubview(button);
  }
  // Example: a 20-tall title, no message, three sheet buttons: y = 20 + 20 + 4 + 20 = 64, height =
  // 64 + 3 × 44 = 196.
  const double height = y + (row ? kButtonHeight : kButtonHeight * buttons.size());
  const Rect screen = Screen::mainBounds();
  // A sheet sits against the bottom of the screen; an alert is centred vertically.
  const double top = sheet ? screen.height() - height : (screen.height() - height) / 2;
  box.setFrame(Rect((screen.width() - kBoxWidth) / 2, top, kBoxWidth, height));
}

std::vector<std::pair<std::string, std::function<void()>>> indexedAlertButtons(
    const std::vector<std::string>& titles, const std::function<void(long index)>& tapped) {
  std::vector<std::pair<std::string, std::function<void()>>> buttons;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // The index is captured by value, so each button reports its own position.
    buttons.emplace_back(titles[i], [tapped, index = static_cast<long>(i)] { tapped(index); });
  }
  return buttons;
}

std::string describeAlert(const std::optional<std::string>& title, const std::optional<std::string>& message) {
  std::string out;
  if (title) out += "title=" + quoteForDump(*title);
  // A space separates the two parts only when a title came first.
  if (message) out += std::string(out.empty() ? "" : " ") + "message=" + quoteForDump(*message);
  return out;
}

}  // namespace ui
