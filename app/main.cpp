// Pelorin's process entry: connects the core's hooks to the features, then hands control to
// the application loop with AppDelegate.
//
//   pelorin           starts, prints what the shopper sees once the start-up has settled, exits
//   pelorin --stay    starts and keeps running until SIGINT or SIGTERM
//   pelorin --help    the usage below
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "account/AccountScreens.h"
#include "account/AccountServices.h"
#include "content/ContentServices.h"
#include "core/app/AppDelegate.h"
#include "core/app/AppServices.h"
#include "core/app/StartupSettle.h"
#include "payments/PaymentScreens.h"
#include "payments/gold/GoldDollarHandler.h"
#include "platform/base/AppHome.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SignalWatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "push/centre/PushScreens.h"
#include "push/client/VKTAppHandler.h"
#include "push/store/VKTMessageSqliteEngine.h"
#include "stores/StoreScreens.h"

namespace {

// Exit statuses besides 0.
constexpr int kExitUsage = 2;
constexpr int kExitHomeUnusable = 3;  // none found, not a folder, not the user's, writable by others,
                                      // below a folder others can write, or holding another user's
                                      // file or folder, or a link
constexpr int kExitHomeUnwritable = 4;
// Returned when the home folder is already claimed by another running pelorin.
constexpr int kExitHomeInUse = 5;

// Printed verbatim by --help; the raw string keeps its line breaks and indentation exactly as
// written.
constexpr const char* kUsage = R"(usage: pelorin [--stay]
       pelorin --help

Starts the Pelorin app. Without --stay it prints the view tree of the first screen once
start-up has settled (every request answered, or failed after 10 s without a whole header
line or a byte of body, and then 1.5 s without work; 30 s at most), then exits. With
--stay it keeps running until SIGINT or SIGTERM, then closes the push connection, writes
the settings and exits.

  --stay       keep running until interrupted
  -h, --help   print this text and exit

Environment:
  PELORIN_HOME           the app's home folder (settings, messages, caches); it must be
                         yours and not writable by group or others, and one pelorin at a
                         time uses it. Default: $XDG_DATA_HOME/pelorin, else
                         $HOME/.local/share/pelorin
  XDG_DATA_HOME, HOME    pick the default home, as above (a relative XDG_DATA_HOME
                         is ignored)
  PELORIN_RESOURCES      the resources folder (config/registration.json,
                         config/push.json, config/upload.json, JSAPI.plist);
                         default: the source tree's resources/
  PELORIN_PUSH_SIGN_KEY  the key that signs push registration and the push server-list
                         request; default: signKey of config/push.json
  PELORIN_UPLOAD_URL     the object-storage service's upload URL (the avatar); default:
                         uploadUrl of config/upload.json
  PELORIN_WECHAT_PAY_APP_ID, PELORIN_SOCIAL_APP_KEY, PELORIN_QQ_APP_ID, PELORIN_QQ_APP_KEY,
  PELORIN_WEIBO_APP_KEY, PELORIN_WEIBO_APP_SECRET, PELORIN_WEIBO_REDIRECT_URI,
  PELORIN_WECHAT_APP_ID, PELORIN_WECHAT_APP_SECRET, PELORIN_MAP_API_KEY
                         registration values, each over its entry in
                         config/registration.json
  TZ                     the time zone dates are shown in; default: /etc/localtime
  PELORIN_LOOPBACK_ONLY  1: reach this machine only (localhost, 127.0.0.0/8, ::1); a request,
                         redirect or connection to any other host is refused before its name
                         is looked up, with a log line (the tests set it)

Exit status: 0 done; 2 bad arguments; 3 no usable home folder (none found, not a folder,
not yours, writable by group or others, below a folder others can write or another user
owns, or holding another user's file or folder or a link; a folder above may be writable by
your own private group, with no other member); 4 nothing can be written in the home folder
(or its lock file is not its own, or is a folder); 5 another pelorin is using the home
folder.
)";

// What the command line asked for; main checks unknown first, then help, then stay, so an unknown
// argument wins over everything else.
struct Options {
  bool stay = false;
  bool help = false;
  std::optional<std::string> unknown;  // the first argument not understood
};

// Skips argv[0] and scans every other argument; repeating a flag is harmless, and with no
// arguments every field keeps its default, so the app starts without --stay.
Options parseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--stay") {
      options.stay = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (!options.unknown) {
      options.unknown = argument;
    }
  }
  return options;
}

// Turns the home claim's status into the process exit status; NoHome and Unsafe both give 3, and
// Ready gives 0.
int exitStatusOf(base::HomeStatus status) {
  switch (status) {
    case base::HomeStatus::Ready:
      return 0;
    case base::HomeStatus::NoHome:
    case base::HomeStatus::Unsafe:
      return kExitHomeUnusable;
    case base::HomeStatus::Unwritable:
      return kExitHomeUnwritable;
    case base::HomeStatus::InUse:
      return kExitHomeInUse;
  }
  // The switch names every enumerator, so this is reached only for a status outside them; it falls
  // back to the unusable-home code.
  return kExitHomeUnusable;
}

