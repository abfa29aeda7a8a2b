/*
 * Runs the commands that the platform's pages send through bridge URLs, and answers them.
 * JavascriptInterfaceWithWebView checks the page's origin and cuts the command into a name and
 * comma-separated parameters, stripping their quotes. It looks the name up in JSAPI.plist for an
 * action number and runs that action. The shared instance keeps the latest callback name and a
 * weak web view. A command with a callback whose name the app posts is observed, and Notify
 * answers it once through that callback, then drops the observations. Answers are written in the
 * page's unescape() form, after the UTF-8 text is turned into UTF-16 units.
 */
#include "core/web/JavascriptHelper.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/app/AppConfig.h"
#include "core/app/AppKeys.h"
#include "core/common/CommonHelper.h"
#include "core/net/LogMask.h"
#include "core/web/BridgeLog.h"
#include "core/web/PlatformPages.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Text.h"
#include "platform/net/Reachability.h"
#include "platform/net/Url.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/web/WebView.h"

namespace {

// Found with rfind, so the last occurrence in the URL wins, and the command starts right after it.
constexpr std::string_view kBridgeMarker = "/JSAPI.";
// The callback text a page sends when it wants no answer; no observation is made for it.
constexpr const char* kNoCallback = "null";
constexpr const char* kStoreDetailClass = "VKTBindMembershipCardVC";
constexpr double kToastSeconds = 3.0;

// The names posted on the default centre: a command named otherwise is never answered, so it
// is not observed.
constexpr const char* kPostedNames[] = {
    notes::kReloadShopData, notes::kReloadShopTable, notes::kCodeCard,     notes::kPayResult,
    notes::kWeixinPayResult, notes::kSocketMsg,      notes::kGetPushToken, net::kReachabilityChangedNotification};

// Parameters logged one by one (two lines each); one line counts those past them.
constexpr std::size_t kMostParamsLogged = 32;

// Linear scan of the eight posted names; a string_view compared with a const char* compares
// characters, not pointers.
bool isPostedName(std::string_view name) {
  for (const char* posted : kPostedNames) {
    if (name == posted) return true;
  }
  return false;
}

// Function-local static, so one hook is shared by every caller from first use on;
// setPhotoViewerOpener replaces it and showPhotos reads it.
JavascriptHelper::PhotoViewerOpener& photoViewerOpener() {
  static JavascriptHelper::PhotoViewerOpener opener;
  return opener;
}

// Splits at every occurrence and keeps empty pieces: "a,,b" with "," gives "a", "", "b", and ""
// gives one empty piece. An empty separator returns the whole text as the only piece.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  if (separator.empty()) {
    parts.push_back(text);
    return parts;
  }
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(separator, from);
    if (at == std::string::npos) break;
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

// UTF-8 as UTF-16 code units; a broken sequence becomes U+FFFD.
std::vector<char16_t> utf16Units(std::string_view utf8) {
  std::vector<char16_t> units;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = 0xFFFD;
    // Sequence length from the lead byte: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4.
    // Any other lead, such as a stray continuation byte or 0xF8 and above, gives 0 and falls to
    // the replacement branch.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 1) {
      cp = lead;
    } else if (length > 1 && i + length <= utf8.size()) {
      // Keeps the lead's payload bits: 0x7F >> 2 is 0x1F for a two-byte lead, 0x0F for three
      // bytes, 0x07 for four.
      cp = lead & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + k]);
        // A non-continuation byte ends the sequence early: only the bytes before it are consumed,
        // so that byte starts the next sequence.
        if ((next & 0xC0) != 0x80) {
          cp = 0xFFFD;
          length = k;
          break;
        }
        cp = (cp << 6) | (next & 0x3F);
      }
    } else {
      // A bad lead, or a sequence that would run past the end, consumes one byte and yields
      // U+FFFD.
      length = 1;
    }
    i += length;
    // Code points above the BMP become a surrogate pair. U+1F600 minus 0x10000 is 0xF600, which
    // gives 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      // Values past U+10FFFF, which a four-byte lead up to 0xF7 can produce, become U+FFFD instead
      // of being truncated to 16 bits.
      units.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
    }
  }
  return units;
}

