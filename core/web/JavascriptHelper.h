#pragma once
// JavascriptHelper: the bridge through which the platform's web pages call the app. A page
// navigates to "…/JSAPI.<name>(<params>),<callback>"; the web screen base refuses that
// navigation and hands the command here. The name is looked up in the bundle's command
// table "JSAPI.plist" (name -> action number) and the action runs; the page is answered by
// evaluating "javascript:<callback>('<escaped result>')".
//
//   auto parts = JavascriptHelper::splitBridgeUrl(url);   // nullopt: an ordinary page
//   JavascriptHelper::shared().JavascriptInterfaceWithWebView(webView, parts->first, parts->second, screen);
//
// One bridge for the process. It keeps the latest command's callback name and web view
// (weakly: an answer for a screen that is gone does nothing). A command with a callback is
// answered by the notification named like it, observed only when the app posts that name,
// once a name. Its log lines are masked and cut as the clients' are.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Geometry.h"

namespace base {
struct Notification;
}
namespace ui {
class ViewController;
}
namespace web {
class WebView;
}

// The store detail screen as the bridge opens it: made from its class name
// ("VKTBindMembershipCardVC") through ui::ControllerRegistry, then given the store id.
class BridgeShopIdReceiver {
 public:
  virtual ~BridgeShopIdReceiver() = default;
  virtual void setShopId(int shopId) = 0;
};

class JavascriptHelper {
 public:
  static JavascriptHelper& shared();

  // The command and the callback name of a bridge URL: after the last "/JSAPI.", split at
  // the last comma. nullopt when the URL holds no "/JSAPI." or no comma after it.
  static std::optional<std::pair<std::string, std::string>> splitBridgeUrl(std::string_view url);
  // A bridge text (a whole bridge URL too) as a log line shows it: each piece masked, a
  // percent-escaped one as decoded, the first 4 KiB and the size.
  static std::string textForLog(std::string_view text);

  // Runs one command for the page in `webView`, opened from `superViewController`.
  void JavascriptInterfaceWithWebView(const std::shared_ptr<web::WebView>& webView, const std::string& cmd,
                                      const std::string& callBackName,
                                      const std::shared_ptr<ui::ViewController>& superViewController);
  // Strips one pair of quotes from each parameter.
  static void convertParams(std::vector<std::string>& params);
  // Calls the latest callback with the (empty) result in `webView`.
  void synchronousReturnResultwithWebView(const std::shared_ptr<web::WebView>& webView);
  // The answer to a command whose notification was posted after it.
  void Notify(const base::Notification& notification);
  // The page's unescape() form: "+" for a space, %XX below 0x80, %uXXXX above.
  static std::string escape(const std::optional<std::string>& text);

  // The command table's action number for a name; 0 when absent or unreadable.
  static int actionNumberForName(const std::string& name);

  // The photo viewer (a full-screen view of the shop-content feature) is opened through
  // this hook, set when that feature starts; unset, the photo command does nothing.
  using PhotoViewerOpener =
      std::function<void(ui::Rect frame, bool hideDeleteButton, std::vector<std::string> urls, long index)>;
  static void setPhotoViewerOpener(PhotoViewerOpener opener);
  // Tests: forgets the slots and every observation.
  void reset();

 private:
  JavascriptHelper();
  // Observes `name` for the answer by notification when the app posts that name.
  void observe(const std::string& name);
  void runAction(int number, const std::string& paramText, const std::vector<std::string>& params,
                 const std::shared_ptr<web::WebView>& webView,
                 const std::shared_ptr<ui::ViewController>& superViewController);
  void showPhotos(const std::vector<std::string>& params);
  void openStore(const std::vector<std::string>& params, const std::shared_ptr<ui::ViewController>& screen);
  void share(const std::vector<std::string>& params);

  // The observer token of the notification centre (observers are held weakly).
  std::shared_ptr<int> observerToken_;
  std::string callBackName_;
  std::weak_ptr<web::WebView> webView_;
};
