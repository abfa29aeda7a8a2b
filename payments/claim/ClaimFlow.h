#pragma once
// What the two claim screens share: the top bar that follows the page, the claim card's
// labels and fields, and the step to the claim success.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace claimflow {

inline constexpr double kTopInset = 64;

// The claim screens' top bar: a grey 64-point bar with the back button and the centred title.
// The screen wires the back button and adds the bar to its view.
struct TopBar {
  std::shared_ptr<ui::View> view;
  std::shared_ptr<ui::Button> backButton;
};
TopBar topBar(const std::string& title);
// The top bar stays at the top while the page is pulled down and moves up with it otherwise.
void followPage(ui::View& bar, const ui::ScrollView& page);
// The claim card's head on the page: the accent band behind it, the white card of `height`
// with the store's name centred and the line under it. The card's rows go into `card`.
struct CardHead {
  std::shared_ptr<ui::View> band;
  std::shared_ptr<ui::View> card;
  std::shared_ptr<ui::Label> storeName;
};
CardHead cardHead(ui::ScrollView& page, double width, double height, const std::string& storeName);
// A field of the claim card: size 12, a grey placeholder, the given keyboard.
std::shared_ptr<ui::TextField> claimField(ui::Rect frame, const std::string& placeholder, ui::KeyboardType keyboard);
// The granted gold yuan of a claim answer: the int value of its "point".
int grantedPoints(const nlohmann::json* answer);
// Pushes the claim success for the store on `from`'s navigation controller, if it still has one.
void showSuccess(ui::ViewController& from, const std::string& titleString, int shopId, int money);

}  // namespace claimflow