// Reads the file from disk on each call, so each lookup sees the current table; a read failure is
// logged and yields nullopt.
std::optional<base::PlistValue> commandTable() {
  std::string error;
  auto table = base::PropertyList::readFile(AppConfig::resourcesDirectory() / "JSAPI.plist", &error);
  if (!table) base::log("JSAPI table unreadable: %s", error.c_str());
  return table;
}

}  // namespace

// The centre holds this token as the observer, and its raw pointer identifies the observations to
// remove.
JavascriptHelper::JavascriptHelper() : observerToken_(std::make_shared<int>(0)) {}

JavascriptHelper& JavascriptHelper::shared() {
  // Never deleted, so the observer lambdas that capture this stay valid for the whole process.
  static JavascriptHelper* bridge = new JavascriptHelper();  // lives for the process
  return *bridge;
}

void JavascriptHelper::setPhotoViewerOpener(PhotoViewerOpener opener) { photoViewerOpener() = std::move(opener); }

// Removing by token drops every name this bridge observes; with the slots cleared, a later Notify
// finds no web view.
void JavascriptHelper::reset() {
  base::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  callBackName_.clear();
  webView_.reset();
}

std::optional<std::pair<std::string, std::string>> JavascriptHelper::splitBridgeUrl(std::string_view url) {
  std::size_t marker = url.rfind(kBridgeMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  std::string_view tail = url.substr(marker + kBridgeMarker.size());
  std::size_t comma = tail.rfind(',');
  if (comma == std::string_view::npos) return std::nullopt;
  return std::make_pair(std::string(tail.substr(0, comma)), std::string(tail.substr(comma + 1)));
}

std::string JavascriptHelper::textForLog(std::string_view text) { return bridgelog::forLog(text); }

// An absent name and a name mapped to 0 both give 0, so an unknown name runs action 0 and shows
// its toast.
int JavascriptHelper::actionNumberForName(const std::string& name) {
  auto table = commandTable();
  if (!table) return 0;
  const base::PlistValue* entry = table->find(name);
  return entry ? entry->intValue() : 0;
}

void JavascriptHelper::JavascriptInterfaceWithWebView(const std::shared_ptr<web::WebView>& webView,
                                                      const std::string& cmd, const std::string& callBackName,
                                                      const std::shared_ptr<ui::ViewController>& superViewController) {
  if (!webView) return;  // the page's screen is gone
  // Only the platform's own pages may call the app.
  const std::string page = webView->request() ? webView->request()->url : std::string();
  if (!isPlatformPageUrl(page)) {
    base::log("JSAPI command refused for a page outside the platform: %s", logmask::url(page).c_str());
    return;
  }
  base::log("获取jsapi传递的命令为%s", bridgelog::forLog(cmd).c_str());
  base::log("获取jsapi传递的回调名称为%s", bridgelog::forLog(callBackName).c_str());

  // Lengths and positions count UTF-16 units, as the page's text does.
  const std::size_t length = base::text::utf16Length(cmd);
  // find counts bytes, so the byte prefix is measured again in UTF-16 units to match length and
  // substring. With no '(' the position is 0 and the name is empty.
  const std::size_t open = cmd.find('(');
  const std::size_t position = open == std::string::npos ? 0 : base::text::utf16Length(cmd.substr(0, open));
  std::string paramText;
  std::vector<std::string> params;
  // Takes everything after '(' except the last unit. "f(a,b)" has L 6 and P 1, so it takes units 2
  // to 4, "a,b". "f()" (L 3) and a command with no '(' take the else branch and get no parameters.
  if (length >= position + 3) {  // L - 1 - P >= 2
    paramText = base::text::substring(cmd, {position + 1, length - position - 2});
    base::log("获取jsapi传递的参数字符串为%s", bridgelog::forLog(paramText).c_str());
    params = split(paramText, ",");
    convertParams(params);
  } else {
    base::log("获取jsapi传递的参数字符串为%s", "空");
  }
  const std::string name = base::text::substring(cmd, {0, position});
  const int number = actionNumberForName(name);

  // Every command overwrites both slots, one without a callback included, so a pending
  // notification answers through the latest command's callback and web view.
  callBackName_ = callBackName;
  webView_ = webView;
  if (callBackName != kNoCallback) {
    // The observed name is the whole command text, parentheses and parameters included, so a
    // command is observed only when it equals a posted name exactly.
    observe(cmd);
  } else {
    base::log("命令%s无返回结果", bridgelog::forLog(cmd).c_str());
  }
  runAction(number, paramText, params, webView, superViewController);
}

void JavascriptHelper::observe(const std::string& name) {
  // Nothing posts any other name: such an observation would never end.
  if (!isPostedName(name)) return;
  // One observation a name: a later command replaces it, and the slots carry its callback.
  auto& center = base::NotificationCenter::defaultCenter();
  // Removing first keeps one observation per name when the same command repeats; observations of
  // other names stay.
  center.removeObserver(observerToken_.get(), name);
  center.addObserver(observerToken_, name, [this](const base::Notification& note) { Notify(note); });
}

void JavascriptHelper::runAction(int number, const std::string& paramText, const std::vector<std::string>& params,
                                 const std::shared_ptr<web::WebView>& webView,
                                 const std::shared_ptr<ui::ViewController>& superViewController) {
  const std::string result;  // every action's result is the empty text
  // A page the shopper has left, or that a screen now covers, opens nothing over what is shown.
  const bool opens = superViewController && superViewController->isShownOnTop();
  // Numbers come from the command table. Actions 0 to 3 only show a toast, and 1 and 3 also answer
  // the callback at once. Actions 4 to 6 need the screen on top. Any other number does nothing.
  switch (number) {
    case 0:
      CommonHelper::showMessage("native无参无返回值接口被调用", kToastSeconds);
      break;
    case 1:
      CommonHelper::showMessage("native无参有返回值接口被调用，返回值为:" + result, kToastSeconds);
      synchronousReturnResultwithWebView(webView);
      break;
    case 2:
      CommonHelper::showMessage("native有参无返回值接口被调用,参数为:" + paramText, kToastSeconds);
      break;
    case 3:
      CommonHelper::showMessage("native有参有返回值接口被调用，返回值为:" + result + "，参数为" + paramText,
                                kToastSeconds);
      synchronousReturnResultwithWebView(webView);
      break;
    case 4:
      if (opens) showPhotos(params);
      break;
    case 5:
      if (opens) openStore(params, superViewController);
      break;
    case 6:
      if (opens) share(params);
      break;
    default:
      break;
  }
}

void JavascriptHelper::showPhotos(const std::vector<std::string>& params) {
  // Parameters are the percent-encoded URL list, the separator it uses and the start index; with
  // fewer than three, nothing happens.
  if (params.size() < 3) return;
  auto decoded = CommonHelper::URLDecodedString(params[0]);
  if (!decoded || decoded->empty()) return;
  std::vector<std::string> urls = split(*decoded, params[1]);
  const long index = base::text::intValue(params[2]);
  // The viewer shows its first page at the index it is given; one outside the list has no page.
  if (index < 0 || index >= static_cast<long>(urls.size())) {
    base::log("JSAPI photo index %ld outside %zu photos", index, urls.size());
    return;
  }
  if (auto& opener = photoViewerOpener()) {
    // The viewer gets a frame the size of the main screen at the origin, and true for
    // hideDeleteButton.
    const ui::Rect screen = ui::Screen::mainBounds();
    opener(ui::Rect(0, 0, screen.width(), screen.height()), true, std::move(urls), index);
  }
}

void JavascriptHelper::openStore(const std::vector<std::string>& params,
                                 const std::shared_ptr<ui::ViewController>& screen) {
  if (params.empty()) return;
  // A new controller is made by class name on each call. When the registry gives nothing, or a
  // controller that is not a BridgeShopIdReceiver, only a log line follows.
  auto controller = ui::ControllerRegistry::create(kStoreDetailClass);
  auto detail = std::dynamic_pointer_cast<BridgeShopIdReceiver>(controller);
  if (!detail) {
    base::log("JSAPI: %s is not available", kStoreDetailClass);
    return;
  }
  detail->setShopId(base::text::intValue(params[0]));
  // screen is non-null here because runAction calls this only when the screen is on top; a screen
  // without a navigation controller gets nothing pushed.
  if (auto nav = screen->navigationController()) nav->pushViewController(controller, true);
}

void JavascriptHelper::share(const std::vector<std::string>& params) {
  // Six parameters: encoded title, encoded detail, URL, image, and two integers passed on as they
  // are. A title or detail that does not decode becomes empty, and so does a URL that does not
  // parse.
  if (params.size() < 6) return;
  const std::string title = CommonHelper::URLDecodedString(params[0]).value_or("");
  const std::string detail = CommonHelper::URLDecodedString(params[1]).value_or("");
  auto url = net::Url::parse(params[2]);
  CommonHelper::shareWithImage(params[3], title, detail, url ? url->text() : std::string(),
                               base::text::intValue(params[4]), base::text::intValue(params[5]));
}

void JavascriptHelper::convertParams(std::vector<std::string>& params) {
  // A parameter that holds a piece of JSON or of a quoted text cut at its commas reads as
  // nothing whole, nor do those after a masked value that may run on into them: their lines
  // show their length only. The parameters are the bridge text cut at its commas: what they
  // enclose is read across them, from where each starts in the text joined again.
  std::string joined;
  // starts[i] is the byte offset of parameter i in joined, with each piece followed by the comma
  // that split removed: "a" and "b" give joined "a,b," with starts 0 and 2.
  std::vector<std::size_t> starts;
  for (const auto& each : params) {
    starts.push_back(joined.size());
    joined += each;
    joined += ',';
  }
  std::size_t cutUntil = 0;  // the joined text's bytes before this lie within a value cut apart
  for (std::size_t i = 0; i < params.size(); ++i) {
    std::string& param = params[i];
    const int number = static_cast<int>(i) + 1;
    const bool logged = i < kMostParamsLogged;
    const std::size_t from = starts[i];
    // A parameter that starts inside a range already found enclosed counts as cut without a new
    // lookup.
    bool cut = from < cutUntil;
    if (!cut) {
      if (const bridgelog::Enclosed enclosed = bridgelog::enclosedEnd(joined, from); enclosed.encloses) {
        // Clamped to the joined text. The parameter counts as cut only when the enclosed value
        // runs past its own end; a value that ends inside it leaves it logged in full.
        cutUntil = std::min(enclosed.end, joined.size());
        cut = cutUntil > from + param.size();
      }
    }
    // Cut parameters log only their length. Others go through bridgelog, which can report through
    // runsOn that a masked value continues past the text.
    auto shown = [cut](std::string_view text, bool* runsOn = nullptr) {
      return cut ? logmask::lengthOnly(text.size()) : bridgelog::forLog(text, runsOn);
    };
    bool runsOn = false;
    if (logged) base::log("获取到jsapi传递的参数%d为%s,准备处理...", number, shown(param, &runsOn).c_str());
    // A masked value that runs on marks the rest of the text as cut, so every later parameter logs
    // its length only.
    if (runsOn) cutUntil = joined.size();
    // Both empty-quote forms become empty. Otherwise a text of at least two units that starts with
    // a quote loses its first and last unit: "'ab'" gives "ab", "'ab" gives "a".
    if (param == "''" || param == "\"\"") {
      param.clear();
    } else if (base::text::utf16Length(param) >= 2 && (param[0] == '\'' || param[0] == '"')) {
      // Drops the first character and the last, whatever the last one is.
      param = base::text::substring(param, {1, base::text::utf16Length(param) - 2});
    }
    if (logged) base::log("获取jsapi传递的参数%d,经过处理后,为%s", number, shown(param).c_str());
  }
  // Only the first 32 parameters get their own lines: 40 parameters log 64 lines plus one line
  // counting 8.
  if (params.size() > kMostParamsLogged) {
    base::log("JSAPI: %zu more parameters, not logged one by one", params.size() - kMostParamsLogged);
  }
}

void JavascriptHelper::synchronousReturnResultwithWebView(const std::shared_ptr<web::WebView>& webView) {
  // Escaping the empty text gives the empty text, so the page receives callback(''). The call goes
  // to the view passed in, not to the stored one.
  const std::string result = escape(std::string());
  if (webView) webView->stringByEvaluatingJavaScript("javascript:" + callBackName_ + "('" + result + "')");
  base::log("回调为%s的命令的同步返回结果:%s", bridgelog::forLog(callBackName_).c_str(), bridgelog::forLog(result).c_str());
}

void JavascriptHelper::Notify(const base::Notification& notification) {
  // Locked once, so the view stays alive for the whole answer.
  auto webView = webView_.lock();
  if (!webView) {  // the latest command's screen is gone: nobody to answer
    base::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
    return;
  }
  // The user_id value is inserted into the JSON text as it stands: 42 gives {"user_id":42}, and a
  // missing key gives the literal (null).
  auto found = notification.userInfo.find("user_id");
  const std::string json =
      "{\"user_id\":" + (found == notification.userInfo.end() ? std::string("(null)") : found->second) + "}";
  std::string result;
  // The notification name is looked up in the command table. Actions 4 to 6 answer with the
  // escaped JSON, 7 shows a toast and answers empty, and any other number answers empty.
  switch (actionNumberForName(notification.name)) {
    case 4:
    case 5:
    case 6:
      result = escape(json);
      break;
    case 7:
      CommonHelper::showMessage("native不支持此命令", kToastSeconds);
      break;
    default:
      break;
  }
  webView->stringByEvaluatingJavaScript("javascript:" + callBackName_ + "('" + result + "')");
  base::log("命令%s，返回结果:%s", bridgelog::forLog(notification.name).c_str(), bridgelog::forLog(result).c_str());
  // Removes every observation of this token, not only this name's, so one answer ends all pending
  // ones.
  base::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
}

// Example: "a b/é" gives "a+b%2F%u00E9". nullopt and the empty text both give an empty result.
std::string JavascriptHelper::escape(const std::optional<std::string>& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (!text) return out;
  for (char16_t unit : utf16Units(*text)) {
    if (unit == u' ') {
      out += '+';
    } else if (unit < 0x80 && ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                               (unit >= u'0' && unit <= u'9') || std::u16string_view(u"!'()*-._~").find(unit) !=
                                                                     std::u16string_view::npos)) {
      out += static_cast<char>(unit);
    } else if (unit < 0x80) {
      out += '%';
      out += kHex[unit >> 4];
      out += kHex[unit & 0xF];
    } else {
      // Units at 0x80 and above, surrogates included, are written one unit at a time as %u and
      // four hex digits: U+1F600 gives %uD83D%uDE00.
      out += "%u";
      out += kHex[(unit >> 12) & 0xF];
      out += kHex[(unit >> 8) & 0xF];
      out += kHex[(unit >> 4) & 0xF];
      out += kHex[unit & 0xF];
    }
  }
  return out;
}
