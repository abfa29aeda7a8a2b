#pragma once
// What the profile screens (My tab, settings, personal info) draw alike: rows as white cards
// on the page grey, the accent band over a group's first card, the chevron, the separator,
// and a title bar that slides up with the table's content.
//
//   auto card = account::addCard(*cell->contentView(), ui::Rect(5, 0, w - 10, 110), true);
//   card->addSubview(account::makeArrow(ui::Rect(w - 31, 20, 5, 10)));

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace account {

inline const ui::Color kSecondaryTextColor = ui::Color::rgb(144, 143, 143);
inline const ui::Color kSeparatorColor = ui::Color::rgb(218, 218, 218);
inline const ui::Color kPageGrey = ui::Color::rgb(238, 238, 238);
inline const ui::Color kProfilePlaceholderColor = ui::Color::rgb(153, 153, 153);
inline constexpr double kTitleBarHeight = 64;
inline constexpr double kBandHeight = 7;
inline constexpr double kCardRadius = 7;
// The button at the right of a title bar ("保存", "提交").
inline constexpr long kTitleBarButtonTag = 501;

// A white card added to `content`; a group's first card gets rounded top corners and the
// accent band along its top.
std::shared_ptr<ui::View> addCard(ui::View& content, ui::Rect frame, bool firstOfGroup);
// The chevron "ico_pozhehao".
std::shared_ptr<ui::ImageView> makeArrow(ui::Rect frame);
std::shared_ptr<ui::View> makeLine(ui::Rect frame, ui::Color color);
std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, const std::string& text, const ui::Font& font, ui::Color color,
                                     ui::TextAlignment alignment = ui::TextAlignment::Natural);
// The title bar's frame for the table's content offset: it stays at the top while the table
// is pulled down and slides up with the content otherwise.
ui::Rect titleBarFrameForOffset(double offsetY, double width);
// A row's cell ("cell"), emptied so that the row is built anew from the current state.
std::shared_ptr<ui::TableViewCell> freshCell(ui::TableView& table);
// The profile table: clear, no separators, no vertical indicator, its first row under the
// title bar.
void styleProfileTable(ui::TableView& table);

}  // namespace account