// Fills the core's push hooks with lambdas that fetch the push singletons on each call, not at
// registration, so the core calls push code without linking to it directly.
void registerPushServices() {
  auto& services = AppServices::shared();
  services.checkAndFetchPushToken = [] { VKTAppHandler::shared()->checkAndFetchPushToken(); };
  services.getPushTokenWithDeviceToken = [](const std::string& token) {
    VKTAppHandler::shared()->getPushTokenWithDeviceToken(token);
  };
  services.stopLongSocketService = [] { VKTAppHandler::shared()->stopLongSocketService(); };
  services.connectLongSocketService = [] { VKTAppHandler::shared()->connectLongSocketService(); };
  services.selectUnreadMessageWithUserId = [](const std::string& userId) {
    return VKTMessageSqliteEngine::sharedMessageSqliteEngine()->selectUnreadMessageWithUserId(userId);
  };
}

// The My tab's balance comes from payments, above the account library.
void registerAccountServices() {
  // The caller's handler is moved on to the payments handler, which answers with the balance.
  AccountServices::shared().getGoldDollarNumWithHandler = [](request::IntCallback handler) {
    GoldDollarHandler::shared().getGoldDollarNumWithHandler(std::move(handler));
  };
}

}  // namespace

// Order matters: arguments, then the signal watch, then the home claim, then the main queue and
// the registrations, and only then the application.
int main(int argc, char** argv) {
  const Options options = parseArguments(argc, argv);
  // Refused wherever it stands, even beside --help.
  if (options.unknown) {
    // Only the first unknown argument is named; the exit status is 2.
    std::fprintf(stderr, "pelorin: unknown argument '%s'\nusage: pelorin [--stay]; pelorin --help tells more\n",
                 options.unknown->c_str());
    return kExitUsage;
  }
  // Help is answered before the home is claimed, so it works even without a usable home folder.
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  // Before any thread starts, so that every thread leaves the signals to the main queue.
  int exitStatus = 0;
  // The handler stops the push connection, terminates the app, writes the settings and quits the
  // main queue, which ends app.run; exitStatus is captured by reference and read at the final
  // _Exit.
  if (options.stay) {
    base::watchSignals({SIGINT, SIGTERM}, [&exitStatus](int signal) {
      base::log("pelorin: %s; closing the push connection and writing the settings", strsignal(signal));
      AppServices::shared().stopLongSocketService();
      ui::Application::shared().terminate();
      // A failed settings write turns a clean interrupt into exit status 4, the same as an
      // unwritable home.
      if (!base::SettingsStore::standard()->synchronize()) exitStatus = kExitHomeUnwritable;
      base::MainQueue::shared().quit();
    });
  }

  // Held until the process ends: one pelorin per home.
  const auto home = base::AppHome::claim();
  // The claim's message explains the refusal; nothing has been registered yet, so returning here
  // leaves no services to stop.
  if (home.status != base::HomeStatus::Ready) {
    std::fprintf(stderr, "pelorin: %s\n", home.message.c_str());
    return exitStatusOf(home.status);
  }

  // The main queue is tied to this thread before any hook is filled or the app starts.
  base::MainQueue::shared().bindToCurrentThread();
  registerContentServices();
  registerPushServices();
  registerPushScreens();
  registerAccountScreens();
  registerStoreScreens();
  registerPaymentScreens();
  registerAccountServices();

  auto& app = ui::Application::shared();
  // run blocks until the signal handler quits the main queue; launch returns at once, so the
  // one-shot path waits for start-up to settle before reading the window.
  if (options.stay) {
    app.run(std::make_shared<AppDelegate>(), nlohmann::json::object());
  } else {
    app.launch(std::make_shared<AppDelegate>(), nlohmann::json::object());
    startup::settleStartup();
    // With no key window nothing is printed and the exit status stays 0.
    if (auto window = app.keyWindow()) {
      // Lays out pending changes first so the dumped frames match what the shopper would see.
      window->layoutIfNeeded();
      std::fputs(ui::dumpViewTree(window).c_str(), stdout);
    }
  }
  // Both streams are flushed by hand because _Exit skips stdio flushing, destructors and atexit
  // handlers; without this, piped output could be lost.
  std::fflush(stdout);
  // Background workers (HTTP, sockets) are still running; leave without tearing them down.
  std::fflush(stderr);
  // exitStatus is 0 unless the signal handler failed to write the settings; the home claim ends
  // with the process.
  std::_Exit(exitStatus);
}
