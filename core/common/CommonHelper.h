#pragma once
// CommonHelper: the app-wide helper. Class operations (toasts, alerts, dates, colours,
// input checks, bank names, value encoding, the current user) carry no state; an instance
// belongs to one screen (its activity indicator and phone-number check).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/MainQueue.h"
#include "platform/base/Text.h"
#include "platform/ui/Geometry.h"

namespace ui {
class Image;
class View;
class ImageView;
class Label;
class TextField;
class ViewController;
}  // namespace ui

class CommonHelper {
 public:
  // The logged-in user's id from "user_id"; below 1 when nobody is logged in.
  static int getUserId();

  // A request value percent-encoded over its UTF-8 bytes; only A-Z a-z 0-9 - . _ ~ stay.
  static std::string encodeString(std::string_view text);

  // --- Activity indicator (per screen) ---
  std::shared_ptr<ui::View> parentView;
  std::shared_ptr<ui::ImageView> activityIndicator;
  std::shared_ptr<ui::View> activityBackView;

  void setActivityIndicatorView(const std::shared_ptr<ui::View>& view);
  void startActivityIndicator();
  void stopActivityIndicator();

  // --- Toasts and alerts ---
  // nullopt stands for the phone's nil message: nothing is shown.
  static void showMessage(const std::optional<std::string>& message, double seconds);
  static void showMessage(const std::optional<std::string>& message, double seconds, double y);
  static void showAlertViewWith(const std::string& message);
  static void showAlertControllerWithTitle(const std::string& title,
                                           const std::shared_ptr<ui::ViewController>& controller,
                                           std::function<void()> cancelHandler,
                                           std::function<void()> otherHandler);
  // The public host whose reachability stands for the network's.
  static constexpr const char* kConnectionProbeHost = "www.baidu.com";
  static bool isConnectionAvailable();
  // Stores a web page's cookie (path "/", version 0, 2,629,743 s) for the host of the URL,
  // replacing the one of the same name, domain and path.
  static void webViewWriteCookie(const std::string& name, const std::string& value, const std::string& originUrl);
  static void setLabelTextShadowWithLabel(const std::shared_ptr<ui::Label>& label);

  // --- Dates, text and colours ---
  static std::string getTimeWithTime(int seconds, const std::string& pattern);
  static std::string getWeekDayFordate(int seconds);
  // nullopt when the text is not "yyyy-MM-dd HH:mm:ss".
  static std::optional<std::string> format(const std::string& dateTime);
  static std::string compareDate(base::TimeInterval shiftedDate);
  static double calculateTheHeightOfText(const std::string& text, double width, const ui::Font& font);
  static ui::Color hexStringToColor(const std::string& hex);

  // --- Input checks and formatting ---
  // The accepted three-digit mobile prefixes, rebuilt before every phone-number check.
  std::vector<std::string> phoneNumberHeader;
  bool verificationPhoneNumber(const std::optional<std::string>& text);
  void initNumberHeader();
  // The money field's should-change answer; may set the field's text itself.
  static bool moneyTextField(ui::TextField& field, base::text::Range range, const std::string& replacement,
                             std::int64_t max);
  static bool checkIdentityCardNo(const std::string& number);
  static std::optional<std::string> URLDecodedString(const std::string& text);

  // --- Bank-card names ---
  // The issuing bank of a card number; "XX银行" when unknown, empty for nullopt.
  static std::string getBankName(const std::optional<std::string>& cardNumber);

  // --- Barcode and sized image URLs ---
  // The Code 128 barcode of the text's ISO Latin-1 bytes, exactly width x height points;
  // nullptr when there is no barcode for the text.
  static std::shared_ptr<ui::Image> generateBarCode(const std::string& text, double width, double height);
  // The object-storage URL of the picture scaled and cut to width x height (whole numbers).
  static std::string qiNiuWith(const std::string& imageUrl, double width, double height);

  // --- Sharing ---
  // The share sheet for a store (type 0) or a post (1 activity, 2 article, 3 video); every
  // share that begins is reported to the server's counter.
  static void shareWithImage(const std::string& image, const std::string& title, const std::string& detail,
                             const std::string& url, int shareId, int type);
};

// Card numbers regrouped in blocks of four (NumberFormate).
std::string orderWithCreditOrder(std::string_view text);
long getTotalLengthWithOrgLength(long n);

// A text field's selection as a UTF-16 range (ExtentRange).
base::text::Range selectedRange(const ui::TextField& field);
void setSelectedRange(ui::TextField& field, base::text::Range range);
