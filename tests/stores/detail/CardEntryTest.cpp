/*
 * Exercises the card scanner, the manual card-number entry and the full path from a store detail's
 * bind button, through both screens, to a bind request. The fixture pushes each screen onto `nav_`
 * and feeds fake camera frames through `media::Camera::showFrame`. It collects every code the
 * scanner hands to its success block in `codes_`, and counts bind requests seen by the fake
 * server. `maskedCardNumber` is also checked on its own with plain strings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/base/NotificationCenter.h"
#include "platform/media/Camera.h"
#include "stores/detail/VKTBindCardTableViewCell.h"
#include "stores/detail/VKTBindMembershipCardVC.h"
#include "stores/detail/VKTInputViewController.h"
#include "stores/detail/VKTScanBindViewController.h"
#include "tests/stores/StoreFixture.h"

namespace storetest {
namespace {

using media::CodeFormat;
using nlohmann::json;
// Bounds given to every fake detected code; the tests expect codes at these bounds to be read, so
// they must stay inside the scanner's read area.
const ui::Rect kInHole(0.35, 0.3, 0.1, 0.1);

// Strips every space, so a formatted field text such as " 1234 5678" can be pasted back as
// "12345678" and be expected to format to the same text.
std::string withoutSpacesForTest(std::string text) {
  std::erase(text, ' ');
  return text;
}

class CardEntryTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    logIn();
    ui::ControllerRegistry::registerClass<VKTBindMembershipCardVC>("VKTBindMembershipCardVC");
  }
  void TearDown() override {
    // Runs before the base teardown so no registration made by one test is seen by the next.
    for (const char* name : {"VKTScanBindViewController", "VKTInputViewController"}) {
      ui::ControllerRegistry::unregisterClass(name);
    }
    StoreTest::TearDown();
  }
  std::shared_ptr<VKTScanBindViewController> openScanner() {
    if (!nav_) showWindowWithPlainRoot();
    auto scanner = std::make_shared<VKTScanBindViewController>();
    // Each delivered code is appended, so the size of `codes_` is the number of deliveries, which
    // the tests expect to be at most one.
    scanner->setScanLineCodeSuncessBlock([this](ui::ViewController&, const std::string& code) { codes_.push_back(code); });
    nav_->pushViewController(scanner, true);
    // The push is animated, so a full second is settled before any frame is shown to the scanner.
    settle(1.0);
    return scanner;
  }
  std::shared_ptr<VKTInputViewController> openEntry() {
    if (!nav_) showWindowWithPlainRoot();
    auto entry = std::make_shared<VKTInputViewController>();
    nav_->pushViewController(entry, false);
    settle();
    return entry;
  }
  void show(const std::vector<media::MetadataObject>& objects) {
    media::Camera::showFrame(objects);
    // Running the queue until idle lets the scanner finish handling the frame before the caller
    // asserts.
    queue().runUntilIdle();
  }
  std::size_t binds() const {
    std::size_t n = 0;
    // Adding the comparison counts each request to the bind path as 1 and every other request as
    // 0.
    for (const auto& r : server_.requests()) n += r.path == "/v1/user/editCard";
    return n;
  }
  std::vector<std::string> codes_;
};

// For each card barcode format, a QR code is ignored and only the first code of the first readable
// frame is delivered. A second code in that frame and a later frame are both dropped, the scanner
// leaves the top of the stack, and the logs hold only the masked number.
TEST_F(CardEntryTest, ScannerReadsCardBarcodesButNoQrAndCloses) {
  for (auto format : {CodeFormat::ean13, CodeFormat::ean8, CodeFormat::code128}) {
    codes_.clear();
    auto scanner = openScanner();
    show({{CodeFormat::qrCode, "shop:25", kInHole}});
    EXPECT_TRUE(codes_.empty());
    show({{format, "6901234567892", kInHole}, {format, "second", kInHole}});
    show({{format, "again", kInHole}});
    settle();
    EXPECT_EQ(codes_, std::vector<std::string>{"6901234567892"});
    EXPECT_NE(top(), scanner);
    bool masked = false;
    for (const auto& line : logLines()) {
      // No log line may contain the first nine digits; at least one must contain the masked form,
      // which keeps only the last four.
      EXPECT_EQ(line.find("690123456"), std::string::npos) << line;
      masked = masked || line.find("---------*********7892") != std::string::npos;
    }
    EXPECT_TRUE(masked);
  }
}

TEST_F(CardEntryTest, AScannerLeftOrCoveredReadsNothing) {
  // Left by its back control or a swipe, or covered by the manual entry, the scanner reads no
  // card from the start of that transition: none while it runs, none after.
  enum class Then { BackControl, Swipe, Covered };
  for (const auto then : {Then::BackControl, Then::Swipe, Then::Covered}) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(then)) + (inside ? " inside" : " after"));
      codes_.clear();
      auto scanner = openScanner();
      // Swipe-back must be enabled or `swipeBack` could not start the transition asserted below.
      nav_->setSwipeBackEnabled(true);
      const auto before = nav_->viewControllers();
      if (then == Then::BackControl) scanner->goBack();
      if (then == Then::Swipe) {
        ASSERT_TRUE(nav_->swipeBack());
      }
      if (then == Then::Covered) scanner->inputButtonTouchUpInsideClick();
      // Every way out must start a transition; in the "inside" case the frame arrives while it
      // runs, otherwise after `settle`.
      ASSERT_TRUE(nav_->isTransitioning());
      if (!inside) settle();
      show({{CodeFormat::ean13, "6901234567892", kInHole}});
      settle();
      EXPECT_TRUE(codes_.empty());
      if (then == Then::Covered) {
        // Covering pushes the manual entry above the scanner, so the stack grows by one; the other
        // two ways pop the scanner and shrink it by one.
        EXPECT_EQ(nav_->viewControllers().size(), before.size() + 1);
        // Back to the root, so the next iteration starts from the same stack.
        nav_->popToRootViewControllerAnimated(false);
      } else {
        EXPECT_EQ(nav_->viewControllers().size(), before.size() - 1);
      }
      settle();
    }
  }
}

// Masking counts characters, not UTF-8 bytes, and stars all but the last four. "卡号12345" has seven
// characters, so three stars and "2345". "ab😀cd" has five, so one star. Four or fewer characters
// become all stars, and "" stays "".
TEST(CardNumberMaskTest, StarsAllButTheLastFourCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"6901234567892", "*********7892"},
      {"7892", "****"},
      {"", ""},
      {"卡号12345", "***2345"},
      {"12345卡号", "***45卡号"},
      {"ab😀cd", "*b😀cd"},
      {"Äé", "**"},
      {"ÄÖÜéß", "*ÖÜéß"},
  };
  for (const auto& [number, masked] : cases) EXPECT_EQ(maskedCardNumber(number), masked) << number;
}

TEST_F(CardEntryTest, ScannerGeometry) {
  auto scanner = openScanner();
  // Image height that keeps a 576 by 249 aspect at width 351: 351 × 249 / 576 ≈ 151.7.
  const double k = 351.0 * 249 / 576;
  EXPECT_EQ(scanner->scanImageView->frame(), ui::Rect(12, 170, 351, k));
  const auto& outlines = scanner->maskView->layer().mask->bezierPath.subpaths();
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_TRUE(outlines[1].reversed);
  // The reversed second subpath cuts the hole, inset 5 on each side of the image: x 12 + 5 = 17,
  // width 351 − 10 = 341, height k − 10, and y 175 less 64.
  EXPECT_EQ(outlines[1].outline.rect, ui::Rect(17, 175 - 64, 341, k - 10));
  nav_->popViewControllerAnimated(false);
  auto fresh = std::make_shared<VKTScanBindViewController>();
  nav_->pushViewController(fresh, false);
  // A freshly pushed scanner, 0.15 s in, has its image inset a further 20 per side: (32, 190, 311,
  // k − 40).
  queue().advance(0.15);
  EXPECT_EQ(fresh->scanImageView->frame(), ui::Rect(32, 190, 311, k - 40));

  // The sweep line is stepped by hand after reading stops. At width 375 `num` reads 70 when
  // `upOrdown` first turns true, and 58 at width 320. The 500-step cap ends the loop if it never
  // turns.
  for (const auto& [width, turn] : {std::pair{375.0, 70}, {320.0, 58}}) {
    ui::Screen::setMainSize({width, 568});
    auto line = std::make_shared<VKTScanBindViewController>();
    // Calling `view()` forces the view to load so the line exists before stepping.
    line->view();
    queue().advance(0.15);
    line->stopScanCodeReading();
    int steps = 0;
    while (!line->upOrdown && steps < 500) {
      line->animationLine();
      ++steps;
    }
    EXPECT_EQ(line->num, turn) << width;
  }
}

TEST_F(CardEntryTest, UnreadableCodeToastsStopsTheLineAndManualEntryStillOpens) {
  ui::ControllerRegistry::registerClass<VKTInputViewController>("VKTInputViewController");
  auto scanner = openScanner();
  // A detected code with no value stands for one that cannot be read.
  show({{CodeFormat::code128, std::nullopt, kInHole}});
  // Exactly one toast, with the unreadable-code text.
  EXPECT_EQ(toasts(), std::vector<std::string>{"该会员卡条码无法识别！"});
  const auto still = scanner->line->frame();
  queue().advance(0.5);
  // After half a second the line has not moved, so the sweep stopped with the toast.
  EXPECT_EQ(scanner->line->frame(), still);
  ASSERT_TRUE(ui_.tapButton("手动输入"));
  settle();
  EXPECT_EQ(top()->className(), "VKTInputViewController");
}

TEST_F(CardEntryTest, NoCameraToastsAndTheLineStillSweeps) {
  media::Camera::setPresent(false);
  auto scanner = openScanner();
  const auto shown = toasts();
  ASSERT_EQ(shown.size(), 1u);
  // `rfind(prefix, 0) == 0` checks that the toast text starts with that prefix.
  EXPECT_EQ(shown[0].rfind("没有摄像头-", 0), 0u) << shown[0];
  EXPECT_FALSE(scanner->qrSession);
  const auto before = scanner->line->frame();
  queue().advance(0.1);
  // Without a camera or session the line still sweeps: it moves within 0.1 s.
  EXPECT_NE(scanner->line->frame(), before);
  EXPECT_EQ(scanner->view()->backgroundColor(), ui::Color::white());
}

// The field shows a leading space and groups of four separated by spaces, so "ABCDE" becomes "
// ABCD E". Deleting the last character also drops the space before it. Deleting the last four
// characters of " ABCD" empties the field, leading space included, and that disables the finish
// button.
TEST_F(CardEntryTest, TypingAndDeletingAtTheEnd) {
  auto entry = openEntry();
  auto field = entry->textField;
  ui_.type(field, "A");
  EXPECT_EQ(field->text(), " A");
  ui_.type(field, "BCDE");
  EXPECT_EQ(field->text(), " ABCD E");
  ui_.deleteBackward(field);
  EXPECT_EQ(field->text(), " ABCD");
  ui_.deleteBackward(field);
  EXPECT_EQ(field->text(), " ABC");
  ui_.type(field, "D -!");  // a space dropped, punctuation refused
  EXPECT_EQ(field->text(), " ABCD");
  ui_.deleteBackward(field, 4);
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(entry->finishBtn->isEnabled());
}

TEST_F(CardEntryTest, EditsWithTheCaretInside) {
  struct Case {
    const char* start;
    std::size_t caret;
    const char* typed;  // empty: one backspace
    const char* text;
    std::size_t caretAfter;
  };
  // In " 1234 5678", index 0 is the leading space and index 5 the group space. Caret 3 sits after
  // "12": typing X gives " 12X3 4567 8" with the caret after X at 4, and a backspace there removes
  // "2" and leaves the caret at 2. Caret 6 sits after the group space, so a backspace removes "4"
  // instead: " 1235 678" with the caret at 4. Typing at the end, 10, puts the caret at 12.
  for (const auto& c : {Case{" 1234 5678", 3, "X", " 12X3 4567 8", 4}, Case{" 1234 5678", 3, "", " 1345 678", 2},
                        Case{" 1234 5678", 6, "", " 1235 678", 4}, Case{" 1234 5678", 10, "9", " 1234 5678 9", 12}}) {
    auto entry = openEntry();
    auto field = entry->textField;
    ui_.paste(field, withoutSpacesForTest(c.start));
    // Pasting the bare digits must reproduce the start text, or the case itself is wrong.
    ASSERT_EQ(field->text(), c.start);
    if (*c.typed) {
      ui_.typeAt(field, c.caret, c.typed);
    } else {
      setSelectedRange(*field, {c.caret, 0});
      ui_.deleteBackward(field);
    }
    EXPECT_EQ(field->text(), c.text) << c.start << "|" << c.caret << "|" << c.typed;
    EXPECT_EQ(selectedRange(*field).location, c.caretAfter) << c.start << "|" << c.caret << "|" << c.typed;
  }
}

TEST_F(CardEntryTest, PastesAndLengths) {
  auto entry = openEntry();
  auto field = entry->textField;
  ui_.paste(field, "12 34 56");
  // Spaces in a paste are dropped before grouping.
  EXPECT_EQ(field->text(), " 1234 56");
  ui_.paste(field, "7-8");
  // A paste holding a hyphen is refused whole, so the text is unchanged.
  EXPECT_EQ(field->text(), " 1234 56");
  EXPECT_TRUE(entry->finishBtn->isEnabled());
  ASSERT_TRUE(ui_.tapClearButton(field));
  EXPECT_FALSE(entry->finishBtn->isEnabled());

  // Lengths 6 and 48 pass and 5 and 49 show the length toast, so the accepted range is 6 to 48
  // inclusive.
  for (const auto& [length, accepted] : {std::pair{5, false}, {6, true}, {48, true}, {49, false}}) {
    auto one = openEntry();
    ui_.paste(one->textField, std::string(static_cast<std::size_t>(length), '7'));
    ASSERT_TRUE(ui_.tap(one->finishBtn));
    settle();
    if (accepted) {
      EXPECT_TRUE(toasts().empty()) << length;
    } else {
      EXPECT_EQ(toasts(), std::vector<std::string>{"请输入6-48位的卡号"}) << length;
    }
    // Advances past the toast's display so the next length's `toasts()` check sees only its own
    // toast.
    queue().advance(3.5);
  }
}

// A second detail lives in another navigation controller to check that the typed number reaches
// only the detail that opened the scanner. The opener appears three more times, and `binds()` must
// still count one request.
TEST_F(CardEntryTest, ATypedNumberBindsOnlyForTheDetailThatAsked) {
  server_.answer("GET", "/v1/shop/info",
                 {200, {}, json{{"id", 12}, {"isCollection", 1}, {"isOpenCard", 1}, {"cardId", 31}, {"cardNo", ""}}.dump()});
  server_.answer("POST", "/v1/user/editCard", {200, {}, "{}"});
  showWindowWithPlainRoot();
  // Another store detail alive elsewhere.
  auto other = std::make_shared<VKTBindMembershipCardVC>();
  auto otherNav = ui::NavigationController::withRoot(other);
  // The other detail goes through a full appearance, as if shown on screen.
  other->beginAppearanceTransition(true, false);
  other->endAppearanceTransition();
  auto opener = std::make_shared<VKTBindMembershipCardVC>();
  opener->setShopId(12);
  nav_->pushViewController(opener, false);
  settle();
  for (int i = 0; i < 3; ++i) {
    nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav_->popViewControllerAnimated(false);
  }
  waitFor([&] { return opener->tableView->numberOfRowsInSection(0) > 0; });
  // The finger brings the card row into view and taps its bind button.
  opener->tableView->scrollToRowAtIndexPath({0, 7}, ui::TableViewScrollPosition::None, false);
  window_->layoutIfNeeded();
  auto card = std::dynamic_pointer_cast<VKTBindCardTableViewCell>(opener->tableView->cellForRowAtIndexPath({0, 7}));
  ASSERT_TRUE(card);
  ASSERT_TRUE(ui_.tap(card->cardBackView->bindButton));
  settle(1.0);
  ASSERT_EQ(top()->className(), "VKTScanBindViewController");
  ASSERT_TRUE(ui_.tapButton("手动输入"));
  settle();
  auto entry = std::dynamic_pointer_cast<VKTInputViewController>(top());
  ASSERT_TRUE(entry);
  ui_.type(entry->textField, "12345678AB");
  // Letters are kept and grouped like digits.
  EXPECT_EQ(entry->textField->text(), " 1234 5678 AB");
  ASSERT_TRUE(ui_.tap(entry->finishBtn));
  waitFor([&] { return opener->isbindCard; });
  settle();
  EXPECT_EQ(top(), opener);
  EXPECT_EQ(binds(), 1u);
  // The body carries the number without spaces and the record's `cardId`, 31.
  EXPECT_EQ(server_.requests().back().body, "cardNo=12345678AB&cardId=31");
  EXPECT_FALSE(other->isbindCard);
}

}  // namespace
}  // namespace storetest
